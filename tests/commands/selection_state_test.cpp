/*
 * Checks the helpers commands share for refusing, for clearing selections and armed tools, for the
 * selection rectangle, and for finding the part or model to work on. They act on program-wide
 * state, so the fixture supplies an empty scene, an empty row list and a sink that records
 * messages. Tests about the scene tree lay out its rows by hand, parents before children because a
 * child stores its parent's row number, and then choose a row through selLine.
 */
#include "commands/selection_state.h"

#include <gtest/gtest.h>

#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/paint_modes.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "platform/message_box.h"
#include "ui/drag.h"
#include "ui/scene_tree_list.h"

namespace {

class SelectionState : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    saved_ = currentScene;
    currentScene = new Scene();
    // Messages are collected in the fixture, where a test can read them back.
    previousSink_ = setMessageSink(&messages);
    sceneTreeRows.resize(0);
    editedArt = Ptr<Node>();
    editedBuild = Ptr<Node>();
  }
  void TearDown() override {
    // The sink is a member of this fixture and dies with it, so the previous one must be back in
    // place before then.
    setMessageSink(previousSink_);
    sceneTreeRows.resize(0);
    editedArt = Ptr<Node>();
    // Tests raise these flags and leave them up; a raised flag would make later clears keep
    // entries.
    accumulateSelection = keepTriangleSelection = false;
    currentScene = saved_;
  }

  // Appends a row for the node under the parent row, one level deeper.
  int addRow(Node* node, int parentRow, int depth) {
    SceneTreeListItem item;
    item.node = node;
    item.parentRow = parentRow;
    item.depth = depth;
    sceneTreeRows.append(item);
    return sceneTreeRows.count - 1;
  }

  RecordingMessageSink messages;
  Ptr<Scene> saved_;
  MessageSink* previousSink_ = nullptr;
};

TEST_F(SelectionState, RefusalsShowTheirTextsWithTheProgramsCaption) {
  struct Case {
    void (*refuse)();
    const char* text;
  };
  const Case cases[] = {
      {msgPartMustBeSelected, "A Part node must be selected for this command"},
      {msgWhitePartMustBeSelected, "A *white* Part node must be selected for this command"},
      {msgImmediatePartMustBeSelected, "An immediate *blue* Part node must be selected for this command"},
      {msgPartMustBeCopied, "A Part node must be copied (Ctrl+C or R) for this command"},
      {msgPartOrToolNodeMustBeSelected,
       "A Part, TransferOwnership, TransferBCyl or CenterJoint node must be selected for this command"},
      {msgCenterJointWithoutPart, "The CenterJoint you have selected does not reference a part node"},
      {msgPartOrModelMustBeSelected, "A Part node or a Quiltex node must be selected for this command"},
  };
  for (const Case& c : cases) c.refuse();
  // The messages are matched to the cases by position, so a wrong number of them has to stop the
  // test before the loop indexes them.
  ASSERT_EQ(messages.requests().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(messages.requests()[i].text, cases[i].text);
    EXPECT_EQ(messages.requests()[i].caption, "message from Ormund's code");
    EXPECT_EQ(messages.requests()[i].style, uint32_t(messageOk | messageIconInformation));
  }
}

TEST_F(SelectionState, ClearingTheControlPointSelectionKeepsWhatTheFlagsKeep) {
  Ptr<Part> part = new Part();
  // Empties each list before adding its one entry, so the state is the same whatever the previous
  // clear kept. The two keep flags are left alone.
  auto fill = [&] {
    selectedControlPoints.resize(0);
    selectedControlPoints.append(ControlPoint{part.get(), 3});
    selectedVertices.resize(0);
    selectedVertices.append(S_VertexIndex{part.get(), 1, 0});
    selectedTriangles.resize(0);
    selectedTriangles.append(S_VertexIndex{part.get(), 2, 0});
    selectedCagePoints.resize(0);
    selectedCagePoints.append(7);
    selectedControlPointStarts.resize(0);
    selectedControlPointStarts.append(Vec3<float>{1, 2, 3});
    showSelectionHighlight = true;
    currentControlPoint = 1;
  };
  fill();
  clearControlPointSelection();
  // No count can be negative, so a sum of 0 means that all four lists are empty.
  EXPECT_EQ(selectedControlPoints.count + selectedVertices.count + selectedTriangles.count +
                selectedCagePoints.count,
            0);

  fill();
  // This flag spares the triangles alone; the vertices filled beside them still go.
  keepTriangleSelection = true;
  clearControlPointSelection();
  EXPECT_EQ(selectedTriangles.count, 1);
  EXPECT_EQ(selectedVertices.count, 0);

  fill();
  // keepTriangleSelection is still up from the step before, so the triangles say nothing about
  // this flag and are not checked here.
  accumulateSelection = true;
  clearControlPointSelection();
  EXPECT_EQ(selectedControlPoints.count, 1);
  EXPECT_EQ(selectedVertices.count, 1);
  EXPECT_EQ(selectedCagePoints.count, 1);
  // The highlight and the start positions always go.
  EXPECT_EQ(selectedControlPointStarts.count, 0);
  EXPECT_FALSE(showSelectionHighlight);
  EXPECT_EQ(currentControlPoint, 0);
  // The clear above was told to keep these lists and TearDown does not empty them, so the entries,
  // which point to this test's part, are removed by hand.
  selectedControlPoints.resize(0);
  selectedVertices.resize(0);
  selectedTriangles.resize(0);
  selectedCagePoints.resize(0);
}

