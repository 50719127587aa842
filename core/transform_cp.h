#pragma once

// The transform tool for control points: one node for the whole program, its
// options kept across scenes. None until the tool is first used.

#include "core/node.h"
#include "core/ptr.h"

extern Ptr<Node> g_transformCP;
// The animation lever: one node for the whole program, taken from a demo step's saved state.
extern Ptr<Node> g_animLever;
