#pragma once

// The node of the scene tree's selected row.

class Node;

// The row is the open scene's selLine in the scene-tree rows; no open scene
// gives none. A row outside the list throws M_<SceneTreeListItem>*.
Node* selectedNode();
