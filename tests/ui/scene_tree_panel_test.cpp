// The scene tree window: its pixels (row bands and tints, connectors, collapsed rows, the selection
// bar, the USE marker) and its clicks (title strip, expander, row selection, the icon column's double
// click on a part), scrolling, and renaming by Enter.

#include "ui/scene_tree_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "builds/ring_build.h"
#include "model/marked_parts.h"
#include "core/editor_hooks.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "nodes/viewpoint.h"
#include "nodes/viewpoint_view.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "platform/message_box.h"
#include "sceneio/scene_tree_script_edit.h"
#include "script/scene_scripts.h"
#include "script/script_entry.h"
#include "ui/node_bar.h"
#include "ui/control_panel.h"
#include "ui/input_state.h"
#include "ui/scene_tree_menu.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"

namespace {

// Drives a real SceneTree window through its public mouse, wheel and character entry points and
// reads the result back from its canvas and from the shared globals: currentScene, sceneTreeRows,
// visibleSceneTreeRows and nodeControlPanel. A test opens a scene text, picks a row by name or
// node type, sends input in client coordinates and checks pixels in window-local ones. The window
// sits at (100, 50), not at the origin, so code that mixes up the two coordinate systems misses
// its target.
class SceneTreePanel : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    sceneTreeWindow = new SceneTree;
    sceneTreeWindow->x = 100;
    sceneTreeWindow->y = 50;
    // The node bar is kept clear of the rows these tests look at.
    sceneTreeWindow->nodeBarX = 200;
    sceneTreeWindow->nodeBarY = 320;
    showWindowOnTop(sceneTreeWindow.get());
  }
  // The windows are released before the base fixture tears down what it set up, the reverse of the
  // order in SetUp.
  void TearDown() override {
    resetUserInterface();
    sceneTreeWindow.release();
    nodeControlPanel.release();
    SceneTreeTest::TearDown();
  }
  SceneTree& tree() { return *sceneTreeWindow; }
  // Takes window-local coordinates and masks off the top byte, so colours compare as plain
  // 0xRRGGBB.
  uint32_t pixel(int x, int y) { return tree().canvas().at(x, y) & 0xFFFFFF; }
  // A press at window-local (x, y) on visible row v.
  void clickRow(int v, int localX) {
    // The window position is added because leftDown takes client coordinates. The extra 4 pixels
    // put the press inside the row rather than on its upper edge.
    tree().leftDown(tree().x + localX, tree().y + kSceneTreeTitleHeight + kSceneTreeRowHeight * v + 4);
  }
  // Row v counts from the top of the page, so it equals an index into the tree's rows only while
  // nothing is scrolled away and no row above it is collapsed.
  static int rowTop(int v) { return kSceneTreeTitleHeight + kSceneTreeRowHeight * v; }
};

// Positions follow from the depth: the Scene is at 0, the Quiltex at 1, the GroupBuild at 2 and
// its two stems at 3. A parent at depth d draws the vertical line for its children at x = 16 * d +
// 14, and a row draws its own horizontal line at 16 * d + 3.
TEST_F(SceneTreePanel, RowsShowBandsConnectorsCollapsedMarksAndTheSelectionBar) {
  open(
      "Quiltex { build DEF red GroupBuild { marker 1 0 0 build [ DEF s1 Stem { } DEF s2 Stem { } ] } }"
      " DEF g Group { children DEF leaf Shape { } }");
  // The selection goes on s1 so that its bar does not cover the tint and the connectors, which are
  // probed on s2.
  currentScene->selLine.value = rowNamed("s1");
  rebuildSceneTreeList();
  tree().paint();
  // The marker 1 0 0 gives the red 0xFF0000. The probe at x = 9 lies left of the connectors and of
  // the text, where only the band shows.
  EXPECT_EQ(pixel(9, rowTop(rowNamed("s2")) + 1), 0xFF0000u) << "a GroupBuild's rows are tinted";
  EXPECT_EQ(pixel(9, rowTop(0) + 1), 0xFFFFFFu);
  const int depth = sceneTreeRows[unsigned(rowNamed("s1"))].depth;
  EXPECT_EQ(pixel(16 * depth + 40, rowTop(rowNamed("s1")) + 1), kHighlightColor) << "the selection bar";
  // The column belongs to the parent at depth 2, so x is 46, while the horizontal line in the row
  // of the depth 3 child is probed at x = 51.
  EXPECT_EQ(pixel(16 * 2 + 14, rowTop(rowNamed("s2")) + 2), 0xC0C0C0u)
      << "the vertical connector to the last child";
  EXPECT_EQ(pixel(16 * 3 + 3, rowTop(rowNamed("s2")) + 8), 0xC0C0C0u) << "the horizontal connector";

  // The flag is set directly, without a click, so the visible rows have to be rebuilt before
  // painting.
  rowNode(rowNamed("g"))->collapsed = 1;
  rebuildSceneTreeList();
  tree().paint();
  // Nothing above g is collapsed, so its index among all rows is also its place on the page. With
  // leaf hidden, g is the last visible row and g + 1 is empty background.
  const int g = rowNamed("g");
  EXPECT_EQ(pixel(16 + 3, rowTop(g) + 8), 0xFF0000u) << "a collapsed row's connector is red";
  EXPECT_EQ(pixel(9, rowTop(g + 1) + 1), 0xFFFFFFu) << "no row below it: white";
  // The full list keeps the hidden leaf; the visible list is the one that shrinks, here by one
  // row.
  EXPECT_EQ(visibleSceneTreeRows.count, sceneTreeRows.count - 1);
}

