#pragma once

// The clue nodes (view/clue_node_classes.h), the red balls of the selected vertices and the turn
// of a view axis into a scene-tree row's frame.

#include "core/values.h"
#include "view/clue_node_classes.h"

// A red ball at each selected vertex, from the last, where its part's mesh draws it (its offset from
// the part's centre through the part's joint).
void drawSelectedVertexBalls();

// The rotation that carries a view-space axis into the frame in which the node of scene-tree row k
// expresses its own rotation: starting from no turn, each enclosing row's node, from the parent of
// row k up to the Scene's row 0, turns it into its own frame (Node::toLocalRotation). A row index
// outside the rows throws the row list.
Rotation accumulateLocalRotation(int row);
