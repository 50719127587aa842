// The scene tree's node bar: the type grid in its two sizes, the type under the pointer, and where a
// dragged type or row would go and goes on release.

#include "ui/node_bar.h"

#include <gtest/gtest.h>

#include "core/held_keys.h"
#include "core/scene.h"
#include "nodes/settings.h"
#include "platform/keys.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_panel.h"

namespace {

// Gives each test a tree window at (100, 50) with the node bar at (220, 300) inside it, over a
// scene whose rows are Scene, g, a, b and s. The settings node, held keys and window stack are
// shared with other tests, so SetUp starts them from a known state and TearDown puts the node bar
// setting back.
class NodeBar : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    heldKeys().clear();
    if (!settingsNode) settingsNode = new Settings;
    extended = settingsNode->extendNodeBar.value;
    settingsNode->extendNodeBar.value = false;
    sceneTreeWindow = new SceneTree;
    sceneTreeWindow->x = 100;
    sceneTreeWindow->y = 50;
    sceneTreeWindow->nodeBarX = 220;
    sceneTreeWindow->nodeBarY = 300;
    showWindowOnTop(sceneTreeWindow.get());
    open("DEF g Group { children [ DEF a Transform { } DEF b Transform { } ] } DEF s Shape { }");
    sceneTreeWindow->paint();
  }
  void TearDown() override {
    settingsNode->extendNodeBar.value = extended;
    heldKeys().clear();
    resetUserInterface();
    sceneTreeWindow.release();
    SceneTreeTest::TearDown();
  }
  DragNode& bar() { return *sceneTreeWindow->nodeBar; }
  // Tree-local point on row `name`, at x = indent + dx, yIn pixels into the row.
  static int rowX(const char* name, int dx) {
    // Each depth level indents by 16, so row a at depth 2 with dx 14 gives x = 46.
    return 16 * sceneTreeRows[unsigned(rowNamed(name))].depth + dx;
  }
  static int rowY(const char* name, int yIn) { return kSceneTreeTitleHeight + 16 * rowNamed(name) + yIn; }

  bool extended = false;
};

TEST_F(NodeBar, TheShortAndTheExtendedListsAreDealtOverFourColumns) {
  layoutNodeBarTypes(bar());
  ASSERT_EQ(bar().columns.count, 4);
  // Four columns of eight 16 pixel cells hold 32 types, which gives the 64 by 128 below.
  for (const M_<int>& column : bar().columns) EXPECT_EQ(column.count, 8);
  EXPECT_EQ(bar().width, 64);
  EXPECT_EQ(bar().height, 128);
  EXPECT_EQ(bar().columns[0][0], int(NodeTypeId::Quiltex));
  EXPECT_EQ(bar().columns[1][0], int(NodeTypeId::TextureEffect));
  EXPECT_EQ(bar().columns[3][4], int(NodeTypeId::Video));

  settingsNode->extendNodeBar.value = true;
  layoutNodeBarTypes(bar());
  EXPECT_EQ(bar().columns[0].count, 25);
  EXPECT_EQ(bar().columns[3].count, 24);
  // The longest column sets the height: 25 cells of 16 pixels. The paint further down adds a cap
  // of 12 above and below, giving 424.
  EXPECT_EQ(bar().height, 400);
  EXPECT_EQ(bar().columns[3][4], int(NodeTypeId::PlaceTexture));
  int transforms = 0;
  for (const M_<int>& column : bar().columns)
    for (int type : column) transforms += type == int(NodeTypeId::Transform);
  EXPECT_EQ(transforms, 2);

  sceneTreeWindow->paint();
  EXPECT_EQ(bar().height, 424) << "the paint adds the caps";
}

TEST_F(NodeBar, ThePointerPicksTheCellsTypeAndItsToolTip) {
  struct Case {
    int x, y, type;
    const char* tip;
  };
  // Cells start 12 pixels down, below the top cap. The second case is x = 17, y = 59: column 17 /
  // 16 = 1, row (59 - 12) / 16 = 2, on that cell's last pixel line. The last two cases hit the
  // caps, the bottom one at its first line, y = 140, where no type is picked and the bar's own tip
  // shows.
  const Case cases[] = {
      {1, 12, int(NodeTypeId::Quiltex), "Quiltex"},
      {17, 12 + 16 * 2 + 15, int(NodeTypeId::SurfaceTransform), "SurfaceTransform"},
      {63, 12 + 16 * 7, int(NodeTypeId::ExitBuild), "ExitBuild"},
      {20, 5, -1, "drag new node bar"},
      {20, 12 + 16 * 8, -1, "drag new node bar"},
  };
  for (const Case& c : cases) {
    bar().mouseAt(c.x, c.y);
    EXPECT_EQ(bar().hoveredType, c.type) << c.x << "," << c.y;
    EXPECT_STREQ(bar().toolTip, c.tip);
  }
}