// The outcome of a press depends on where it lands: the title strip starts a window drag, the
// expander column at 16 * depth + 5 folds a row that has children, and the text further right
// selects.
TEST_F(SceneTreePanel, ClicksSelectExpandAndLeaveTheTitleStripToTheMove) {
  open("DEF g Group { children DEF leaf Shape { } } DEF h Shape { }");
  currentScene->selLine.value = 0;
  tree().leftDown(tree().x + 50, tree().y + 5);
  EXPECT_EQ(currentScene->selLine.value, 0) << "the title strip moves the window";
  EXPECT_EQ(g_currentDrag, static_cast<Drag*>(&tree()));
  // No release is sent through the input routing here, so the drag is ended by hand before the row
  // clicks.
  g_currentDrag = nullptr;

  clickRow(1, 60);
  EXPECT_EQ(selectedNode(), rowNode(rowNamed("g")));
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), selectedNode()) << "the node panel shows the selection";

  // The leaf is at depth 2 and has nothing to fold, so a press in its expander column must leave
  // the flag alone.
  clickRow(2, 16 * 2 + 5);  // the expander of a leaf
  EXPECT_FALSE(rowNode(rowNamed("leaf"))->collapsed);
  clickRow(1, 16 + 5);
  EXPECT_TRUE(rowNode(rowNamed("g"))->collapsed);
  // rowsText writes the depth and then the name for each row, so the missing "2leaf" shows that
  // the child of g is hidden.
  EXPECT_EQ(rowsText(visibleSceneTreeRows), "0Scene 1g 1h");
  clickRow(1, 16 + 5);
  EXPECT_EQ(rowsText(visibleSceneTreeRows), "0Scene 1g 2leaf 1h");
}

// The same press is sent twice with the hook giving different answers, so the double click state
// alone decides whether the visibility changes.
TEST_F(SceneTreePanel, ADoubleClickInThePartsIconColumnHidesIt) {
  open("Quiltex { skeleton DEF arm Part { } }");
  g_editorHooks.isDoubleClick = [] { return true; };
  const int arm = rowNamed("arm");
  const int depth = sceneTreeRows[unsigned(arm)].depth;
  // The offset 15 is past the expander, which is pressed at offset 5, and still left of the text
  // that starts near 30.
  clickRow(arm, 16 * depth + 15);
  EXPECT_FALSE(asPart(rowNode(arm))->show);
  EXPECT_EQ(currentScene->selLine.value, arm);
  // The part is already hidden, so a press that wrongly toggled again would make it visible and
  // fail the last check.
  g_editorHooks.isDoubleClick = [] { return false; };
  clickRow(arm, 16 * depth + 15);
  EXPECT_FALSE(asPart(rowNode(arm))->show) << "a single click only selects";
}

// The Scene and three groups make four rows, and the scroll is held within 0 to 3, the last row's
// index. From 2, a wheel step of 10 asks for 12 and gets 3; a step of -10 then asks for -7 and
// gets 0.
TEST_F(SceneTreePanel, TheWheelScrollsWithinTheRowsAndEnterRenames) {
  open("DEF a Group { } DEF b Group { } DEF c Group { }");
  tree().mouseWheel(2);
  EXPECT_EQ(currentScene->scroll.value, 2);
  tree().mouseWheel(10);
  EXPECT_EQ(currentScene->scroll.value, 3);
  tree().mouseWheel(-10);
  EXPECT_EQ(currentScene->scroll.value, 0);

  clickRow(rowNamed("b"), 100);
  clickRow(rowNamed("b"), 100);  // a second click on the selected row starts editing
  SceneTree::STTextCell& cell = tree().textCell;
  ASSERT_TRUE(cell.active);
  // Caret and anchor are put together at the end, so nothing is selected and the typed character
  // is appended instead of replacing the name.
  cell.caret = cell.text.length();
  cell.anchor = cell.caret;
  cell.onChar('2');
  // Character 13 is Enter. It commits the text to the node, which is why the row can then be found
  // as b2.
  cell.onChar(13);
  EXPECT_STREQ(rowNode(rowNamed("b2"))->name.text(), "b2");

  // The selection is moved without a click while the cell object stays in use, so the cell has to
  // look at the selected row when a character arrives.
  currentScene->selLine.value = 0;
  cell.text = "Scene";
  cell.onChar('x');
  EXPECT_STREQ(cell.text.text(), "Scene") << "typing on the Scene row changes nothing";
}

