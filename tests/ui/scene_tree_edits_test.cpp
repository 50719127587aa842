// Edits at scene-tree rows: copies keeping USE, the copied count consumed by a paste, USE with
// unique names, moves within and between lists and single fields, cycles (also through a USE)
// refused, replacing a multi-selection, and flattening redundant groups.

#include "ui/scene_tree_edits.h"

#include <gtest/gtest.h>

#include "core/scene.h"
#include "nodes/grouping.h"
#include "tests/ui/scene_tree_fixture.h"
#include "ui/message_window.h"
#include "ui/window_stack.h"

namespace {

// Runs tree edits on a parsed scene and compares the outcome with a one-line text of the rows. An
// edit works through shared globals: copyRows points selLine at the source and copies it, and the
// destination then comes as a row argument or, for the setField calls, from selLine again. A test
// therefore copies first and selects the destination afterwards. copiedCount carries the copy over
// to the edit: a paste into a list or a completed move sets it to 0, while a refused edit leaves
// it. Where the row text says too little, the tests look at node pointers or at the written scene.
class SceneTreeEdits : public SceneTreeTest {
 protected:
  void TearDown() override {
    closeAllWindows();
    // The base TearDown resets copiedRow but not these two, so a copy left over here would reach
    // the next test.
    copiedCount = copiedRowSpan = 0;
    SceneTreeTest::TearDown();
  }
  // Ctrl C on the named row with count siblings.
  void copyRows(const char* name, int count = 1) {
    currentScene->selLine.value = rowNamed(name);
    multiSelectCount = count;
    copySelectedRows();
    // The count goes back to 1 so that the following edit acts on a single destination row;
    // selLine stays on the copied row.
    multiSelectCount = 1;
  }
  void select(const char* name) { currentScene->selLine.value = rowNamed(name); }
  // Writes the Scene's children but not the Scene's own fields, so a changed selLine does not make
  // two texts differ.
  std::string sceneText() {
    String out;
    for (const Ptr<Node>& child : currentScene->children.value) child->writeVrml(out, 1);
    return out.text();
  }
};

TEST_F(SceneTreeEdits, ACopyKeepsUsesInsideItAndAPasteConsumesTheCopiedCount) {
  open("DEF a Group { children [ DEF s Shape { } USE s ] } DEF b Group { }");
  copyRows("a");
  placeCopiesAtRow(rowNamed("b"), Placement::after);
  ASSERT_EQ(currentScene->children.value.count, 3);
  // The paste went in after b, the second child, so the copy is at index 2.
  auto* copy = static_cast<Group*>(currentScene->children.value[2].get());
  ASSERT_NE(copy, rowNode(rowNamed("a")));
  ASSERT_EQ(copy->children.value.count, 2);
  EXPECT_NE(copy->children.value[0].get(), rowNode(rowNamed("s"))) << "a new node";
  EXPECT_EQ(copy->children.value[0].get(), copy->children.value[1].get()) << "and a USE of it";
  EXPECT_GT(copy->children.value[0]->name.length(), 0) << "named for its USE";
  EXPECT_EQ(copiedCount, 0);

  placeCopiesAtRow(rowNamed("b"), Placement::after);
  EXPECT_EQ(currentScene->children.value.count, 3) << "a second paste into a list inserts nothing";
}

TEST_F(SceneTreeEdits, ASecondPasteIntoASingleFieldSetsAnotherCopy) {
  open("DEF s Shape { geometry DEF box Box { } } DEF m Material { }");
  copyRows("m");
  select("s");
  // Field 1 of a Shape is its geometry. The edit applies to the selected node, hence the select
  // after the copy.
  setFieldToCopy(1);
  Node* first = static_cast<FD<Ptr<Node>, Single>*>(rowNode(rowNamed("s"))->field(1))->value.get();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, rowNode(rowNamed("m")));
  // No new copyRows comes in between: unlike a list, a single field accepts a further paste of the
  // same copy, and it gets a node of its own.
  setFieldToCopy(1);
  Node* second = static_cast<FD<Ptr<Node>, Single>*>(rowNode(rowNamed("s"))->field(1))->value.get();
  EXPECT_NE(second, first);
}

TEST_F(SceneTreeEdits, UseNamesUnnamedNodesAndIsRefusedOnTheSceneAndInsideItself) {
  open("Group { children [ Shape { } DEF t Transform { children Shape { } } ] }");
  // The Shape has no name to look up, so it is selected by row number: Scene 0, Group 1, Shape 2.
  currentScene->selLine.value = 2;
  multiSelectCount = 1;
  copySelectedRows();
  placeUseAtRow(0, Placement::after);
  EXPECT_EQ(rowsText(), "0Scene 1Group 2Shape 2t 3Shape") << "refused on the Scene row";
  // A USE needs a name to refer to, so placing it gives the unnamed Shape the name shape1. The
  // starred row is the USE.
  placeUseAtRow(rowNamed("t"), Placement::after);
  EXPECT_EQ(rowsText(), "0Scene 1Group 2shape1 2t 3Shape 2shape1*");
  EXPECT_EQ(sceneText().find("USE shape1") != std::string::npos, true) << sceneText();

  copyRows("t");
  // The row below t is its own child, so a USE placed after it would make t a child of itself.
  currentScene->selLine.value = rowNamed("t") + 1;
  placeUseAtRow(currentScene->selLine.value, Placement::after);
  EXPECT_EQ(rowsText(), "0Scene 1Group 2shape1 2t 3Shape 2shape1*") << "no cycle enters the scene";
  EXPECT_TRUE(currentMessageWin);
}

