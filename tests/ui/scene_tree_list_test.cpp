// The scene tree rows: the walk, repeats, tints, the animation list, collapsed subtrees, the
// selection clamp, field slots, multi-row spans and the queries from the selection.

#include <gtest/gtest.h>

#include "anim/anim.h"
#include "builds/group_build.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "nodes/grouping.h"
#include "nodes/proto_declare.h"
#include "tests/ui/scene_tree_fixture.h"

namespace {

using SceneTreeList = SceneTreeTest;

// Opens small scenes and checks the row list built from them, then the functions that read it.
// rebuildSceneTreeList walks the scene into sceneTreeRows, and the same pass fills the visible
// rows and animList and brings selLine into range. The queries work on row numbers in these lists
// and not on the scene, so a test that changes nodes rebuilds before it expects new rows. Row
// numbers count from the Scene at 0, while the digits in the row text are depths.
TEST_F(SceneTreeList, RowsFollowTheWalkedFieldsAndRepeatUsedNodesWithoutChildren) {
  open(
      "DEF a Transform { children [ DEF b Shape { } DEF c Group { children USE b } ] }"
      " USE a USE a");
  EXPECT_EQ(rowsText(), "0Scene 1a 2b 2c 3b* 1a* 1a*");
  EXPECT_EQ(sceneTreeRows[0].parentRow, -1);
  EXPECT_EQ(sceneTreeRows[3].parentRow, 1);
  EXPECT_EQ(sceneTreeRows[4].parentRow, 3);
  EXPECT_EQ(sceneTreeRows[6].parentRow, 0);
}

TEST_F(SceneTreeList, DisabledFieldsOfTheSceneAreNotWalked) {
  Scene* scene = open("Group { }");
  // Both fields hold a node but are disabled, so the rebuild must show just the Group from the
  // children.
  scene->grid.value = new Group;
  scene->brush.value = new Group;
  rebuildSceneTreeList();
  EXPECT_EQ(rowsText(), "0Scene 1Group");
}

TEST_F(SceneTreeList, AnAnimUsedTwiceIsListedThreeTimes) {
  open("DEF walk Anim { } Group { children [ USE walk USE walk ] }");
  // The list has one entry per row and not per node: the DEF and its two USEs give three equal
  // pointers.
  ASSERT_EQ(animList.count, 3);
  for (Anim* anim : animList) EXPECT_EQ(anim, rowNode(1));
}

TEST_F(SceneTreeList, AGroupBuildTintsItsRowsUntilAnotherGroupBuildSetsItsOwn) {
  open(
      "Quiltex { build [ DEF red GroupBuild { marker 1 0 0 build [ DEF inner Stem { }"
      " DEF blue GroupBuild { marker 0 0 1 build DEF deep Stem { } } ] } DEF after Stem { } ] }");
  // The row is copied into a local, so the tint pointer stays valid until the text is made.
  // std::to_string writes six decimals, hence the long expected values.
  auto tint = [](const char* name) {
    const SceneTreeListItem row = sceneTreeRows[unsigned(rowNamed(name))];
    const float* t = row.tint;
    return std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]);
  };
  EXPECT_EQ(tint("red"), "1.000000 0.000000 0.000000");
  EXPECT_EQ(tint("inner"), "1.000000 0.000000 0.000000");
  EXPECT_EQ(tint("deep"), "0.000000 0.000000 1.000000");
  // after follows red in the model's list but is not inside it, so the tint has to return to white
  // once red's subtree ends.
  EXPECT_EQ(tint("after"), "1.000000 1.000000 1.000000");
}

