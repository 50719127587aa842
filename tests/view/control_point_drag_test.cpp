// Dragging selected control points with the transform tool: the lever mode chosen by the held keys,
// the translation of a point drag, the centre column of a self-mirrored patch, the scale gesture, the
// lever stretch and the placement of the levers.

#include "view/control_point_drag.h"

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/grid.h"
#include "nodes/option_tools.h"
#include "tests/model/patch_model.h"
#include "view/hover_state.h"
#include "view/release_snap.h"
#include "view/transform_handles.h"
#include "view/view_camera.h"

namespace {

constexpr int kModellingMode = 0x4;

// A 3 x 3 patch on the integer grid, seen through the identity camera; point 4 (1, 1, 0) selected.
class ControlPointDrag : public ::testing::Test, public PatchModel {
 protected:
  ControlPointDrag() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  void SetUp() override {
    transformCPGrabOffset = {};
    currentScene = new Scene();
    patch = &addPatch("sheet", 3, 3);
    prepare();
    saved = g_transformCP;
    g_transformCP = new TransformCP();
    selectedControlPoints.append(ControlPoint{patch, 4});
    selectedControlPointStarts.append({1, 1, 0});
    activeSelectionIndex = hoveredSelectionIndex = 0;
    dragTarget = patch;
    tool().grabPoint = {1, 1, 0};
  }
  void TearDown() override {
    g_transformCP = saved;
    currentScene.release();
    selectedControlPoints.resize(0);
    selectedControlPointStarts.resize(0);
    resetHoverState();
    activeSelectionIndex = hoveredSelectionIndex = 0;
    transformCPGrabOffset = {};
    mouseViewPosition = {};
    heldKeys().clear();
    resetStaleDragLog();
  }
  static TransformCP& tool() { return *g_transformCP; }

