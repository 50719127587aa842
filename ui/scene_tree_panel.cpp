/*
 * Paints the scene tree window and turns mouse, wheel and key input into selection, collapsing and
 * text edits of its rows. Two row numberings run through it: selLine indexes the full list
 * sceneTreeRows, while scroll and the pixel rows count in visibleSceneTreeRows;
 * fullRowOfVisibleRow and isSceneTreeRowVisible link the two. Painting walks the nodes from
 * currentScene in step with the visible list, so that list must be rebuilt after a node collapses
 * or expands and before the next paint. Clicks select through selectSceneTreeRowAt, which sets
 * selLine first and then moves the window's one text cell to the row.
 */
#include "ui/scene_tree_panel.h"

#include <algorithm>

#include "core/callback.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/node_type_declaration.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/build.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/list_element_operations.h"
#include "nodes/node_lists.h"
#include "nodes/viewpoint.h"
#include "nodes/viewpoint_view.h"
#include "sceneio/scene_tree_naming.h"
#include "sceneio/scene_tree_script_edit.h"
#include "ui/canvas.h"
#include "ui/colored_text.h"
#include "ui/control_panel.h"
#include "ui/input_state.h"
#include "ui/poly_edit_selection.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_menu.h"
#include "ui/scene_tree_refresh.h"
#include "ui/tool_bar.h"
#include "ui/window_stack.h"

ProgramWindows g_programWindows;

namespace {

constexpr int kTitleHeight = kSceneTreeTitleHeight;
constexpr int kRowHeight = kSceneTreeRowHeight;
constexpr uint32_t kConnectorColor = 0xC0C0C0;
constexpr uint32_t kCollapsedColor = 0xFF0000;
constexpr uint32_t kNameColor = 0x005000;
constexpr uint32_t kMarkerColor = 0x0000FF;
constexpr int kEscape = 27;
constexpr int kEnter = 13;

int sceneScroll() {
  return currentScene ? currentScene->scroll.value : 0;
}

int selectedLine() {
  return currentScene ? currentScene->selLine.value : 0;
}

// The picture of the node's type in the icon sheet; types past the built-in ones share one picture.
void drawNodeIcon(Canvas canvas, const Node& node, int x, int y) {
  int type = node.typeId();
  if (type < 0 || type >= nodeTypeDeclarationCount) type = 85;
  const NodeTypeDeclaration& declaration = *g_nodeTypeDeclarations[type];
  canvasBlendIcon(canvas, x, y, declaration.iconX, declaration.iconY, 16, 16);
}

bool shownAsDash(Node& node) {
  if (Art* part = asPart(&node)) return !part->show;
  return false;
}

// Draws the rows of the visible list in walk order; the row counter follows the visible rows. The
// rows are drawn into the page, the window's rows below the title band, and clipped to it.
class RowPainter {
 public:
  RowPainter(SceneTree& tree, Canvas window)
      : tree_(tree),
        canvas_(canvasRowsFrom(window, kTitleHeight)),
        scroll_(sceneScroll()),
        editedRow_(editedVisibleRow(tree)) {}

  // Draws the node's own row, then its children field by field, then its compiled lines. This
  // order must match that of visibleSceneTreeRows, because row_ is the only link between a walked
  // node and its list entry. A repeat or collapsed node ends after its own row.
  void drawNode(Node& node, int level, bool repeat) {
    const int n = row_;
    drawRow(node, level, n, repeat);
    ++row_;
    if (repeat || node.collapsed) return;
    for (int i = 0; i < node.fieldCount(); ++i) {
      Field* field = walkedField(&node, i);
      if (!field) continue;
      const bool marked = node.propertiesAt(i).flags & 0x1000;
      if (field->typeCode() == MFNode) {
        const M_<Ptr<Node>>& list = static_cast<FD<Ptr<Node>, Multiple>*>(field)->value;
        for (int e = 0; e < list.count; ++e) {
          if (!list.data[e]) continue;
          // The connector is drawn once per field, at the last non-null element, and before
          // drawChild, while row_ is still that child's own row.
          if (e == lastElement(list)) connectDown(level, n, row_);
          drawChild(*list.data[e], level);
          if (marked) canvasBlendIcon(canvas_, 16 * level + 7, top(row_ - 1) + 6, 192, 103, 4, 4);
        }
      } else if (Node* child = static_cast<FD<Ptr<Node>, Single>*>(field)->value.get()) {
        connectDown(level, n, row_);
        drawChild(*child, level);
        if (marked) canvasBlendIcon(canvas_, 16 * level + 7, top(row_ - 1) + 6, 192, 103, 4, 4);
      }
    }
    if (const std::vector<Ptr<CodeLine>>* lines = compiledLinesOf(node))
      for (const Ptr<CodeLine>& line : *lines) {
        if (line == lines->back()) connectDown(level, n, row_);
        drawChild(*line, level);
      }
  }