TEST_F(SceneTreeList, CollapsedNodesHideTheirDescendantsOnly) {
  open(
      "DEF a Group { children [ DEF b Group { children DEF c Shape { } } DEF d Shape { } ] } DEF e Shape { "
      "}");
  rowNode(rowNamed("b"))->collapsed = 1;
  rebuildSceneTreeList();
  EXPECT_EQ(rowsText(visibleSceneTreeRows), "0Scene 1a 2b 2d 1e");
  rebuildVisibleSceneTreeRows();
  EXPECT_EQ(rowsText(visibleSceneTreeRows), "0Scene 1a 2b 2d 1e");
  // Row c is hidden, so the visible rows are Scene, a, b, d, e. Visible row 3 is d, which is row 4
  // in the full list.
  EXPECT_EQ(fullRowOfVisibleRow(3), rowNamed("d"));
  int visible = -1;
  EXPECT_FALSE(isSceneTreeRowVisible(rowNamed("c"), visible));
  EXPECT_TRUE(isSceneTreeRowVisible(rowNamed("e"), visible));
  EXPECT_EQ(visible, 4);
  EXPECT_EQ(visibleSubtreeSize(1), 2);
  // The size leaves out the row itself: b, c and d make 3, while the visible size is 2 without c.
  // The end is one past the last row, 1 + 3 + 1 = 5.
  EXPECT_EQ(sceneTreeSubtreeSize(1), 3);
  EXPECT_EQ(sceneTreeSubtreeEnd(1), 5);

  rowNode(rowNamed("a"))->collapsed = 1;
  saveCollapsedRows(currentScene.get());
  // The saved values are full row numbers, b at 2 before a at 1.
  EXPECT_EQ(currentScene->collapse.value, (M_<int>{2, 1}));
  // Both flags are cleared first, so that finding them set again proves the restore did it.
  rowNode(1)->collapsed = rowNode(2)->collapsed = 0;
  currentScene->collapse.value.append(99);  // past the rows: skipped
  restoreCollapsedRows(currentScene.get());
  EXPECT_TRUE(rowNode(1)->collapsed && rowNode(2)->collapsed);
}

TEST_F(SceneTreeList, ASelectionPastTheRowsSelectsTheLastAndDropsTheSavedLayout) {
  Scene* scene = open("Group { } Group { }");
  scene->selLine.value = 7;
  scene->wOpen.value.append(-1);
  scene->wPos.value.append({1, 2});
  scene->wSize.value.append({3, 4});
  scene->collapse.value.append(1);
  rebuildSceneTreeList();
  // Two Groups below the Scene make rows 0 to 2, so 7 becomes 2. The saved window layout and
  // collapsed rows are dropped along with the selection that did not fit.
  EXPECT_EQ(scene->selLine.value, 2);
  EXPECT_EQ(scene->wOpen.value.count + scene->wPos.value.count + scene->wSize.value.count, 0);
  EXPECT_EQ(scene->collapse.value.count, 0);

  scene->selLine.value = 1;
  scene->wOpen.value.append(-1);
  rebuildSceneTreeList();
  EXPECT_EQ(scene->wOpen.value.count, 1) << "a selection inside the rows keeps the layout";

  scene->selLine.value = -4;  // a damaged file
  rebuildSceneTreeList();
  EXPECT_EQ(scene->selLine.value, 0);
}

// Until the next rebuild the rows are those the last rebuild listed, whatever the scene became
// meanwhile: a node an edit took out keeps its rows, alive and with its children, in both lists.
TEST_F(SceneTreeList, RowsReadBeforeTheNextRebuildAreThoseTheLastRebuildListed) {
  Scene* scene = open(
      "DEF a Group { children [ DEF b Group { children DEF c Shape { } } DEF d Shape { } ] } DEF e Shape { }");
  rowNode(rowNamed("b"))->collapsed = 1;
  // This call refreshes the visible rows alone, so c stays in the full list while b hides it in
  // the other.
  rebuildVisibleSceneTreeRows();
  const std::string listed = rowsText();
  const std::string shown = rowsText(visibleSceneTreeRows);
  ASSERT_EQ(listed, "0Scene 1a 2b 3c 2d 1e");

  // releaseStorage gives up the references that a shorter length would keep, so from here on the
  // rows are what keeps b, c and d alive.
  static_cast<Group*>(rowNode(rowNamed("a")))->children.value.releaseStorage();
  scene->children.value.append(new Group);
  EXPECT_EQ(rowsText(), listed);
  EXPECT_EQ(rowsText(visibleSceneTreeRows), shown);
  EXPECT_EQ(sceneTreeSubtreeSize(rowNamed("b")), 1);
  EXPECT_EQ(sceneTreeParentNode(rowNamed("c"))->name, "b");

  rebuildSceneTreeList();
  EXPECT_EQ(rowsText(), "0Scene 1a 1e 1Group");
}