// The counter lives at namespace scope because the hook receives a plain function, which has no
// object to count in.
int g_copies = 0;
void countCopy() {
  ++g_copies;
}

// A press and release of the left button at a client point, with the mouse moved there first.
void clickAt(int x, int y) {
  // The move comes first so that the routing knows what is under the pointer before the button
  // goes down.
  routeMouseMove(x, y);
  routeLeftDown(x, y);
  routeLeftUp(x, y);
}

// Sixty groups and the Scene give 61 rows, so the scroll runs from 0 to 60. The clicks go through
// the input routing, not straight to the window, and so also cover finding the button under the
// pointer.
TEST_F(SceneTreePanel, TheScrollBarsButtonsAndSliderScrollTheRows) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "Group { } ";
  open(text.c_str());
  tree().resize(300, 345);  // 20 rows a page
  ASSERT_EQ(tree().rowsPerPage, 20);
  auto clickButton = [&](const Button& button) {
    // The press aims at the middle of the button. The lower bound of 2 keeps it at least one pixel
    // below the top edge even if the height is 0 or 1.
    clickAt(tree().x + button.x + button.width / 2, tree().y + button.y + std::max(button.height, 2) / 2);
  };
  struct Step {
    const Button* button;
    int scroll;
  };
  // A page is 20 rows: from 1 the page button gives 21, then 41, then 61 cut to 60, and one page
  // back from there gives 40. The steps build on one another, so their order matters.
  const Step steps[] = {{tree().scrollDown.get(), 1}, {tree().scrollDown.get(), 2},
                        {tree().scrollUp.get(), 1},   {tree().pageDown.get(), 21},
                        {tree().pageDown.get(), 41},  {tree().pageDown.get(), 60},
                        {tree().pageUp.get(), 40}};
  for (const Step& step : steps) {
    clickButton(*step.button);
    EXPECT_EQ(currentScene->scroll.value, step.scroll);
  }
  const int length = tree().trackLength();
  // The track length is used as a divisor below, and a long track keeps the slider positions of
  // different scrolls apart.
  ASSERT_GT(length, 100);
  // The track is shared out over all 61 rows, so scroll 40 puts the slider 40/61 of the way down,
  // rounded towards zero.
  EXPECT_EQ(tree().slider->y, tree().trackTop() + int(double(length) / 61 * 40))
      << "the slider follows the scroll";

  // Going back 40 rows from scroll 40 returns the slider to the top of the track, so the drag
  // below starts from a known place.
  tree().mouseWheel(-40);
  ASSERT_EQ(tree().slider->y, tree().trackTop());
  const int sliderX = tree().x + tree().slider->x + 8, sliderY = tree().y + tree().slider->y + 8;
  routeMouseMove(sliderX, sliderY);
  routeLeftDown(sliderX, sliderY);
  // The pointer moves by half the track with the button held. For a length of 200 that is 100 /
  // 200 * 61 = 30.5, cut to scroll 30.
  routeMouseMove(sliderX, sliderY + length / 2);
  routeLeftUp(sliderX, sliderY + length / 2);
  EXPECT_EQ(currentScene->scroll.value, int(double(length / 2) / length * 61))
      << "half the track, half the rows";
  EXPECT_EQ(g_currentDrag, nullptr);
  // A large move after the release would take the scroll to its end if the drag were still alive.
  routeMouseMove(sliderX, sliderY + 5 * length);
  EXPECT_EQ(currentScene->scroll.value, int(double(length / 2) / length * 61))
      << "the slider no longer follows";
}

