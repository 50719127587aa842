#pragma once

// The part a ring build or an ownership transfer points the scene tree at (their MarkPart): the
// highlight of the marked part among a list of parts, and the mesh rebuild the marking asks for.

#include "core/array.h"
#include "core/ptr.h"

class Node;

// The marked parts (editor state).
struct MarkedPartsState {
  // While set, asking a ring build or an ownership transfer for its marked part also flags the model
  // of its first part for a mesh rebuild. Nothing sets it yet.
  bool markParts = false;
};
extern MarkedPartsState g_markedParts;
// Its member under its older name.
inline auto& g_markParts = g_markedParts.markParts;

// While parts are being marked, the model of the list's first part rebuilds its mesh to show it.
void flagModelOfFirstMarkedPart(const M_<Ptr<Node>>& parts);
// Flags the part at index, when there is one, and clears the flag of the list's other parts.
void highlightOnlyMarkedPart(const M_<Ptr<Node>>& parts, int index);