// The rebuild knows a node it met already by a number it leaves in the node, which goes round after
// some ten thousand rebuilds. Nodes out of the scene for that long come back listed as new, each
// with its children, whichever of them holds the number of the rebuild that lists them again.
TEST_F(SceneTreeList, NodesBackAfterTheRebuildNumbersWentRoundAreListedWithTheirChildren) {
  Scene* scene = open(
      "DEF p Group { children Shape { } } DEF q Group { children Shape { } } DEF r Group { children Shape { } }");
  // Holds the nodes while they are out of the scene, with the numbers earlier rebuilds left in
  // them.
  M_<Ptr<Node>> away;
  // One node leaves before each rebuild, so p, q and r were last listed by three successive
  // rebuilds and hold three different numbers.
  for (int i = 0; i < 3; ++i) {
    away.append(scene->children.value.data[0]);
    scene->children.value.erase(0);
    rebuildSceneTreeList();
  }
  // If p was last listed by rebuild n, the loop above ends at n + 3 and this one at n + 65535. The
  // rebuild that brings the nodes back is n + 65536, which is 65536 after p's, 65535 after q's and
  // 65534 after r's. One of them therefore meets its old number whether the count goes round after
  // 65536 steps or skips one or two values.
  for (int i = 0; i < 65532; ++i) rebuildSceneTreeList();
  scene->children.value = away;
  rebuildSceneTreeList();
  EXPECT_EQ(rowsText(), "0Scene 1p 2Shape 1q 2Shape 1r 2Shape");
}

TEST_F(SceneTreeList, ChildSlotsNameTheFieldAndElementAcrossSubtrees) {
  open(
      "DEF s Shape { appearance DEF ap Appearance { material DEF m Material { } } geometry DEF g Box { } }"
      " DEF t Group { children [ DEF x Group { children DEF y Shape { } } DEF z Shape { } ] }");
  const int shape = rowNamed("s");
  const ChildFieldSlot geometry = findChildFieldSlot(shape, rowNamed("g"));
  // A single field has no elements, which is reported as -1.
  EXPECT_EQ(geometry.element, -1);
  EXPECT_EQ(rowNode(shape)->field(geometry.field), rowNode(shape)->field(1));
  const ChildFieldSlot z = findChildFieldSlot(rowNamed("t"), rowNamed("z"));
  // The row y, inside x, lies between x and z, yet z is element 1: elements are counted, not rows.
  EXPECT_EQ(z.element, 1);
  // m is below s and not a child of t, so there is no slot to name and the call throws.
  EXPECT_THROW(findChildFieldSlot(rowNamed("t"), rowNamed("m")), Node*);
  EXPECT_THROW(sceneTreeParentRow(99), M_<SceneTreeListItem>*);
}

