#pragma once

// SceneTree: the window that lists the scene one row per visible scene-tree row (ui/scene_tree_list.h),
// with the selected row's name (or script line) edited in place by its text cell.

#include "core/ptr.h"
#include "ui/text_cell.h"
#include "ui/window.h"

class Node;

class SceneTree : public ResizeableWindow {
 public:
  // The in-place editor of the selected row.
  class STTextCell : public CaretWindow {
   public:
    explicit STTextCell(SceneTree* tree) : CaretWindow(tree) {}
  };

  SceneTree();

  STTextCell textCell{this};
  // The row the text cell was last placed on.
  int lastSelectedRow = 0;
  // Where the node-bar item sits inside the window.
  int nodeBarX = 8, nodeBarY = 0;
};

// Puts the scene tree's text cell on the n-th visible row (window-local pixels).
void placeTextCellOnVisibleRow(int visibleRow);