TEST_F(SceneTreeEdits, UseOfSeveralSiblingsStepsOverTheirSubtrees) {
  open(
      "DEF g Group { children [ DEF a Group { children DEF inner Shape { } } DEF b Shape { } ] } DEF d Group "
      "{ }");
  copyRows("a", 2);
  // The subtree of a takes two rows, a and inner, so the second sibling b is two rows below a and
  // not one. The USE rows carry a star and list no children, so inner does not appear again.
  placeUseAtRow(rowNamed("d"), Placement::before);
  EXPECT_EQ(rowsText(), "0Scene 1g 2a 3inner 2b 1a* 1b* 1d");
}

TEST_F(SceneTreeEdits, MovesWithinOneListAndBetweenFields) {
  open(
      "DEF g Group { children [ DEF a Shape { } DEF b Shape { } DEF c Shape { } ] }"
      " DEF s Shape { appearance DEF ap Appearance { } }");
  copyRows("a");
  // Source and destination are the same element, so taking it out must not shift the place it goes
  // back to.
  moveNodesToRow(rowNamed("a"), Placement::before);
  EXPECT_EQ(rowsText(), "0Scene 1g 2a 2b 2c 1s 2ap") << "onto its own place";

  copyRows("a");
  moveNodesToRow(rowNamed("c"), Placement::after);
  EXPECT_EQ(rowsText(), "0Scene 1g 2b 2c 2a 1s 2ap");
  EXPECT_EQ(copiedCount, 0);

  copyRows("ap");
  moveNodesToRow(rowNamed("b"), Placement::before);
  EXPECT_EQ(rowsText(), "0Scene 1g 2ap 2b 2c 2a 1s") << "a single field's value into a list";

  copyRows("c");
  select("s");
  // Field 0 of a Shape is its appearance, which the previous move left empty.
  setFieldToMove(0);
  EXPECT_EQ(rowsText(), "0Scene 1g 2ap 2b 2a 1s 2c") << "a list element into a single field";

  copyRows("g");
  // The row b lies inside g, so g would become its own child.
  moveNodesToRow(rowNamed("b"), Placement::after);
  EXPECT_EQ(rowsText(), "0Scene 1g 2ap 2b 2a 1s 2c") << "no move into its own subtree";
}