 private:
  static int lastElement(const M_<Ptr<Node>>& list) {
    for (int e = list.count - 1; e >= 0; --e)
      if (list.data[e]) return e;
    return -1;
  }

  // A child none of whose rows reaches the page is passed by its count of shown rows instead of
  // walked: a page of a very long tree costs its rows.
  void drawChild(Node& child, int level) {
    const int listed = visibleSceneTreeRows.count;
    // With scroll 100 the page begins at row 99 for this test. A child at row 10 spanning 50 rows
    // ends at 59, so row_ jumps to 60; with a span of 95 it ends at 104 and must be walked. The
    // span has to equal the rows a walk would count, or the rows after it would be drawn at the
    // wrong place.
    if (row_ < listed && (!reachesPage(row_) || top(row_) >= canvas_.height)) {
      const int span = visibleSceneTreeRows.subtreeSpan(row_);
      if (top(row_) >= canvas_.height || !reachesPage(row_ + span - 1)) {
        row_ += span;
        return;
      }
    }
    const bool repeat = row_ < listed && visibleSceneTreeRows.data[row_].repeat;
    drawNode(child, level + 1, repeat);
  }

  // The row just above the page still reaches its first pixel row: an edited row's selection runs one
  // pixel row past the row.
  bool reachesPage(int n) const { return n >= scroll_ - 1; }

  // The row's top in the page.
  int top(int n) const { return kRowHeight * (n - scroll_); }

  // The vertical connector from below the parent row to the middle of the last child's row.
  void connectDown(int level, int parentRow, int lastRow) {
    const int x = 16 * level + 14;
    // Both ends are cut to the page: parent row 2 and last child row 5 at scroll 0 give 48 to 88,
    // while a line wholly above the page gets a negative end and is not drawn.
    const int from = std::max(top(parentRow) + kRowHeight, 0);
    const int to = std::min(top(lastRow) + 8, canvas_.height - 1);
    if (to > from) canvasVLine(canvas_, x, from, to, kConnectorColor);
  }

  void drawRow(Node& node, int level, int n, bool repeat) {
    if (!reachesPage(n) || top(n) >= canvas_.height) return;
    const int y = top(n);
    startColoredRow();
    uint32_t connector = kConnectorColor;
    // A repeat keeps the grey connector even when its node is collapsed, since its children are
    // not drawn under it in either state.
    if (!repeat && node.collapsed) {
      connector = kCollapsedColor;
      horizontal(16 * level - 1, 12, y + 2, kCollapsedColor);
      horizontal(16 * level - 1, 12, y + 9, kCollapsedColor);
    }
    horizontal(16 * level - 1, 12, y + 8, connector);
    if (shownAsDash(node))
      canvasBlendIcon(canvas_, 16 * level + 11, y + 5, 413, 12, 13, 3);
    else
      drawNodeIcon(canvas_, node, 16 * level + 11, y);
    const int textX = 16 * level + 30;
    composeRowText(node, textX);
    // The cell's y counts from the window's top but canvas_ starts below the title band, hence the
    // title height passed along.
    if (n == editedRow_)
      tree_.textCell.drawText(canvas_, kTitleHeight);
    else
      drawSpans(y);
    if (repeat) canvasBlendIcon(canvas_, 16 * level + 8, y + 9, 192, 96, 7, 7);
    if (isCurrentViewpoint(node)) drawCurrentMarker(textX, y);
  }