// Only there to give g_currentDrag something to point to; its movement does nothing.
struct StillDrag : Drag {
  void moveTo(int, int) override {}
};

TEST_F(SelectionState, ClearingTheEditStateSaysWhetherAToolWasArmed) {
  StillDrag drag;
  // The drag is a local object, so clearEditState may forget the pointer but must not delete what
  // it points to.
  g_currentDrag = &drag;
  dragTarget = new Part();
  g_rubberBand.selectArmed = g_rubberBand.inProgress = true;
  // A drag, a drag target and an active rubber band are all cleared, yet the answer is false: only
  // an armed tool counts.
  EXPECT_FALSE(clearEditState());
  EXPECT_EQ(g_currentDrag, nullptr);
  EXPECT_FALSE(dragTarget);
  EXPECT_FALSE(g_rubberBand.selectArmed || g_rubberBand.inProgress);

  armedTools.addBoneArmed = 1;
  armedTools.addBoneSecond = true;
  EXPECT_TRUE(clearEditState());
  EXPECT_EQ(armedTools.addBoneArmed, 0);
  EXPECT_FALSE(armedTools.addBoneSecond);
  // The call before disarmed the tool, so a second one finds nothing to report.
  EXPECT_FALSE(clearEditState());
}

TEST_F(SelectionState, TheRectangleIsNormalisedAndItsEdgesAreOutside) {
  // Drawn from bottom right to top left.
  selectionRectangle = {1, -1, 0, -1, 1, 0};
  // Without perspective the corners are only sorted: x from 1 and -1 to -1 and 1, y so that y0 is
  // the upper edge.
  normalizeSelectionRectangle(false);
  EXPECT_EQ(selectionRectangle.x0, -1);
  EXPECT_EQ(selectionRectangle.y0, 1);
  EXPECT_TRUE(isViewPointInSelectionRectangle(0, 0));
  // The comparison is strict: 0.99 is inside, while the points below at exactly 1 or -1 are not.
  EXPECT_TRUE(isViewPointInSelectionRectangle(0.99f, -0.99f));
  for (auto [x, y] : {std::pair{1.f, 0.f}, {-1.f, 0.f}, {0.f, 1.f}, {0.f, -1.f}, {2.f, 0.f}})
    EXPECT_FALSE(isViewPointInSelectionRectangle(x, y)) << x << " " << y;

  // In perspective each corner is divided by its distance from the eye (3 - z).
  selectionRectangle = {-1, 2, 1, 4, -2, -1};
  // The first corner (-1, 2) has z 1 and is divided by 2, giving (-0.5, 1). The second, (4, -2),
  // has z -1 and is divided by 4, giving (1, -0.5). They are then already in order.
  normalizeSelectionRectangle(true);
  EXPECT_FLOAT_EQ(selectionRectangle.x0, -0.5f);
  EXPECT_FLOAT_EQ(selectionRectangle.y0, 1);
  EXPECT_FLOAT_EQ(selectionRectangle.x1, 1);
  EXPECT_FLOAT_EQ(selectionRectangle.y1, -0.5f);
}

TEST_F(SelectionState, MeshEditingForgetsADeletedPartAndTakesTheModelsFirst) {
  Ptr<Quiltex> model = new Quiltex();
  Ptr<Part> first = new Part(), second = new Part(), deleted = new Part();
  // The parts are tied to the model by hand in both directions: their model pointer here and the
  // model's flatParts below.
  first->model = second->model = model.get();
  model->flatParts.append(first.get());
  model->flatParts.append(second.get());
  // Rows become 0 scene, 1 model, 2 first part, 3 second part.
  addRow(new Scene(), 0, 0);
  const int modelRow = addRow(model.get(), 0, 1);
  const int firstRow = addRow(first.get(), modelRow, 2);
  const int secondRow = addRow(second.get(), modelRow, 2);
  currentScene->selLine.value = secondRow;

  // The selected part becomes the edited one.
  selectArtForMeshEditing();
  EXPECT_EQ(editedArt.get(), second.get());
  EXPECT_EQ(currentScene->selLine.value, secondRow);

  // A remembered part no longer in the tree is forgotten; the target model's first part is chosen.
  editedArt = deleted.get();
  currentScene->selLine.value = modelRow;
  selectArtForMeshEditing();
  EXPECT_EQ(editedArt.get(), first.get());
  EXPECT_EQ(currentScene->selLine.value, firstRow);
}

// The search climbs through parentRow: from row 3 to the part in row 2 and on to the model in row
// 1.
TEST_F(SelectionState, TheTargetModelEnclosesTheSelectedRow) {
  Ptr<Quiltex> model = new Quiltex();
  addRow(new Scene(), 0, 0);
  const int modelRow = addRow(model.get(), 0, 1);
  const int partRow = addRow(new Part(), modelRow, 2);
  const int childRow = addRow(new Part(), partRow, 3);
  currentScene->selLine.value = childRow;
  EXPECT_EQ(selectedTargetModel(), model.get());
  // The scene's row names itself as parent, so the climb has to end there, with null because no
  // model was met.
  currentScene->selLine.value = 0;
  EXPECT_EQ(selectedTargetModel(), nullptr);
}

}  // namespace
