#pragma once

// Rebuilding the models of a subtree: the build cycle runs again and the mesh is redrawn at the next
// frame.

#include "core/array.h"
#include "core/ptr.h"
#include "ui/panel_state.h"

class Node;

// When set, a model met by rebuildModelsBelow rebuilds itself.
inline auto& rebuildModelsOnHook = g_panelState.rebuildModelsOnHook;  // its design name

// Walks the node's subtree: a grouping node passes on to its children in order, a PROTO declaration to
// the nodes of its body; a model rebuilds while rebuildModelsOnHook is set; a ModelMorpher rebuilds
// every model of its sequences, the last sequence and the last model first. Other nodes do nothing.
void rebuildModelsBelow(Node& node);

// Every model of the list rebuilds, in order, and the models inside its grouping nodes and PROTO
// bodies with them.
void rebuildAllModelsIn(const M_<Ptr<Node>>& list);
