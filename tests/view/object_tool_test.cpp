// The object transform tool of select-object mode: its start from the selection, its restart after
// a step, and the press on a picked model.

#include "view/object_tool.h"

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "view/hover_state.h"
#include "view/triangle_pick.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"

namespace {

constexpr float kQuarterTurn = 1.57079633f;

// The tool works on global selection, hover and drag state, so TearDown clears what a test leaves
// behind; otherwise the next test would start with its objects still selected.
class ObjectTool : public ::testing::Test {
 protected:
  ObjectTool() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  void SetUp() override { currentScene = new Scene(); }
  void TearDown() override {
    selectedObjects.resize(0);
    selectedControlPointStarts.resize(0);
    resetHoverState();
    pickedNode = nullptr;
    editDragActive = false;
    setViewCursorVisible(true);
    mouseViewPosition = {};
    currentScene.release();
  }
  Quiltex* modelAtX(float x) {
    Ptr<Quiltex> model = new Quiltex();
    model->translation.value = {x, 0, 0};
    // The selection's Ptr keeps the model alive once the local one is gone, so the returned
    // pointer can be relied on only while the model stays selected.
    selectedObjects.append(Ptr<Node>(model.get()));
    return model.get();
  }

  TransformObj tool;
};

TEST_F(ObjectTool, ThePivotStartsAtTheMeanTranslationAndOtherObjectsCountInTheDivisor) {
  modelAtX(1);
  modelAtX(3);
  initTransformObjFromSelection(tool);
  EXPECT_EQ(tool.pivotPoint.value, (Vec3<float>{2, 0, 0}));
  // The starts follow the selection order: entry 1 is the translation of the second model.
  EXPECT_EQ(selectedControlPointStarts[1u], (Vec3<float>{3, 0, 0}));

  selectedObjects.resize(0);
  modelAtX(2);
  selectedObjects.append(Ptr<Node>(new Transform()));
  initTransformObjFromSelection(tool);
  // The Transform adds nothing to the sum but is counted: (2 + 0) / 2 = 1.
  EXPECT_EQ(tool.pivotPoint.value, (Vec3<float>{1, 0, 0}));

  selectedObjects.resize(0);
  // Values away from the defaults, so that the checks below can tell a reset from fields left
  // untouched.
  tool.rotation.value = {0, 1, 0, 1};
  tool.translation.value = {1, 1, 1};
  initTransformObjFromSelection(tool);
  EXPECT_EQ(tool.pivotPoint.value, (Vec3<float>{0, 0, 0})) << "nothing selected still resets";
  EXPECT_EQ(tool.rotation.value, Rotation{});
  EXPECT_EQ(tool.translation.value, (Vec3<float>{0, 0, 0}));
}

TEST_F(ObjectTool, ARestartFoldsTheStepIntoThePivot) {
  Quiltex* model = modelAtX(1);
  initTransformObjFromSelection(tool);
  tool.translation.value = {1, 0, 0};
  tool.scale.value = {2, 2, 2};
  // The model is moved by hand as the step would have moved it, so the old pivot 1 plus the step 1
  // and the model's new place both give 2.
  model->translation.value = {2, 0, 0};
  restartTransformObj(tool);
  EXPECT_EQ(tool.pivotPoint.value, (Vec3<float>{2, 0, 0}));
  EXPECT_EQ(tool.translation.value, (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(tool.scale.value, (Vec3<float>{1, 1, 1}));
  EXPECT_EQ(selectedControlPointStarts[0u], (Vec3<float>{2, 0, 0}));
  EXPECT_EQ(model->savedTranslation, (Vec3<float>{2, 0, 0})) << "the first model keeps its transform";
}

TEST_F(ObjectTool, APressOnAPickedModelLeavesItTheOneSelectedObject) {
  // Two models are selected beforehand, so a count of 1 after the press shows that the selection
  // was replaced and not extended.
  modelAtX(5);
  modelAtX(6);
  Ptr<Quiltex> picked = new Quiltex();
  dragTarget = picked.get();
  tool.grabMode = 4;
  pickedPoint = {0.5f, 0, 0};
  clickSelectObject(tool);
  ASSERT_EQ(selectedObjects.count, 1);
  EXPECT_EQ(selectedObjects[0u].get(), picked.get());
  EXPECT_EQ(selectedControlPointStarts.count, 1);
  EXPECT_EQ(pickedNode, picked.get());
  EXPECT_TRUE(editDragActive);

  dragTarget = Ptr<Node>(new Transform());
  // The first press left the flag on; without clearing it the last check could not tell whether
  // this press started a drag.
  editDragActive = false;
  clickSelectObject(tool);
  EXPECT_FALSE(editDragActive) << "a hover target that is not a model starts nothing";
}

void expectNearPoint(const Vec3<float>& got, const Vec3<float>& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// One model at (1, 0, 0): the pivot stands on it with the handles at (1.5, 0, 0) and (1, 0.5, 0) (the
// view is the world here). A handle dragged round the pivot turns the objects about the view axis by
// the angle it swept and the other handle with it; dragged straight out it only grows its lever.
// The grabbed pivot follows the pointer from where the object was grabbed.
TEST_F(ObjectTool, AHandleDragTurnsTheObjectsAndAPivotDragMovesThePivot) {
  modelAtX(1);
  initTransformObjFromSelection(tool);
  expectNearPoint(tool.handlePoints[0u], {1.5f, 0, 0}, "handle 0 at the start");
  expectNearPoint(tool.handlePoints[1u], {1, 0.5f, 0}, "handle 1 at the start");
  tool.grabMode = 2;
  tool.pointIndex = 0;
  // The start of the drag is set once for all rows. Their angles are measured from it and not from
  // the previous row, so the straight-out row after the half turn expects 0.
  tool.dragPoint = tool.handlePoints[0u];
  tool.dragRotation = Rotation{};
  const struct {
    const char* what;
    Vec3<float> to;
    float angle;
    Vec3<float> other;
  } turns[] = {
      {"a quarter turn", {1, 0.5f, 0}, kQuarterTurn, {0.5f, 0, 0}},
      {"a half turn", {0.5f, 0, 0}, 2 * kQuarterTurn, {1, -0.5f, 0}},
      {"straight out: the length only", {2, 0, 0}, 0, {1, 0.5f, 0}},
  };
  for (const auto& t : turns) {
    dragObjectHandle(tool, t.to);
    const Rotation& r = tool.rotation.value;
    // The product is the signed turn about z: it is the same for an angle about +z and its
    // negative about -z, and a zero angle passes whatever the axis.
    EXPECT_NEAR(r.angle * r.z, t.angle, 1e-5f) << t.what;
    expectNearPoint(tool.handlePoints[0u], t.to, t.what);
    expectNearPoint(tool.handlePoints[1u], t.other, t.what);
  }
  // The last row left handle 0 at x = 2, one unit from the pivot at x = 1, where the lever began
  // at 0.5.
  EXPECT_NEAR(tool.leverLengths[0u], 1, 1e-5f) << "the lever grew to the pointer";

  // Starting afresh brings the pivot back to the model and the levers back to 0.5, which the
  // handle check below relies on.
  initTransformObjFromSelection(tool);
  tool.grabMode = 3;
  tool.startPivot = tool.pivotPoint.value;
  hoveredSelectionIndex = 0;
  // The object was grabbed at (1, 0, 0), so the pointer has moved by (0.5, 0.5, 0); the same shift
  // takes handle 1 from (1, 0.5, 0) to (1.5, 1, 0).
  dragObjectHandle(tool, {1.5f, 0.5f, 0});
  expectNearPoint(tool.pivotPoint.value, {1.5f, 0.5f, 0}, "the pivot follows the grabbed object");
  expectNearPoint(tool.handlePoints[1u], {1.5f, 1, 0}, "the handles go with it");
}

}  // namespace