  // A script function shows its head, a compiled code line its words and a script variable its
  // declaration, all in syntax colours; any other node its DEF name.
  static void composeRowText(Node& node, int textX) {
    if (auto* function = dynamic_cast<Function*>(&node))
      function->drawSignatureRow(textX);
    else if (auto* line = dynamic_cast<CodeLine*>(&node))
      composeCodeLineRow(*line, textX);
    else if (auto* variable = dynamic_cast<G_Variable*>(&node))
      variable->drawDeclarationRow(textX);
    else if (node.name.length())
      appendColoredPiece(node.name, kNameColor, textX);
  }

  static void composeCodeLineRow(CodeLine& line, int textX) {
    startColoredRow();
    if (const Function* function = findEnclosingFunction(line)) line.drawRow(*function, textX);
  }

  // The viewpoint that drives the view, unless the user has moved the view away from it.
  static bool isCurrentViewpoint(Node& node) {
    if (viewDetached || node.typeId() != int(NodeTypeId::Viewpoint)) return false;
    // Cast to unsigned, an index of -1 becomes huge, so one comparison rejects both negative and
    // too large indexes.
    if (unsigned(currentViewpointIndex) >= unsigned(viewpointList.count)) return false;
    return viewpointList.data[currentViewpointIndex].get() == &node;
  }

  // A small blue triangle left of the text, pointing at it.
  void drawCurrentMarker(int textX, int y) {
    for (int i = 0; i < 4; ++i) {
      const int top = y + 4 + i, bottom = y + 12 - i;
      if (top >= 0 && bottom <= canvas_.height)
        canvasVLine(canvas_, textX - 6 + i, top, bottom, kMarkerColor);
    }
  }

  void drawSpans(int y) {
    // A span stores only its end, so each starts where the one before ended: ends 4 and 9 give the
    // ranges 0 to 4 and 4 to 9.
    int start = 0;
    for (const ColorFormat& span : coloredTextSpans) {
      canvasDrawTextRange(canvas_, coloredRowText, start, span.end, span.x, y + kBaselineOffset + 1,
                          span.color);
      start = span.end;
    }
  }

  void horizontal(int x, int length, int y, uint32_t color) {
    canvasFillRect(canvas_, std::max(x, 0), y, std::max(x + length, 0), y + 1, color);
  }

  // The shown row the text cell edits, or -1.
  static int editedVisibleRow(const SceneTree& tree) {
    int visible = 0;
    return tree.textCell.active && isSceneTreeRowVisible(selectedLine(), visible) ? visible : -1;
  }

