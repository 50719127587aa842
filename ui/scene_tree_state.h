#pragma once

// What the scene tree panel keeps between events (editor state): its visible rows, what copy left
// for paste, the selection's parent, the running tools that keep the panels, and the row menu's
// slot. The design names of the members are references in the headers of the code that uses them
// (ui/scene_tree_list.h, ui/scene_tree_edits.h, ui/scene_tree_refresh.h, ui/scene_tree_menu.h).

#include "core/array.h"
#include "core/global_lists.h"
#include "core/ptr.h"
#include "core/scene_tree_rows.h"
#include "ui/scene_tree_row_index.h"

class Art;
class Node;

struct SceneTreeState {
  SceneTreeRowList visibleSceneTreeRows;
  // What the rows of sceneTreeRows and visibleSceneTreeRows are made from.
  SceneTreeRowIndex rowIndex;
  Ptr<Art> copiedArt;
  int copiedRow = 0;
  Node* selectionParentNode = nullptr;  // not counted
  int copiedCount = 0;
  int copiedRowSpan = 0;
  bool creationToolRunning = false;
  bool rowColumnPreviewRunning = false;
  Ptr<Node> menuSlotNode;
  int menuSlotField = -1;
  int pickedElement = -1;
};
extern SceneTreeState g_sceneTree;