// x holds y holds z, and a holds a USE of x: a lies above z along the USE, not along a's own rows.
// Each case copies a row, then places it by one edit; a refused edit shows the message and leaves
// the scene, its rows and the copied count as they were.
TEST_F(SceneTreeEdits, EditsThatWouldPutANodeInsideItselfThroughAUseAreRefused) {
  const char* const scene =
      "DEF x Group { children DEF y Group { children DEF z Shape {} } } DEF a Group { children USE x }";
  const char* const unchanged = "0Scene 1x 2y 3z 1a 2x*";
  enum class Edit { copyAfter, useAfter, moveAfter, copyIntoField, useIntoField, moveIntoField };
  struct Case {
    const char* copied;
    Edit edit;
    const char* destination;  // the row placed after, or the node whose children take the node
    const char* rowsAfter;    // unchanged when refused
  };
  // Placing a after z makes it a child of y, and y would then hold a, a hold x and x hold y again.
  // Copying x into y is allowed because the copy has its own y and z. Moving y into a is allowed
  // because the move also takes y out of x, so x no longer leads back to it.
  const Case cases[] = {
      {"a", Edit::moveAfter, "z", unchanged},
      {"a", Edit::useAfter, "z", unchanged},
      {"a", Edit::copyAfter, "z", unchanged},  // the copy keeps the USE of x
      {"a", Edit::moveIntoField, "y", unchanged},
      {"a", Edit::useIntoField, "z", unchanged},  // z's field: a below the Shape is still a cycle
      {"x", Edit::copyIntoField, "y", "0Scene 1x 2y 3z 3Group 4Group 5Shape 1a 2x*"},  // all copied
      {"y", Edit::useAfter, "x", "0Scene 1x 2y 3z 1y* 1a 2x*"},
      {"y", Edit::moveIntoField, "a", "0Scene 1x 1a 2x* 2y 3z"},
      {"z", Edit::moveAfter, "a", "0Scene 1x 2y 1a 2x* 1z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.copied) + " to " + c.destination + ", edit " + std::to_string(int(c.edit)));
    // The cases share one test body, so the reader state, the DEF names and the message window of
    // the previous case are cleared by hand. A leftover message would make an accepted edit look
    // refused.
    resetReaderState();
    defTable.resize(0);
    closeAllWindows();
    clearCurrentMessageWin();
    open(scene);
    const std::string textBefore = sceneText();
    copyRows(c.copied);
    const int row = rowNamed(c.destination);
    // The place and move calls get the row as an argument, but the setField calls use the selected
    // node, so the destination is selected for both kinds.
    select(c.destination);
    Node* holder = rowNode(row);
    // The index of children is looked up from the member's address. In this table the destinations
    // that are not Groups are the Shape z.
    const int field = holder->typeId() == int(NodeTypeId::Group)
                          ? holder->fieldIndex(&static_cast<Group*>(holder)->children)
                          : 1;  // a Shape's geometry
    switch (c.edit) {
      case Edit::copyAfter:
        placeCopiesAtRow(row, Placement::after);
        break;
      case Edit::useAfter:
        placeUseAtRow(row, Placement::after);
        break;
      case Edit::moveAfter:
        moveNodesToRow(row, Placement::after);
        break;
      case Edit::copyIntoField:
        setFieldToCopy(field);
        break;
      case Edit::useIntoField:
        setFieldToUse(field);
        break;
      case Edit::moveIntoField:
        setFieldToMove(field);
        break;
    }
    // Rebuilding here makes the rows show the scene as it is now, even if a refused edit changed
    // it without updating the list.
    rebuildSceneTreeList();
    EXPECT_EQ(rowsText(), c.rowsAfter);
    const bool refused = std::string(c.rowsAfter) == unchanged;
    EXPECT_EQ(bool(currentMessageWin), refused);
    if (!refused) continue;
    // The written text also covers field values, which the row text leaves out.
    EXPECT_EQ(sceneText(), textBefore);
    EXPECT_EQ(copiedCount, 1) << "a refused edit does not consume the copy";
  }
}

TEST_F(SceneTreeEdits, ReplacingThreeSelectedElementsWithTwoCopiesShortensTheList) {
  open(
      "DEF g Group { children [ DEF a Shape { } DEF b Shape { } DEF c Shape { } DEF d Shape { } ] }"
      " DEF x Group { children [ DEF p Box { } DEF q Sphere { } ] }");
  copyRows("p", 2);
  select("a");
  // Set after copyRows, which puts the count back to 1. The three rows a, b and c are replaced by
  // the two copies, so g goes from four children to three.
  multiSelectCount = 3;
  placeCopiesAtRow(rowNamed("a"), Placement::replace);
  EXPECT_EQ(rowsText(), "0Scene 1g 2Box 2Sphere 2d 1x 2p 2q");
}

TEST_F(SceneTreeEdits, RedundantGroupsAreFlattened) {
  open(
      "DEF top Group { children [ Group { children [ DEF a Shape { } DEF b Shape { } ] } Transform { }"
      " DEF moved Transform { translation 1 0 0 children DEF c Shape { } }"
      " Transform { children DEF d Shape { } } DEF routed Transform { children DEF e Shape { } } ] }"
      " DEF ts Transform { translation 0 1 0 children DEF f Shape { } } ROUTE ts.scale_changed TO "
      "routed.set_scale");
  auto& top = static_cast<Group&>(*rowNode(1));
  // The plain Group, the empty Transform and the Transform around d go, and their children move
  // up. The one named moved stays for its translation, and routed stays because a ROUTE leads to
  // it, although its fields are at their defaults.
  EXPECT_TRUE(flattenRedundantGroups(top));
  rebuildSceneTreeList();
  EXPECT_EQ(rowsText(), "0Scene 1top 2a 2b 2moved 3c 2d 2routed 3e 1ts 2f");
  // Nothing redundant is left below top, and the result reports whether something changed. top
  // itself is not considered until the call on the Scene, where its DEF name does not save it.
  EXPECT_FALSE(flattenRedundantGroups(top));
  EXPECT_TRUE(flattenRedundantGroups(*currentScene)) << "the Group below the Scene goes too";
  rebuildSceneTreeList();
  EXPECT_EQ(rowsText(), "0Scene 1a 1b 1moved 2c 1d 1routed 2e 1ts 2f");
}

TEST_F(SceneTreeEdits, NewNodesTakeTheirDeclaredDefaults) {
  open("DEF g Group { children DEF a Shape { } }");
  placeNewNodeAtRow(rowNamed("a"), int(NodeTypeId::Transform), Placement::before);
  EXPECT_EQ(rowsText(), "0Scene 1g 2Transform 2a");
  // Placed before a, the new node takes over row 2 and a moves down to row 3.
  auto* transform = static_cast<Transform*>(rowNode(2));
  EXPECT_EQ(transform->scale.value, (Vec3<float>{1, 1, 1}));
  placeNewNodeAtRow(rowNamed("a"), int(NodeTypeId::Group), Placement::replace);
  EXPECT_EQ(rowsText(), "0Scene 1g 2Transform 2Group");
}

}  // namespace