// A scrolled page draws each of its rows as a page holding the whole tree draws it: the subtrees
// wholly above or below the page, passed by their counts of rows, leave the rows, the connectors
// that cross the page and the USE marks where a walk of every row puts them.
TEST_F(SceneTreePanel, AScrolledPageDrawsItsRowsAsAPageOfTheWholeTreeDoes) {
  // A USE takes a single row and does not repeat the children of the node it names: 1 for the
  // Scene, 5 under a, 6 under b, 3 under c, 2 under d and 1 for the last USE make 18.
  open(
      "DEF a Group { children [ DEF a1 Group { children [ Shape { } Shape { } ] } Shape { } ] }"
      " DEF b Group { children [ DEF b1 Group { children [ Shape { } USE a1 Shape { } ] } DEF b2 Shape { } ] }"
      " DEF c Group { children [ Shape { } Shape { } ] } DEF d Group { children Shape { } } USE a");
  ASSERT_EQ(sceneTreeRows.count, 18);
  currentScene->selLine.value = 0;
  // The node bar stands at x = 200 and stays put while the rows scroll, so its pixels would differ
  // between the two pages.
  const int columns = 190;  // left of the node bar
  auto band = [&](int pageRow) {
    std::vector<uint32_t> pixels;
    for (int y = rowTop(pageRow); y < rowTop(pageRow + 1); ++y)
      for (int x = 0; x < columns; ++x) pixels.push_back(pixel(x, y));
    return pixels;
  };
  // The window is first made tall enough for all 18 rows, and this unscrolled painting becomes the
  // reference.
  tree().resize(300, rowTop(18) + 10);
  tree().paint();
  std::vector<std::vector<uint32_t>> whole;
  for (int row = 0; row < 18; ++row) whole.push_back(band(row));

  tree().resize(300, rowTop(5) + 10);
  // Scroll 3 starts the page inside a1, 10 starts it inside b1, and 12 starts it exactly at c with
  // the subtrees of a and b wholly above. The largest page ends at row 16, within the 18.
  for (const int scroll : {3, 10, 12}) {
    currentScene->scroll.value = scroll;
    tree().paint();
    for (int v = 0; v < 5; ++v)
      EXPECT_EQ(band(v), whole[unsigned(scroll + v)]) << "scrolled by " << scroll << ", row " << scroll + v;
  }
}

// However far the tree is scrolled, the title band keeps the pixels of the unscrolled tree: the rows
// above the page (the one just above, which is being edited with its text selected, included) stay
// off it, and each row of the page is the whole tree's row.
TEST_F(SceneTreePanel, AScrolledTreeLeavesTheTitleBandAsTheUnscrolledTreeDrawsIt) {
  // Each group adds two rows, itself and its Shape, so with the Scene there are 25, and group4 is
  // row 1 + 2 * 4 = 9.
  std::string text;
  for (int i = 0; i < 12; ++i) text += "DEF group" + std::to_string(i) + " Group { children Shape { } } ";
  open(text.c_str());
  ASSERT_EQ(sceneTreeRows.count, 25);
  const int edited = rowNamed("group4");
  // The first press selects the row and the second opens its text cell.
  clickRow(edited, 100);
  clickRow(edited, 100);
  SceneTree::STTextCell& cell = tree().textCell;
  ASSERT_TRUE(cell.active);
  // Anchor at the start and caret at the end select the whole name, so the row has a highlight
  // that would show if it were drawn over the title.
  cell.anchor = 0;
  cell.caret = cell.text.length();
  auto area = [&](int top, int bottom, int columns) {
    std::vector<uint32_t> pixels;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < columns; ++x) pixels.push_back(pixel(x, y));
    return pixels;
  };
  const int columns = 190;  // left of the node bar
  tree().resize(300, rowTop(25) + 10);
  tree().paint();
  // The title is compared over the full width, unlike the rows, which stop short of the node bar.
  const std::vector<uint32_t> title = area(0, kSceneTreeTitleHeight, tree().width);
  std::vector<std::vector<uint32_t>> whole;
  for (int row = 0; row < 25; ++row) whole.push_back(area(rowTop(row), rowTop(row + 1), columns));

  tree().resize(300, rowTop(5) + 10);
  // Scroll 10, from edited + 1, puts the edited row just above the page, where it would fall on
  // the title band. Scroll 20 shows rows 20 to 24, the last full page.
  for (const int scroll : {1, 2, edited + 1, 20}) {
    // scrollSceneTree takes a difference, so the wanted position is turned into a step from the
    // current one. No paint call follows: the pixels read next rely on the scroll having repainted
    // the window.
    scrollSceneTree(scroll - currentScene->scroll.value, tree());
    ASSERT_EQ(currentScene->scroll.value, scroll);
    EXPECT_TRUE(area(0, kSceneTreeTitleHeight, tree().width) == title) << "scrolled by " << scroll;
    for (int v = 0; v < 5; ++v)
      EXPECT_TRUE(area(rowTop(v), rowTop(v + 1), columns) == whole[unsigned(scroll + v)])
          << "scrolled by " << scroll << ", row " << scroll + v;
  }
}

