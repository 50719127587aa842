// The scene tree window: its pixels (row bands and tints, connectors, collapsed rows, the selection
// bar, the USE marker) and its clicks (title strip, expander, row selection, the icon column's double
// click on a part), scrolling, and renaming by Enter.

#include "ui/scene_tree_panel.h"

#include <gtest/gtest.h>

#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/input_state.h"
#include "ui/scene_tree_refresh.h"

namespace {

class SceneTreePanel : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    sceneTreeWindow = new SceneTree;
    sceneTreeWindow->x = 100;
    sceneTreeWindow->y = 50;
    showWindowOnTop(sceneTreeWindow.get());
  }
  void TearDown() override {
    resetUserInterface();
    sceneTreeWindow.release();
    nodeControlPanel.release();
    SceneTreeTest::TearDown();
  }
  SceneTree& tree() { return *sceneTreeWindow; }
  uint32_t pixel(int x, int y) { return tree().canvas().at(x, y) & 0xFFFFFF; }
  // A press at window-local (x, y) on visible row v.
  void clickRow(int v, int localX) {
    tree().leftDown(tree().x + localX, tree().y + kSceneTreeTitleHeight + kSceneTreeRowHeight * v + 4);
  }
  static int rowTop(int v) { return kSceneTreeTitleHeight + kSceneTreeRowHeight * v; }
};

TEST_F(SceneTreePanel, RowsShowBandsConnectorsCollapsedMarksAndTheSelectionBar) {
  open(
      "Quiltex { build DEF red GroupBuild { marker 1 0 0 build [ DEF s1 Stem { } DEF s2 Stem { } ] } }"
      " DEF g Group { children DEF leaf Shape { } }");
  currentScene->selLine.value = rowNamed("s1");
  rebuildSceneTreeList();
  tree().paint();
  EXPECT_EQ(pixel(9, rowTop(rowNamed("s2")) + 1), 0xFF0000u) << "a GroupBuild's rows are tinted";
  EXPECT_EQ(pixel(9, rowTop(0) + 1), 0xFFFFFFu);
  const int depth = sceneTreeRows[unsigned(rowNamed("s1"))].depth;
  EXPECT_EQ(pixel(16 * depth + 40, rowTop(rowNamed("s1")) + 1), kHighlightColor) << "the selection bar";
  EXPECT_EQ(pixel(16 * 2 + 14, rowTop(rowNamed("s2")) + 2), 0xC0C0C0u)
      << "the vertical connector to the last child";
  EXPECT_EQ(pixel(16 * 3 + 3, rowTop(rowNamed("s2")) + 8), 0xC0C0C0u) << "the horizontal connector";

  rowNode(rowNamed("g"))->collapsed = 1;
  rebuildSceneTreeList();
  tree().paint();
  const int g = rowNamed("g");
  EXPECT_EQ(pixel(16 + 3, rowTop(g) + 8), 0xFF0000u) << "a collapsed row's connector is red";
  EXPECT_EQ(pixel(9, rowTop(g + 1) + 1), 0xFFFFFFu) << "no row below it: white";
  EXPECT_EQ(visibleSceneTreeRows.count, sceneTreeRows.count - 1);
}

TEST_F(SceneTreePanel, ClicksSelectExpandAndLeaveTheTitleStripToTheMove) {
  open("DEF g Group { children DEF leaf Shape { } } DEF h Shape { }");
  currentScene->selLine.value = 0;
  tree().leftDown(tree().x + 50, tree().y + 5);
  EXPECT_EQ(currentScene->selLine.value, 0) << "the title strip moves the window";
  EXPECT_EQ(g_currentDrag, static_cast<Drag*>(&tree()));
  g_currentDrag = nullptr;

  clickRow(1, 60);
  EXPECT_EQ(selectedNode(), rowNode(rowNamed("g")));
  ASSERT_TRUE(nodeControlPanel);
  EXPECT_EQ(nodeControlPanel->shownNode.get(), selectedNode()) << "the node panel shows the selection";

  clickRow(2, 16 * 2 + 5);  // the expander of a leaf
  EXPECT_FALSE(rowNode(rowNamed("leaf"))->collapsed);
  clickRow(1, 16 + 5);
  EXPECT_TRUE(rowNode(rowNamed("g"))->collapsed);
  EXPECT_EQ(rowsText(visibleSceneTreeRows), "0Scene 1g 1h");
  clickRow(1, 16 + 5);
  EXPECT_EQ(rowsText(visibleSceneTreeRows), "0Scene 1g 2leaf 1h");
}

TEST_F(SceneTreePanel, ADoubleClickInThePartsIconColumnHidesIt) {
  open("Quiltex { skeleton DEF arm Part { } }");
  g_doubleClickTest = [] { return true; };
  const int arm = rowNamed("arm");
  const int depth = sceneTreeRows[unsigned(arm)].depth;
  clickRow(arm, 16 * depth + 15);
  EXPECT_FALSE(asPart(rowNode(arm))->show);
  EXPECT_EQ(currentScene->selLine.value, arm);
  g_doubleClickTest = [] { return false; };
  clickRow(arm, 16 * depth + 15);
  EXPECT_FALSE(asPart(rowNode(arm))->show) << "a single click only selects";
}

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
  cell.caret = cell.text.length();
  cell.anchor = cell.caret;
  cell.onChar('2');
  cell.onChar(13);
  EXPECT_STREQ(rowNode(rowNamed("b2"))->name.text(), "b2");

  currentScene->selLine.value = 0;
  cell.text = "Scene";
  cell.onChar('x');
  EXPECT_STREQ(cell.text.text(), "Scene") << "typing on the Scene row changes nothing";
}

}  // namespace
