#pragma once

// The node bar of the scene tree: a grid of node-type icons, 16 pixels a cell, four columns. Dragging
// an icon onto a row creates a node of that type there; dragging a row of the tree (the panel starts
// that drag) copies it with Ctrl, USEs it with Alt and moves it otherwise. While the pointer moves, the
// row under it is tested against the field declarations (allowed types, BLOCK_NEW, BLOCK_USE) and an
// indicator shows where the node would go: into a field of the row's node (pointer over the name),
// as a sibling above or below (between icon and name) or in place of the row (over the connector).
// Near the top and bottom edges of the tree the rows scroll by themselves.

#include "core/array.h"
#include "core/callback.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/drag.h"

class Node;
class SceneTree;

// One row a tenth of a second, up (-1) or down (+1), while it is live.
class AutoScroll : public CallBack {
 public:
  AutoScroll(SceneTree* tree, int direction) : tree(tree), direction(direction) {}
  void tick() override;

  SceneTree* tree;
  int direction;
  double lastStep = 0;
};

class DragNode : public Button, public Drag {
 public:
  // The drag of a node onto the tree.
  class Item : public Drag {
   public:
    explicit Item(DragNode* bar) : bar(bar) {}
    // Shows where the node would go.
    void moveTo(int x, int y) override;
    // Drops the node there, unless the pointer is back over the bar.
    void release(int x, int y) override;

    DragNode* bar;
  };

  enum Mode { none = 0, newNode = 1, copy = 2, move = 3, use = 4 };
  enum DropKind {
    noDrop = 0,
    above = 1,
    below = 2,
    replace = 3,
    intoField = 4,
    intoFieldUpper = 5,
    intoFieldOther = 6
  };

  explicit DragNode(SceneTree* tree);
  ~DragNode() override;

  // The bar-local point: the type of the cell under it (-1 between cells), and the tool tip.
  void mouseAt(int x, int y) override;
  ButtonPoint partCenter(int) const override { return {0, 0}; }
  // The tree paints the bar (paintBar).
  void draw() override {}
  void act() override { press(); }
  // Tree-local point: inside the bar the hovered cell follows it; outside, the hover ends.
  bool trackHover(int x, int y) override;
  // The bar's own drag: it follows the pointer, kept inside the tree below the title.
  void moveTo(int x, int y) override;
  void release(int x, int y) override;

  // A press on a cell starts a node drag; elsewhere on the bar the bar itself is dragged.
  void press();
  // The drag of the selected row (move, or copy and USE by the keys held over another row).
  void startRowDrag();
  // The columns refilled, the frame and the icons; at nodeBarX, nodeBarY of the tree.
  void paintBar(Canvas canvas);
  // While a node is dragged: its icon at the pointer and the indicator at the drop row.
  void paintDragFeedback(Canvas canvas);
  // Tests the tree-local point as a drop target (scrolling near the edges); with commit, drops there.
  // True when a field accepts the drop.
  bool evaluateDrop(bool commit, int x, int y);

  Item item{this};
  // Node type ids, one list per column, top to bottom.
  M_<M_<int>> columns;
  int hoveredType = -1;
  int dropKind = noDrop;
  int dropRow = 0;
  int dragMode = none;
  SceneTree* tree;
  AutoScroll scrollUp, scrollDown;

 private:
  bool tryDropIntoField(bool commit, int row, int fieldIndex, int yIn);
  bool tryPlacementDrop(bool commit, int row, int kind);
  // A new line dropped into the block a compiled code line opens, or at the end of a compiled
  // function's body; `lines` is that line or function.
  bool tryDropIntoBlock(bool commit, int row, Node& lines);
  void stopScrolling();
  void startScrolling(AutoScroll& scroll);
};

// Refills the bar's columns from the short or the extended type list (the setting extendNodeBar),
// dealt over the columns in turn; the bar is 16 pixels a column wide and 16 a row of the first
// column high.
void layoutNodeBarTypes(DragNode& bar);
