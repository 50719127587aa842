#pragma once

class Node;

// Rebuilds the scene-tree rows from the current scene.
void rebuildSceneTreeList();

// The node of the current scene's selected scene-tree row. A selected row
// outside the list throws the list (M_<SceneTreeListItem>*); no scene gives
// null.
Node* selectedNode();
// The same where a missing selection is no error: null when the selected row
// lies outside the list.
Node* selectedNodeIfAny();

// The row that holds the node, -1 when none does.
int sceneTreeRowOf(const Node* node);
