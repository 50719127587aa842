#pragma once

// The scene tree's context menu: a right click on a row opens it at the click, with "copy" first
// unless the Scene's row is selected, then the items of the selected node.

#include "ui/button.h"

class Menu;
class Node;
class SceneTree;

// Opens the menu at the window-local point (x, y) of the tree, for the clicked row (already selected).
void openSceneTreeMenu(SceneTree& tree, int x, int y);
// Adds the node's own items to the context menu.
void addNodeContextMenuItems(Menu& menu, Node* node);
