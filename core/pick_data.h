#pragma once

// The data that the 3D view's pick code hands down the scene in
// Node::pickTraverse: a fixed list of words owned by the pick code, and the
// context word that each grouping node replaces by its own.

#include <cstdint>

struct PickData {
  std::intptr_t words[32] = {};
  std::intptr_t context = 0;
};

// Raised by the pick code while grouping nodes must not pass a pick on to their
// children.
extern bool g_pickSuppressed;
