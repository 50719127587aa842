#pragma once

// SceneTree: the window that lists the scene one row per visible scene-tree row (ui/scene_tree_list.h).
// Each row shows connector lines, the node type's icon and the node's DEF name; a click selects a row
// (and shows its node in the node panel), a click left of the icon expands or collapses it, a double
// click in the icon column of a part shows or hides the part, and the selected row's name is edited
// in place by the window's text cell and applied with Enter.

#include "core/ptr.h"
#include "ui/button.h"
#include "ui/node_bar.h"
#include "ui/text_cell.h"
#include "ui/window.h"

class Node;

// The scroll bar's slider: a press starts dragging it along its track.
class SceneTreeSlider : public SingleButton, public Drag {
 public:
  explicit SceneTreeSlider(Window* owner);
  void act() override;
  // The slider follows the vertical travel inside its track and the tree scrolls with it.
  void moveTo(int mouseX, int mouseY) override;
  // Ends the drag; the slider is hovered again while the mouse is still on it.
  void release(int mouseX, int mouseY) override;

 private:
  int offsetAtPress_ = 0;
};

class SceneTree : public ResizeableWindow {
 public:
  // The in-place editor of the selected row.
  class STTextCell : public CaretWindow {
   public:
    explicit STTextCell(SceneTree* tree) : CaretWindow(tree) {}
    // Nothing is typed on the Scene or PROTO interface rows; Esc puts the name back, Enter applies it.
    void onChar(int code) override;
    // Dragging above the cell or more than a row below it drags the selected row's node instead.
    void moveTo(int x, int y) override;
    // The caret blinks only while the edited row is not above the page: there it would cross the
    // title band.
    void tick() override;
  };

  SceneTree();
  // The text cell stands in the live call-backs while a row is selected: it leaves them with the window.
  ~SceneTree() override;

  // At least 100 x 100; the rows per page and the text cell follow.
  void resize(int newWidth, int newHeight) override;
  void paint() override;
  bool leftDown(int clientX, int clientY) override;
  bool rightDown(int clientX, int clientY) override;
  bool mouseMove(int x, int y) override { return mouseMoveAllGrips(x, y); }
  // The hover test of the scroll bar and close buttons.
  void mouseMoveLocal(int localX, int localY) override;
  void mouseWheel(int steps) override;

  STTextCell textCell{this};
  int rowsPerPage = 0;
  // The row the text cell was last placed on.
  int lastSelectedRow = 0;
  // The selection left a row whose text may have changed.
  bool codeLineLeft = false;
  // Where the node bar sits inside the window; until it is placed (x below 0) it stands at the
  // right, beside the scroll bar and below the title, clear of the rows' icons and names.
  int nodeBarX = -1, nodeBarY = 0;
  Ptr<DragNode> nodeBar;

  // Places the line buttons, the slider (by the scroll) and the page parts of the track between them.
  void layoutScrollBars();
  // The track's top and length: the slider's offset runs over 0 .. length - 1.
  int trackTop() const;
  int trackLength() const;

  Ptr<Button> scrollUp, scrollDown, pageUp, pageDown, closeButton;
  Ptr<SceneTreeSlider> slider;
};

// The window's row geometry (window-local pixels).
inline constexpr int kSceneTreeTitleHeight = 25;
inline constexpr int kSceneTreeRowHeight = 16;

// Puts the scene tree's text cell on the n-th visible row.
void placeTextCellOnVisibleRow(int visibleRow);
// Puts the text cell on the selected row and makes it the only live text cell, with the selected
// node's name; active (caret blinking) when the selected row is shown, otherwise inactive.
void placeTextCellOnSelection(SceneTree& tree);
// Selects the row (of the full list) clicked at the character column of its text.
void selectSceneTreeRowAt(int row, Node* node, int charColumn, SceneTree& tree);
// Selects the first row that holds the node; a node that no row holds leaves the selection.
void selectNodeInSceneTree(SceneTree* tree, Node* node);
// scroll += delta, clamped, and the tree repainted.
void scrollSceneTree(int delta, SceneTree& tree);
// Removes every text cell from the live callbacks, keeping the others in order.
void removeTextCellCallBacks();