TEST_F(NodeBar, ADraggedTypeGoesIntoAFieldBesideOrInPlaceOfTheRowUnderThePointer) {
  // The type and mode are set by hand, so evaluateDrop is tested without a press or a pointer over
  // the bar.
  bar().hoveredType = int(NodeTypeId::Transform);
  bar().dragMode = DragNode::newNode;
  struct Case {
    const char* row;
    int dx, yIn, kind;
  };
  // The distance from the row's indent picks the kind of drop: -8 is none, 0 replaces, 14 goes
  // beside and 30 goes into a field. Beside a row, the height within its 16 pixels decides: 3 is
  // above, 12 is below.
  const Case cases[] = {
      {"g", 30, 8, DragNode::intoField}, {"a", 14, 3, DragNode::above},
      {"a", 14, 12, DragNode::below},    {"a", 0, 8, DragNode::replace},
      {"a", -8, 8, DragNode::noDrop},    {"a", 30, 8, DragNode::intoField},  // a Transform's own children
  };
  for (const Case& c : cases) {
    // With false as first argument evaluateDrop only works out the drop and leaves the scene
    // alone; with true, as at the end of this test, it also carries it out.
    EXPECT_EQ(bar().evaluateDrop(false, rowX(c.row, c.dx), rowY(c.row, c.yIn)), c.kind != DragNode::noDrop);
    EXPECT_EQ(bar().dropKind, c.kind) << c.row << " " << c.dx << " " << c.yIn;
    if (c.kind) {
      EXPECT_EQ(bar().dropRow, rowNamed(c.row));
    }
  }
  bar().hoveredType = int(NodeTypeId::Appearance);
  EXPECT_FALSE(bar().evaluateDrop(false, rowX("g", 30), rowY("g", 8))) << "a Group holds no Appearance";
  EXPECT_TRUE(bar().evaluateDrop(false, rowX("s", 30), rowY("s", 8))) << "a Shape's appearance field does";

  bar().hoveredType = int(NodeTypeId::Transform);
  ASSERT_TRUE(bar().evaluateDrop(true, rowX("a", 14), rowY("a", 12)));
  EXPECT_EQ(rowsText(), "0Scene 1g 2a 2Transform 2b 1s");
}

TEST_F(NodeBar, ACodeLineRowTakesNoNodeIntoItsLinesForItOpensNoBlock) {
  open("DEF line CodeLine { } DEF g Group { }");
  Node* line = rowNode(rowNamed("line"));
  ASSERT_EQ(line->typeId(), int(NodeTypeId::CodeLine));
  // The field is shown to accept a CodeLine first, so the refusal below cannot come from the
  // field's allowed types.
  const M_<int>& allowed = line->propertiesAt(0).promptNode;
  ASSERT_TRUE(allowed.count > 0 && allowed[0] == int(NodeTypeId::CodeLine))
      << "its field would take the line";
  bar().hoveredType = int(NodeTypeId::CodeLine);
  bar().dragMode = DragNode::newNode;
  // Passing true means a drop wrongly accepted would also show up in the rows compared below.
  EXPECT_FALSE(bar().evaluateDrop(true, rowX("line", 30), rowY("line", 8)));
  EXPECT_EQ(bar().dropKind, DragNode::noDrop);
  EXPECT_EQ(rowsText(), "0Scene 1line 1g");
}