// The copy hook is swapped for the counter, so the test sees that the menu item runs the command
// without doing a real copy, and the editor's own hook is put back at the end.
TEST_F(SceneTreePanel, ARightClickSelectsTheRowAndOpensTheMenuWithCopy) {
  open("DEF a Group { } DEF b Group { }");
  const Command editorCopy = g_editorHooks.copySceneTreeRows;
  g_editorHooks.copySceneTreeRows = countCopy;
  g_copies = 0;
  // The menu opens at the pointer in client coordinates, so the same two numbers serve for the
  // press and for the check of the menu's position.
  const int clickX = tree().x + 120, clickY = tree().y + rowTop(rowNamed("b")) + 4;
  tree().rightDown(clickX, clickY);
  EXPECT_EQ(currentScene->selLine.value, rowNamed("b"));
  ASSERT_TRUE(g_openMenu);
  EXPECT_EQ(g_openMenu->x, clickX);
  EXPECT_EQ(g_openMenu->y, clickY);
  ASSERT_EQ(g_openMenu->items.count, 1);
  const MenuItem& copy = *g_openMenu->items[0];
  EXPECT_STREQ(copy.caption.text(), "copy (Ctrl C)");
  // Item positions are relative to the menu, so the menu's own position is added to get a client
  // point.
  clickAt(g_openMenu->x + copy.x + 10, g_openMenu->y + copy.y + 5);
  EXPECT_EQ(g_copies, 1);
  EXPECT_FALSE(g_openMenu) << "choosing the item closed the menu";

  tree().rightDown(tree().x + 120, tree().y + rowTop(0) + 4);
  ASSERT_TRUE(g_openMenu);
  EXPECT_EQ(g_openMenu->items.count, 0) << "nothing to copy on the Scene's row";
  g_editorHooks.copySceneTreeRows = editorCopy;
}

}  // namespace

