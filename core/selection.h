#pragma once

// The selection: the node of the open scene's selected scene-tree row.

class Node;

// The row is the open scene's selLine in the scene-tree rows; no open scene
// gives none. A selected row outside the list throws the list
// (M_<SceneTreeListItem>*).
Node* selectedNode();
// The same where a missing selection is no error: null when the selected row
// lies outside the list.
Node* selectedNodeIfAny();

// The row that holds the node, -1 when none does.
int sceneTreeRowOf(const Node* node);

// Selects the row that lists the node; a node that no row lists leaves the
// selection where it was.
void selectSceneTreeRowOf(const Node* node);