TEST_F(SceneTreeList, MultiRowSpansCoverTheSiblingsSubtreesAndClampTheCount) {
  open(
      "Group { children [ DEF a Group { children [ Shape { } Shape { } ] } DEF b Shape { } DEF c Shape { } ] "
      "}");
  currentScene->selLine.value = rowNamed("a");
  int rows = 0, count = 2;
  // The count goes in and comes back clamped. For 2 the span is a with its two Shapes plus b, 4
  // rows; for 9 the count becomes 3, and c makes it 5.
  multiSelectRowSpan(rows, count);
  EXPECT_EQ(rows, 4);
  count = 9;
  multiSelectRowSpan(rows, count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(rows, 5);

  currentScene->selLine.value = 1;  // the only element of the Scene's children
  count = 2;
  multiSelectRowSpan(rows, count);
  // With no second sibling there is no multiple selection, so the span is 0 and not the six rows
  // of the Group's subtree.
  EXPECT_EQ(rows, 0);
}

TEST_F(SceneTreeList, SelectionQueriesFindTheModelProtoAndParentGroupBuild) {
  open(
      "DEF A Quiltex { skeleton DEF partA Part { } build DEF g GroupBuild { build DEF st Stem { } } }"
      " PROTO P [ ] { Group { } } DEF after Group { } DEF sg SurfaceGenerator { } DEF hair Hair { }");
  currentScene->selLine.value = 0;
  EXPECT_EQ(selectedModel(), nullptr);
  EXPECT_EQ(selectedModelRow(), -1);
  currentScene->selLine.value = rowNamed("st");
  int row = -1;
  EXPECT_EQ(selectedModel(&row), rowNode(rowNamed("A")));
  EXPECT_EQ(row, rowNamed("A"));
  EXPECT_EQ(parentGroupBuildOf(rowNode(rowNamed("st"))), rowNode(rowNamed("g")));
  // g lies directly in the model's build field, so it has no GroupBuild above it.
  EXPECT_EQ(parentGroupBuildOf(rowNode(rowNamed("g"))), nullptr);
  currentScene->selLine.value = rowNamed("after");
  // after comes later in the list than A but outside its subtree, so the search for the model must
  // not simply take the nearest one above.
  EXPECT_EQ(selectedModel(), nullptr);
  EXPECT_NE(enclosingProtoDeclare(rowNamed("after")), nullptr) << "list order, not parent links";
  EXPECT_EQ(enclosingProtoDeclare(rowNamed("A")), nullptr);
  // The search includes the starting row itself.
  EXPECT_EQ(enclosingHair(rowNamed("hair")), rowNode(rowNamed("hair")));
  EXPECT_EQ(enclosingHair(rowNamed("after")), nullptr);
}

TEST_F(SceneTreeList, ATargetModelIsThatOfTheBuildsPart) {
  open(
      "DEF B Quiltex { skeleton DEF partB Part { } } DEF A Quiltex { build DEF ext GroupBuild { part USE "
      "partB } }");
  currentScene->selLine.value = rowNamed("ext");
  // ext lies in A, but its part is a USE of a part in B. The selected model follows the position
  // in the tree, and the target model follows the part.
  EXPECT_EQ(selectedModel(), rowNode(rowNamed("A")));
  EXPECT_EQ(selectedTargetModel(), rowNode(rowNamed("B")));
}

TEST_F(SceneTreeList, TheActiveExitBuildIsFoundInsideGroupBuilds) {
  open(
      "DEF M Quiltex { build [ Stem { } DEF g GroupBuild { build [ ExitBuild { enabled FALSE } Stem { } "
      "ExitBuild { } ] } Stem { } ] }");
  auto* model = asModel(rowNode(rowNamed("M")));
  M_<Ptr<Node>>* list = nullptr;
  // The enabled ExitBuild is at index 2 of g's list and the result is 1, the entry before it. The
  // disabled one at index 0 is passed over, and list is set to the list the index belongs to.
  EXPECT_EQ(findActiveExitBuild(*model, list), 1);
  EXPECT_EQ(list, &static_cast<GroupBuild*>(rowNode(rowNamed("g")))->build.value);
  // Cutting g's list to two entries removes the enabled ExitBuild. The result is then the last
  // index of the model's own list: Stem, g, Stem gives 2.
  static_cast<GroupBuild*>(rowNode(rowNamed("g")))->build.value.resize(2);
  EXPECT_EQ(findActiveExitBuild(*model, list), 2);
  EXPECT_EQ(list, &model->build.value);
}

}  // namespace