  SceneTree& tree_;
  Canvas canvas_;
  int scroll_;
  int editedRow_;
  // The next visible row to draw, an index into visibleSceneTreeRows; a skipped subtree advances
  // it by its span.
  int row_ = 0;
};

void paintFrame(SceneTree& tree, Canvas canvas) {
  canvasGradientBands(canvas, 0, 0, tree.width, kTitleHeight, 0xD8E4F8, 0xA0B8E0);
  canvasBlendIcon(canvas, 5, 1, 0, 48, 24, 24);
  canvasDrawText(canvas, "Scene Tree", 31, 16, 0);
  static const uint32_t margin[8] = {0xE3E3E3, 0xE6E6E6, 0xE8E8E8, 0xECECEC,
                                     0xF1F1F1, 0xF4F4F4, 0xF6F6F6, 0xF8F8F8};
  canvasDrawColumnStrip(canvas, 0, margin, 8, kTitleHeight, tree.height - 10);
  canvasFillRect(canvas, tree.width - 11, kTitleHeight, tree.width, tree.height - 10, 0xF0F0F0);
  canvasGradientBands(canvas, 0, tree.height - 10, tree.width, tree.height, 0xA0B8E0, 0xD8E4F8);
}

uint32_t tintColor(const float tint[3]) {
  // Adding 0.5 rounds to nearest instead of cutting off: 0.5 becomes 128. The clamp keeps a
  // channel from spilling into its neighbour.
  auto channel = [](float c) { return uint32_t(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return channel(tint[0]) << 16 | channel(tint[1]) << 8 | channel(tint[2]);
}

void paintRowBands(SceneTree& tree, Canvas canvas) {
  const int scroll = sceneScroll();
  const int shown = std::max(0, std::min(tree.rowsPerPage, visibleSceneTreeRows.count - scroll));
  int selectedVisible = 0;
  const bool selectionShown = isSceneTreeRowVisible(selectedLine(), selectedVisible);
  const int right = tree.width - 11;
  for (int i = 0; i < shown; ++i) {
    const int v = scroll + i;
    uint32_t color = tintColor(visibleSceneTreeRows.data[v].tint);
    // A multiple selection is a run of multiSelectRows visible rows from the selected one down,
    // shown by inverting their tint.
    if (multiSelectCount > 1 && selectionShown && v >= selectedVisible &&
        v < selectedVisible + multiSelectRows)
      color ^= 0xFFFFFF;
    const int y = kTitleHeight + kRowHeight * i;
    canvasFillRect(canvas, 8, y, right, y + kRowHeight, color);
  }
  canvasFillRect(canvas, 8, kTitleHeight + kRowHeight * shown, right, tree.height - 10, 0xFFFFFF);
  if (!selectionShown || selectedVisible < scroll || selectedVisible >= scroll + shown) return;
  const int depth = visibleSceneTreeRows.data[selectedVisible].depth;
  const int y = kTitleHeight + kRowHeight * (selectedVisible - scroll);
  canvasFillHighlight(canvas, 16 * depth + 27, y, right - (16 * depth + 27), kRowHeight);
  Node* selected = visibleSceneTreeRows.data[selectedVisible].node.get();
  auto* marker = dynamic_cast<MarkPart*>(selected);
  if (!marker || selected->collapsed) return;
  // Index 0 is the row right under the marker's own; each higher index is one row further down.
  const int index = marker->markedPartIndex();
  if (index >= 0)
    canvasBlendIcon(canvas, 16 * depth + 8, y + kRowHeight * index + kRowHeight, 240, 176, 16, 16);
}

// The node panel shows the node and comes up just below the top window; a node it did not show yet
// also shows its handles over the model (the panel's showNode refreshes the selected node's aid).
void showInNodePanel(Node* node) {
  if (!nodeControlPanel) nodeControlPanel = new ControlPanel;
  if (nodeControlPanel->shownNode.get() != node) nodeControlPanel->showNode(node);
  if (!isWindowOpen(nodeControlPanel.get())) insertWindowBelowTop(nodeControlPanel.get());
  nodeControlPanel->paint();
  showNodeOwnPanel(node);
}

bool hasVisibleSubtree(int visibleRow) {
  return visibleSubtreeSize(visibleRow) > 0;
}

// A double click in the icon column of a part shows or hides it (and the parts below a collapsed
// row with it).
void togglePartShown(Art& part, int row, bool repeat) {
  part.show = !part.show;
  // Hidden rows have no icon to click, so the parts under a collapsed row take the new state, set
  // rather than flipped, so a mixed group ends alike. The loop runs over the full list, because
  // the visible one leaves those rows out.
  if (part.collapsed && !repeat)
    for (int r = row + 1; r < sceneTreeSubtreeEnd(row); ++r)
      if (Art* below = asPart(sceneTreeRows[unsigned(r)].node.get())) below->show = part.show;
  if (part.model) part.model->meshDirty = true;
  markModified();
}

}  // namespace

SceneTree::SceneTree() : nodeBar(new DragNode(this)) {
  x = 500;
  y = 25;
  resize(300, 480);
}

SceneTree::~SceneTree() {
  removeLiveCallBack(&textCell);
}

void SceneTree::resize(int newWidth, int newHeight) {
  ResizeableWindow::resize(std::max(newWidth, 100), std::max(newHeight, 100));
  // Reads the size the base class has just stored, not the unclamped arguments. At height 480 this
  // gives (480 - 25) / 16 = 28 rows; a partial row is not counted.
  rowsPerPage = (height - kTitleHeight) / kRowHeight;
  textCell.width = width - textCell.x - 15;
  textCell.height = kRowHeight;
  layoutScrollBars();
}

void SceneTree::paint() {
  if (width <= 0 || height <= 0) return;
  Canvas c = canvas();
  // Back to front: the row bands would paint over connectors, icons and names if they came later,
  // and the drag feedback goes on top of the bar and buttons.
  paintFrame(*this, c);
  paintRowBands(*this, c);
  if (currentScene) RowPainter(*this, c).drawNode(*currentScene, 0, false);
  nodeBar->paintBar(c);
  for (Button* button : {static_cast<Button*>(pageUp.get()), pageDown.get(), scrollUp.get(), scrollDown.get(),
                         static_cast<Button*>(slider.get()), closeButton.get()})
    if (button) button->draw();
  nodeBar->paintDragFeedback(c);
  finishPaint();
}

// Tests the click from the outside in: resize grip and buttons go to the base class, the title
// band starts a window drag, and a row is then split by x into collapse, icon and text zones. Past
// the first test the click counts as used up, even on empty space.
bool SceneTree::leftDown(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  if (grip || hoveredButton()) return ResizeableWindow::leftDown(clientX, clientY);
  bringWindowToFront(this);
  const int localX = clientX - x, localY = clientY - y;
  if (localY < kTitleHeight) {
    textCell.active = false;
    startDrag();
    return true;
  }
  multiSelectCount = multiSelectRows = 1;
  const int visible = (localY - kTitleHeight) / kRowHeight + sceneScroll();
  if (visible >= visibleSceneTreeRows.count) return true;
  const SceneTreeListItem& item = visibleSceneTreeRows.data[visible];
  Node* node = item.node.get();
  const int depth = item.depth;
  const int row = fullRowOfVisibleRow(visible);
  // Text starts at 16 * depth + 30 with 8 pixels a character; subtracting 26 instead of 30 rounds
  // to the nearest gap. At depth 2, localX 82 is 20 pixels into the text and gives column 3.
  const int charColumn = (localX - 16 * depth - 26) / 8;
  const bool sceneRow = node->typeId() == int(NodeTypeId::Scene);
  if (!sceneRow && localX <= 16 * depth + 11) {
    // A collapsed node has no visible subtree either, so collapsed is tested first; otherwise it
    // could never be opened again by a click.
    if (!node->collapsed && !hasVisibleSubtree(visible)) return true;
    node->collapsed = !node->collapsed;
    rebuildSceneTreeList();
    paint();
    return true;
  }
  const bool eyeColumn = localX > 16 * depth + 11 && localX < 16 * depth + 25;
  if (Art* part = asPart(node); part && eyeColumn && isDoubleClick()) {
    togglePartShown(*part, row, item.repeat);
    selectSceneTreeRowAt(row, node, charColumn, *this);
    paint();
    return true;
  }
  selectSceneTreeRowAt(row, node, charColumn, *this);
  if (auto* viewpoint = dynamic_cast<Viewpoint*>(node)) {
    // The current viewpoint is known by its index in viewpointList, so the list is collected
    // before one is applied.
    collectViewpoints();
    if (currentScene) applyViewpoint(*currentScene, *viewpoint);
  } else {
    showInNodePanel(node);
  }
  refreshPaletteWindowForSelectedPart();
  paint();
  return true;
}

bool SceneTree::rightDown(int clientX, int clientY) {
  if (!contains(clientX, clientY)) return false;
  bringWindowToFront(this);
  const int visible = (clientY - y - kTitleHeight) / kRowHeight + sceneScroll();
  // The title needs its own test: division truncates toward zero, so a click at 20 gives -5 / 16 =
  // 0 and would hit the first shown row.
  if (clientY - y < kTitleHeight || visible >= visibleSceneTreeRows.count) return true;
  const int row = fullRowOfVisibleRow(visible);
  int selectedVisible = 0;
  isSceneTreeRowVisible(selectedLine(), selectedVisible);
  const bool insideMulti = visible >= selectedVisible && visible < selectedVisible + multiSelectRows;
  // A right click inside the multiple selection keeps it for the menu; elsewhere the clicked row
  // is selected alone.
  if (row != selectedLine() && (multiSelectCount == 1 || !insideMulti)) {
    multiSelectCount = multiSelectRows = 1;
    selectSceneTreeRowAt(row, visibleSceneTreeRows.data[visible].node.get(), 0, *this);
    g_currentDrag = nullptr;
  }
  updateModeToolBar();
  openSceneTreeMenu(*this, clientX - x, clientY - y);
  return true;
}

void SceneTree::mouseWheel(int steps) {
  scrollSceneTree(steps, *this);
}

void SceneTree::STTextCell::moveTo(int mouseX, int mouseY) {
  auto* tree = static_cast<SceneTree*>(owner);
  const int top = tree->y + y;
  if (mouseY >= top && mouseY <= top + kRowHeight) return CaretWindow::moveTo(mouseX, mouseY);
  tree->nodeBar->startRowDrag();
}

void SceneTree::STTextCell::tick() {
  if (y >= kTitleHeight) CaretWindow::tick();
}

void SceneTree::STTextCell::onChar(int code) {
  Node* node = selectedNodeIfAny();
  if (!node) return;
  // This type test comes before the key tests, so on these rows Esc and Enter do nothing as well.
  const int type = node->typeId();
  if (type == int(NodeTypeId::Scene) || type == int(NodeTypeId::ProtoInterface) ||
      type == int(NodeTypeId::ProtoBody))
    return;
  if (code == kEscape) {
    text = scriptRowText(node);
    clampCaretAndScroll();
    paintOwner();
    return;
  }
  if (code == kEnter) {
    if (!active) return;
    active = false;
    text = endSceneTreeEdit(text);
    // The refresh rebuilds the rows and loads the cell again from the selected node, with the
    // caret at 0.
    refreshSceneTreeAndTitle();
    return;
  }
  CaretWindow::onChar(code);
}

void placeTextCellOnVisibleRow(int visibleRow) {
  SceneTree* tree = sceneTreeWindow.get();
  if (!tree) return;
  const SceneTreeListItem& row = visibleSceneTreeRows[unsigned(visibleRow)];
  tree->textCell.x = kRowHeight * row.depth + 30;
  // A row scrolled off the top gets a y under the title height: row 3 at scroll 5 gives 16 * -2 +
  // 26 = -6, which is what stops the blinking in tick.
  tree->textCell.y = kRowHeight * (visibleRow - sceneScroll()) + kTitleHeight + 1;
  tree->textCell.width = tree->width - tree->textCell.x - 15;
  tree->textCell.height = kRowHeight;
}

void removeTextCellCallBacks() {
  removeLiveCallBacksOf<CaretWindow>();
}

void placeTextCellOnSelection(SceneTree& tree) {
  int visibleRow = 0;
  const bool visible = sceneTreeRowOfItem(visibleRow, selectedLine());
  removeTextCellCallBacks();
  addLiveCallBack(&tree.textCell);
  if (Node* node = selectedNodeIfAny()) tree.textCell.text = scriptRowText(node);
  tree.lastSelectedRow = selectedLine();
  // A selected row hidden under a collapsed one leaves the cell inactive, and onChar then ignores
  // Enter.
  tree.textCell.active = visible;
  tree.textCell.clampCaretAndScroll();
}

void selectSceneTreeRowAt(int row, Node* node, int charColumn, SceneTree& tree) {
  CaretWindow& cell = tree.textCell;
  // A click on the row being edited keeps its typed text and only moves the caret, by the column
  // plus the characters scrolled out on the left: column 3 with firstVisible 10 gives 13, at most
  // the text's length.
  if (row == selectedLine()) {
    if (!cell.active) placeTextCellOnSelection(tree);
    cell.caret = std::min(charColumn + cell.firstVisible, cell.text.length());
  } else {
    cell.active = false;
    // selLine must change before placeTextCellOnSelection, which takes the row and the node's text
    // from the selection.
    if (currentScene) currentScene->selLine.set(row);
    tree.lastSelectedRow = row;
    cell.caret = charColumn;
    placeTextCellOnSelection(tree);
    refreshWindowTitle();
    releaseSelectedModelIn();
    if (asPart(node)) refreshPolyEditSelection();
  }
  updateSelectionParentNode();
  cell.anchor = cell.caret;
  cell.clampCaretAndScroll();
  tree.paint();
}

void selectNodeInSceneTree(SceneTree* tree, Node* node) {
  if (!currentScene || selectedNodeIfAny() == node) return;
  const int row = findSceneTreeItemIndex(node);
  if (row < 0) return;
  currentScene->selLine.set(row);
  updateSelectionParentNode();
  if (tree) placeTextCellOnSelection(*tree);
}

void scrollSceneTree(int delta, SceneTree& tree) {
  if (!currentScene) return;
  // The sum is stored unclamped and corrected by the next call: 20 visible rows at scroll 18 with
  // delta 5 give 23, then 19.
  currentScene->scroll.set(currentScene->scroll.value + delta);
  clampSceneTreeScroll();
  int visible = 0;
  sceneTreeRowOfItem(visible, selectedLine());
  tree.layoutScrollBars();
  tree.paint();
}