namespace {

// The row is looked up by node type, not by name. The cell shows the declaration without its
// closing semicolon, and the text typed back leaves it out too.
TEST_F(SceneTreePanel, AVariablesRowEditsItsDeclarationInTheTextCell) {
  open("float speed = 2.5;");
  int variable = -1;
  for (int r = 0; r < sceneTreeRows.count; ++r)
    if (dynamic_cast<G_Variable*>(rowNode(r))) variable = r;
  ASSERT_GE(variable, 0);
  clickRow(variable, 100);
  clickRow(variable, 100);
  SceneTree::STTextCell& cell = tree().textCell;
  ASSERT_TRUE(cell.active);
  EXPECT_STREQ(cell.text.text(), "float speed = 2.5");
  cell.text = "float speed = 4";
  cell.onChar(13);
  EXPECT_STREQ(cell.text.text(), "float speed = 4") << "the cell keeps the declaration after the refresh";
}

TEST_F(SceneTreePanel, ScriptRowsShowTheirWordsInSyntaxColoursAndTheBoundViewpointIsMarked) {
  open("float speed = 2.5; void turn(float a) { } DEF v Viewpoint { } DEF w Viewpoint { }");
  // The viewpoint list is filled from the scene in order, so index 0 is v. The marker needs both
  // this index and a view that is not detached.
  collectViewpoints();
  currentViewpointIndex = 0;
  viewDetached = 0;
  // With the Scene selected, the selection bar stays off the script and viewpoint rows whose
  // colours are checked.
  currentScene->selLine.value = 0;
  tree().paint();
  auto rowHas = [&](int row, uint32_t colour) {
    // The scan starts at 16 * depth + 30 for depth 1, where the text begins, and stops short of
    // the right edge. One pixel of exactly the wanted colour is enough.
    for (int x = 16 + 30; x < tree().width - 11; ++x)
      for (int y = rowTop(row); y < rowTop(row) + kSceneTreeRowHeight; ++y)
        if (pixel(x, y) == colour) return true;
    return false;
  };
  int variable = -1, function = -1;
  for (int r = 0; r < sceneTreeRows.count; ++r) {
    if (dynamic_cast<G_Variable*>(rowNode(r))) variable = r;
    if (dynamic_cast<Function*>(rowNode(r))) function = r;
  }
  ASSERT_GE(variable, 0);
  ASSERT_GE(function, 0);
  EXPECT_TRUE(rowHas(variable, 0x0000FF)) << "the type word";
  EXPECT_TRUE(rowHas(variable, 0xC00000)) << "the variable's name";
  EXPECT_TRUE(rowHas(function, 0xFF8000)) << "the function's name";
  EXPECT_TRUE(rowHas(function, 0x900090)) << "its parameter";
  EXPECT_FALSE(rowHas(function, 0x005000)) << "no DEF-name colour on a script row";

  const int textX = 16 + 30;
  EXPECT_EQ(pixel(textX - 6, rowTop(rowNamed("v")) + 8), 0x0000FFu) << "the viewpoint that drives the view";
  EXPECT_NE(pixel(textX - 6, rowTop(rowNamed("w")) + 8), 0x0000FFu);
  // Detaching the view changes no row, so a new painting is enough to make the marker go away.
  viewDetached = 1;
  tree().paint();
  EXPECT_NE(pixel(textX - 6, rowTop(rowNamed("v")) + 8), 0x0000FFu) << "not once the user moved the view";
  viewDetached = 0;
  // The list is global, so it is emptied here to keep v and w from staying in it after this test.
  viewpointList.resize(0);
}

TEST_F(SceneTreePanel, ARingBuildPointsAnArrowAtThePartOfItsCurrentOwnershipEntry) {
  open("DEF r RingBuild { part [ DEF p0 Part { } DEF p1 Part { } ] }");
  auto* rings = dynamic_cast<RingBuild*>(rowNode(rowNamed("r")));
  ASSERT_NE(rings, nullptr);
  currentScene->selLine.value = rowNamed("r");
  const int depth = sceneTreeRows[unsigned(rowNamed("r"))].depth;
  // Each call repaints first, so a changed field shows at once. It then reads a 16 by 16 block on
  // the row of p1, beginning 8 pixels right of the ring's own indent.
  auto arrowArea = [&] {
    tree().paint();
    std::string pixels;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        pixels += std::to_string(pixel(16 * depth + 8 + x, rowTop(rowNamed("p1")) + y));
    return pixels;
  };
  (*rings->fieldInts())[1u] = 5;  // past the parts: no arrow
  // This picture without an arrow is the reference; the later one must differ from it, whatever
  // the arrow's exact shape.
  const std::string without = arrowArea();
  (*rings->fieldInts())[1u] = 1;
  EXPECT_EQ(rings->markedPartIndex(), 1);
  EXPECT_NE(arrowArea(), without) << "the arrow on the second part's row";
  // The marked part now has no visible row, and painting has to cope with that without throwing.
  rings->collapsed = 1;
  rebuildSceneTreeList();
  tree().paint();
  // One element remains, so reading element 1 goes past the end, and the array reports that by
  // throwing a pointer, which is the type the check expects.
  rings->fieldInts()->resize(1);
  EXPECT_THROW(rings->markedPartIndex(), const M_<int>*);
}

}  // namespace

TEST_F(SceneTreePanel, WhileMarkingPartsTheRingsArrowFlagsTheModelOfItsFirstPart) {
  open("DEF m Quiltex { skeleton [ DEF p0 Part { } ] build [ DEF r RingBuild { part [ USE p0 ] } ] }");
  auto* rings = dynamic_cast<RingBuild*>(rowNode(rowNamed("r")));
  auto* model = dynamic_cast<Quiltex*>(rowNode(rowNamed("m")));
  ASSERT_TRUE(rings && model);
  // The link from the part to its model is set by hand, since it is through the first part that
  // the ring reaches the model it flags.
  asPart(rowNode(rowNamed("p0")))->model = model;
  model->meshDirty = false;
  // The call is made for its side effect, so the index it returns is ignored. With marking off it
  // must leave the model's mesh flag alone; the same call with marking on sets it.
  rings->markedPartIndex();
  EXPECT_FALSE(model->meshDirty);
  g_markParts = true;
  rings->markedPartIndex();
  g_markParts = false;
  EXPECT_TRUE(model->meshDirty);
}