TEST_F(NodeBar, ReleasingTheIconDropsItUnlessItIsBackOverTheBar) {
  const int barX = 100 + 220, barY = 50 + 300;
  // The same point is given twice, in main window and in bar coordinates: column 33 / 16 = 2 and
  // row (47 - 12) / 16 = 2.
  g_mousePosition = {barX + 33, barY + 12 + 16 * 2 + 3};
  bar().mouseAt(33, 12 + 16 * 2 + 3);
  EXPECT_EQ(bar().hoveredType, int(NodeTypeId::Transform)) << "column 2, row 2";
  bar().press();
  EXPECT_EQ(g_currentDrag, &bar().item);
  bar().item.release(barX + 5, barY + 20);
  EXPECT_EQ(rowsText(), "0Scene 1g 2a 2b 1s") << "released over the bar: nothing dropped";
  EXPECT_EQ(g_currentDrag, nullptr);

  // No mouseAt comes before this second press, so the type is set directly.
  bar().hoveredType = int(NodeTypeId::Transform);
  bar().press();
  // The dragged item takes main window positions, so the tree window's origin (100, 50) is added
  // to the tree-local row point.
  bar().item.moveTo(100 + rowX("g", 30), 50 + rowY("g", 4));
  EXPECT_EQ(bar().dropKind, DragNode::intoField);
  bar().item.release(100 + rowX("g", 30), 50 + rowY("g", 4));
  // A drop into the group's field puts the new node after the existing children a and b.
  EXPECT_EQ(rowsText(), "0Scene 1g 2a 2b 2Transform 1s");
  EXPECT_EQ(bar().dragMode, DragNode::none);
}

TEST_F(NodeBar, ARowDragMovesCopiesOrUsesByTheKeysHeldOverAnotherRow) {
  currentScene->selLine.value = rowNamed("b");
  placeTextCellOnSelection(*sceneTreeWindow);
  SceneTree::STTextCell& cell = sceneTreeWindow->textCell;
  const int cellTop = sceneTreeWindow->y + cell.y;
  // The cell lies on the selected row b, and a row is 16 pixels high: 10 below the cell's top is
  // still text selection, 17 starts the row drag.
  cell.moveTo(sceneTreeWindow->x + cell.x + 8, cellTop + 10);
  EXPECT_NE(g_currentDrag, &bar().item) << "inside the cell the drag selects text";
  cell.moveTo(sceneTreeWindow->x + cell.x + 8, cellTop + 17);
  EXPECT_EQ(g_currentDrag, &bar().item) << "more than a row below the cell the row is dragged";
  EXPECT_EQ(bar().hoveredType, int(NodeTypeId::Transform));
  EXPECT_EQ(bar().dragMode, DragNode::move);
  // Control stays down for the next two calls, so only the row under the pointer differs: b keeps
  // the move, a turns it into a copy.
  heldKeys().press(vkLeftControl);
  bar().evaluateDrop(false, rowX("b", 14), rowY("b", 3));
  EXPECT_EQ(bar().dragMode, DragNode::move) << "over the dragged row the keys are not read";
  ASSERT_TRUE(bar().evaluateDrop(false, rowX("a", 14), rowY("a", 3)));
  EXPECT_EQ(bar().dragMode, DragNode::copy);
  // With the keys released the mode falls back to move, so the drop takes b from its old place
  // instead of leaving a second one.
  heldKeys().clear();
  ASSERT_TRUE(bar().evaluateDrop(true, rowX("a", 14), rowY("a", 3)));
  EXPECT_EQ(rowsText(), "0Scene 1g 2b 2a 1s") << "moved above a";
}

TEST_F(NodeBar, ThePointerNearTheBottomEdgeScrollsOneRowATenthOfASecond) {
  // A fixed frame time lets the test name the exact value that lastStep must take.
  g_frameTime = 1;
  bar().evaluateDrop(false, 50, sceneTreeWindow->height - 5);
  // The second call at the same place must not register the scroll callback again, which the count
  // of 1 below confirms.
  bar().evaluateDrop(false, 50, sceneTreeWindow->height - 5);
  int live = 0;
  for (int i = 0; i < liveCallBacks.count; ++i) live += liveCallBacks.data[i] == &bar().scrollDown;
  EXPECT_EQ(live, 1);
  EXPECT_DOUBLE_EQ(bar().scrollDown.lastStep, 1.0);
  // Away from the edge the callback has to leave the live list, or the tree would go on scrolling.
  bar().evaluateDrop(false, 50, 100);
  for (int i = 0; i < liveCallBacks.count; ++i) EXPECT_NE(liveCallBacks.data[i], &bar().scrollDown);
}

}  // namespace