  NurbsPatch* patch = nullptr;
  Ptr<TransformCP> saved;
};

TEST_F(ControlPointDrag, TheHeldKeysAndTheLeverSwitchChooseTheLeverMode) {
  struct Case {
    int handleKind;
    std::vector<int> keys;
    bool neutralSwitch;
    int mode;
  } cases[] = {
      {5, {}, false, 5},                                       // a marker stands for its own mode
      {5, {vkLeftControl}, false, 1},                          // Ctrl on a marker: neutral
      {2, {vkLeftShift, vkLeftControl, vkLeftAlt}, false, 4},  // the three keys on a lever tip
      {2, {vkLeftShift}, false, 7},
      {2, {vkLeftAlt, vkLeftControl}, false, 5},
      {2, {vkLeftAlt}, false, 3},
      {2, {vkLeftControl}, false, 1},
      {2, {}, true, 1},
      {2, {}, false, 2},  // leverRotate is the tool's default switch
  };
  for (const Case& c : cases) {
    heldKeys().clear();
    for (int key : c.keys) heldKeys().press(key);
    tool().handleKind = c.handleKind;
    tool().leverNeutral.value = c.neutralSwitch;
    tool().leverRotate.value = !c.neutralSwitch;
    EXPECT_EQ(leverModeForModifiers(tool()), c.mode)
        << "handle kind " << c.handleKind << ", " << c.keys.size() << " keys";
  }
  tool().leverRotate.value = false;
  heldKeys().clear();
  tool().leverNeutral.value = false;
  EXPECT_EQ(leverModeForModifiers(tool()), 0) << "no switch on: no mode";
}

TEST_F(ControlPointDrag, APointDragMovesTheToolAlongTheEnabledAxesFromTheGrab) {
  tool().yTug.value = false;
  tool().startTranslation = {0, 0, 0.25f};
  translateSelectedPoints(*model, {1.5f, 1.75f, 0});
  EXPECT_EQ(tool().translation.value, (Vec3<float>{0.5f, 0, 0.25f}))
      << "y is switched off, z keeps its start";

  transformCPGrabOffset = {0.25f, 0, 0};
  translateSelectedPoints(*model, {1.5f, 1.75f, 0});
  EXPECT_EQ(tool().translation.value.x, 0.75f) << "the grab offset is added to the mouse";
}

TEST_F(ControlPointDrag, TheCentreColumnOfASelfMirroredPatchStaysOnThePlane) {
  currentScene->mode.value = kModellingMode;
  patch->mirror.value = true;
  translateSelectedPoints(*model, {1.5f, 1.5f, 0});
  EXPECT_EQ(tool().translation.value, (Vec3<float>{-1, 0.5f, 0})) << "x pinned at 0 (grabbed at x 1)";

  selectedControlPoints.data[0].index = 5;  // the right-hand column
  translateSelectedPoints(*model, {1.5f, 1.5f, 0});
  EXPECT_EQ(tool().translation.value.x, 0.5f) << "a point off the centre column moves freely";
}

TEST_F(ControlPointDrag, AStaleActivePointEndsTheStepAndKeepsTheTool) {
  currentScene->mode.value = kModellingMode;
  activeSelectionIndex = 3;
  tool().translation.value = {0.5f, 0, 0};
  translateSelectedPoints(*model, {2, 2, 0});
  EXPECT_EQ(tool().translation.value, (Vec3<float>{0.5f, 0, 0}));
}


// With one active point the drag writes that point and its mirror twin, and only a patch that is
// mirrored has a twin: the far end of an unmirrored patch's row keeps its place.
TEST_F(ControlPointDrag, TheActivePointMovesItsTwinOnlyOnAMirroredPatch) {
  currentScene->mode.value = kModellingMode | 0x4000;  // single active point
  selectedControlPoints.data[0].index = 3;              // (0, 1, 0), the row's left end
  selectedControlPointStarts.data[0] = {0, 1, 0};
  tool().grabPoint = {0, 1, 0};
  const struct {
    bool mirror;
    Vec3<float> farEnd;
  } cases[] = {{false, {2, 1, 0}}, {true, {-0.5f, 1.25f, 0}}};
  for (const auto& c : cases) {
    patch->mirror.value = c.mirror;
    patch->setControlPoint(5, 2, 1, 0);
    translateSelectedPoints(*model, {0.5f, 1.25f, 0});
    EXPECT_EQ(patch->point.value[3u], (Vec3<float>{0.5f, 1.25f, 0})) << "mirror " << c.mirror;
    EXPECT_EQ(patch->point.value[5u], c.farEnd) << "mirror " << c.mirror;
  }
}
TEST_F(ControlPointDrag, TheScaleGestureKeepsAnAxisWhoseStartLiesOnThePivot) {
  heldKeys().press(vkLeftShift);
  heldKeys().press(vkLeftControl);
  heldKeys().press(vkLeftAlt);
  tool().pivotPoint.value = {0, 0, 0};
  dragSelectedControlPoints(*model, {2, 3, 0});
  EXPECT_EQ(tool().scale.value, (Vec3<float>{2, 3, 1}));
}

TEST_F(ControlPointDrag, TheStretchModeScalesOnlyYByTheLeverLengthRatio) {
  tool().pivotPoint.value = {0, 0, 0};
  tool().committedLeverPoint = {0, 0.5f, 0};
  mouseViewPosition = {0, 1.5f, 0};
  stretchLever(tool(), *model, true, false, false);
  EXPECT_EQ(tool().scale.value, (Vec3<float>{1, 3, 1}));

  mouseViewPosition = {0, -1, 0};
  stretchLever(tool(), *model, true, false, false);
  EXPECT_EQ(tool().scale.value.y, 0) << "a lever pulled through the pivot gives no scale";
}

TEST_F(ControlPointDrag, LeversArePlacedOnlyWhenEnoughPointsAreSelected) {
  tool().pivotPoint.value = {1, 1, 0};
  tool().leverTips.data[0] = {9, 9, 9};
  placeTransformCPHandles(tool());
  EXPECT_EQ(tool().leverTips[0u], (Vec3<float>{9, 9, 9})) << "one point, levers from three";

  tool().leverSelection.value = 1;
  tool().leverAngle.value = 1;
  placeTransformCPHandles(tool());
  EXPECT_EQ(tool().leverTips[0u], (Vec3<float>{1.5f, 1, 0}));
  EXPECT_EQ(tool().leverTips[1u], (Vec3<float>{1, 1.5f, 0}));
  EXPECT_EQ(tool().leverAngle.value, 0);
}

// The release moves the mouse onto the grid position nearest the grabbed point while the grid's
// snap is on (the aid's drag then takes the points there), and leaves everything while it is off.
TEST_F(ControlPointDrag, TheReleaseSnapsTheGrabbedPointToTheGridOnlyWhileSnapIsOn) {
  const Ptr<Grid> savedGrid = g_grid;
  g_grid = new Grid();
  g_grid->subSquares.value = 2;  // a step of 0.5
  tool().startTranslation = {0, 0, 0};
  tool().translation.value = {0.3f, -0.2f, 0};  // the grabbed point (1, 1, 0) now at (1.3, 0.8, 0)
  const Vec3<float> savedMouse = mouseViewPosition;
  mouseViewPosition = {9, 9, 9};

  Vec3<float> dragPoint = mouseViewPosition;
  g_grid->snap.value = false;
  EXPECT_TRUE(snapControlPointOnRelease(*patch, dragPoint));
  EXPECT_EQ(mouseViewPosition, (Vec3<float>{9, 9, 9}));
  EXPECT_EQ(dragPoint, (Vec3<float>{9, 9, 9}));

  g_grid->snap.value = true;
  EXPECT_TRUE(snapControlPointOnRelease(*patch, dragPoint));
  EXPECT_NEAR(mouseViewPosition.x, 1.5f, 1e-5f);
  EXPECT_NEAR(mouseViewPosition.y, 1.0f, 1e-5f);
  EXPECT_EQ(dragPoint, mouseViewPosition) << "the release's drag point follows the snap";
  EXPECT_NEAR(mouseViewPosition.z, 0.0f, 1e-5f);
  g_grid = savedGrid;
  mouseViewPosition = savedMouse;
}

}  // namespace