namespace {

// A compiled script function with a block: its lines are rows under its row, the block's line under
// the if's row.
class ScriptLineRows : public SceneTreePanel {
 protected:
  // The hooks are saved after the base setup, so what is restored is the state it left. The real
  // compile and rebuild functions are then installed, because edits reach them through the hooks.
  // The message sink goes in before the script is opened, so that messages from compiling are
  // recorded too.
  void SetUp() override {
    SceneTreePanel::SetUp();
    savedHooks = g_editorHooks;
    g_editorHooks.compileSceneScripts = [] { compileSceneScriptFunctions(); };
    g_editorHooks.rebuildSceneTree = [] { rebuildSceneTreeList(); };
    previousSink = setMessageSink(&messages);
    open("float speed = 2;\nvoid step() {\nif (speed > 1) {\nspeed = 1;\n}\nspeed = speed + 1;\n}\n");
    // The lines become rows only once the function is compiled, so the list is rebuilt after
    // compiling.
    compileSceneScriptFunctions();
    rebuildSceneTreeList();
  }
  void TearDown() override {
    // The sink points at a member of this fixture, so the previous one must be back before the
    // fixture is destroyed.
    setMessageSink(previousSink);
    g_editorHooks = savedHooks;
    SceneTreePanel::TearDown();
  }
  Function& step() { return *scriptFunctions[0u]; }
  int functionRow() { return findSceneTreeItemIndex(&step()); }
  // The function's row, then its lines: if, the if's block, the line after the block.
  int lineRow(int k) { return functionRow() + 1 + k; }
  static std::string rowText(int row) { return scriptRowText(rowNode(row)).text(); }
  // Cuts off the rows before the function, together with the function's own depth digit, so the
  // result starts with "Function" and goes on with its lines.
  static std::string linesFromFunction() {
    const std::string rows = rowsText();
    return rows.substr(rows.find("Function"));
  }
  std::string functionText() {
    // The compiled lines are printed back into the definition first; without this the text could
    // be older than the last edit.
    printScriptsIntoText();
    return step().definition.text();
  }
  // Two presses on the row open its cell; the text typed over it is entered.
  void retype(int row, const char* text) {
    // The whole text is replaced after the presses, so it does not matter where they leave the
    // caret.
    clickRow(row, 100);
    clickRow(row, 100);
    tree().textCell.text = text;
    tree().textCell.onChar(13);
  }

  EditorHooks savedHooks;
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

TEST_F(ScriptLineRows, EachCompiledLineIsARowThatShowsItsWordsAndTakesItsRetypedStatement) {
  ASSERT_TRUE(step().compiled);
  EXPECT_EQ(linesFromFunction(), "Function 2CodeLine 3CodeLine 2CodeLine") << "the block's line under the if";
  // The row text is put together from the compiled words, so it lacks the brace and the space
  // after "if" that the source has.
  EXPECT_EQ(rowText(lineRow(0)), "if(speed > 1)");
  EXPECT_EQ(rowText(lineRow(1)), "speed = 1");
  EXPECT_EQ(rowText(lineRow(2)), "speed = speed + 1");
  EXPECT_EQ(findEnclosingFunction(*rowNode(lineRow(1))), &step()) << "past the if's row to the function";

  const auto& ifLine = static_cast<CodeLine&>(*rowNode(lineRow(0)));
  // The expected colour is taken from the word itself, so the test holds whatever colour the word
  // has.
  const uint32_t ifColour = uint32_t(step().words[unsigned(ifLine.firstWord)]->syntaxColour());
  tree().paint();
  bool coloured = false;
  const int depth = sceneTreeRows[unsigned(lineRow(0))].depth;
  for (int x = 16 * depth + 30; x < tree().width - 11 && !coloured; ++x)
    for (int y = rowTop(lineRow(0)); y < rowTop(lineRow(0)) + kSceneTreeRowHeight; ++y)
      coloured = coloured || pixel(x, y) == ifColour;
  EXPECT_TRUE(coloured) << "the if word in its syntax colour";

  retype(lineRow(2), "speed = speed + 3");
  EXPECT_STREQ(tree().textCell.text.text(), "speed = speed + 3");
  EXPECT_NE(functionText().find("speed = 1;\n}\nspeed = speed + 3;"), std::string::npos) << functionText();
  EXPECT_TRUE(messages.requests().empty());

  // The condition is incomplete and cannot compile. The edit must then be undone as a whole: one
  // message, the function still compiled, and the old text both in the cell and in the rows.
  retype(lineRow(0), "if (speed >)");
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests().back().text, "unable to decode script");
  EXPECT_TRUE(step().compiled) << "the previous code compiled again";
  EXPECT_STREQ(tree().textCell.text.text(), "if(speed > 1)") << "the cell shows the line as it stands";
  EXPECT_EQ(rowText(lineRow(0)), "if(speed > 1)");
  EXPECT_EQ(rowText(lineRow(1)), "speed = 1");
}

TEST_F(ScriptLineRows, ANewLineDropsOnlyIntoTheBlockALineOpensAndTakesTheStatementTypedOverIt) {
  DragNode& bar = *tree().nodeBar;
  // These two fields put the node bar in the state of dragging a new node of the hovered type,
  // without going through the mouse.
  bar.hoveredType = int(NodeTypeId::CodeLine);
  bar.dragMode = DragNode::newNode;
  const auto indent = [](int row) { return 16 * sceneTreeRows[unsigned(row)].depth; };
  // A point 30 pixels past the indent is over the row's name. With commit false, evaluateDrop only
  // reports what a drop there would do, in dropKind and dropRow; with commit true it carries the
  // drop out.
  const auto overName = [&](int row, bool commit) { return bar.evaluateDrop(commit, indent(row) + 30, rowTop(row) + 8); };
  EXPECT_FALSE(overName(lineRow(2), false)) << "a plain statement opens no block";
  EXPECT_EQ(bar.dropKind, DragNode::noDrop);
  EXPECT_FALSE(bar.evaluateDrop(false, indent(lineRow(1)) + 14, rowTop(lineRow(1)) + 3))
      << "a compiled line has no place beside it for a node";
  bar.hoveredType = int(NodeTypeId::Transform);
  EXPECT_FALSE(overName(lineRow(0), false)) << "a block takes lines only";
  bar.hoveredType = int(NodeTypeId::CodeLine);
  ASSERT_TRUE(overName(lineRow(0), false));
  EXPECT_EQ(bar.dropKind, DragNode::intoField);
  EXPECT_EQ(bar.dropRow, lineRow(0));

  ASSERT_TRUE(overName(lineRow(0), true));
  EXPECT_EQ(linesFromFunction(), "Function 2CodeLine 3CodeLine 3CodeLine 2CodeLine");
  // The rows are now the if, its old line, the new line and the last statement, so the new one is
  // lineRow(2) and the former lineRow(2) has moved down by one.
  EXPECT_EQ(currentScene->selLine.value, lineRow(2)) << "the new line's row, after the block's first line";
  EXPECT_EQ(rowText(lineRow(2)), "");
  retype(lineRow(2), "speed = 0");
  EXPECT_NE(functionText().find("speed = 1;\nspeed = 0;\n}"), std::string::npos) << functionText();
  EXPECT_EQ(rowText(lineRow(2)), "speed = 0");
}

TEST_F(ScriptLineRows, AFunctionRowTakesANewLineAtTheEndOfItsBodyOnceItHasAHead) {
  DragNode& bar = *tree().nodeBar;
  bar.dragMode = DragNode::newNode;
  const auto dropOverName = [&](int type, int row) {
    bar.hoveredType = type;
    return bar.evaluateDrop(true, 16 * sceneTreeRows[unsigned(row)].depth + 30, rowTop(row) + 8);
  };
  // Dropping on the function's row appends to its body at depth 2, after the statement that
  // follows the if block, and not inside that block.
  ASSERT_TRUE(dropOverName(int(NodeTypeId::CodeLine), functionRow()));
  EXPECT_EQ(linesFromFunction(), "Function 2CodeLine 3CodeLine 2CodeLine 2CodeLine");
  EXPECT_EQ(currentScene->selLine.value, lineRow(3)) << "the new line's row, after the body's last line";
  retype(lineRow(3), "speed = speed * 2");
  EXPECT_NE(functionText().find("speed = speed + 1;\nspeed = speed * 2;\n}"), std::string::npos)
      << functionText();

  ASSERT_TRUE(dropOverName(int(NodeTypeId::Function), 0));
  // A function dropped on the Scene's row becomes the Scene's last child, so it is fetched from
  // the end of the list.
  auto& made = dynamic_cast<Function&>(*currentScene->children.value[currentScene->children.value.count - 1]);
  const int madeRow = findSceneTreeItemIndex(&made);
  EXPECT_FALSE(dropOverName(int(NodeTypeId::CodeLine), madeRow)) << "a function without text has no body yet";
  // Typing the head gives the function an empty body that compiles, and from then on the drop
  // refused just before is accepted.
  retype(madeRow, "float twice(float x)");
  ASSERT_TRUE(made.compiled);
  ASSERT_TRUE(dropOverName(int(NodeTypeId::CodeLine), madeRow));
  retype(madeRow + 1, "return x * 2");
  // The message after << is evaluated only if the check fails, so back() is not called on an empty
  // list.
  EXPECT_TRUE(messages.requests().empty()) << messages.requests().back().text;
  ASSERT_TRUE(made.compiled);
  const float x = 1.25f;
  // Arguments and results travel as raw bytes, hence the size check before the copy. Both 1.25 and
  // 2.5 are exact in a float, so the result can be compared for equality.
  const ScriptCallResult result = callScriptFunction(made, &x, sizeof x);
  ASSERT_EQ(result.value.size(), sizeof(float));
  float twice = 0;
  std::memcpy(&twice, result.value.data(), sizeof twice);
  EXPECT_EQ(twice, 2.5f);
}

}  // namespace
