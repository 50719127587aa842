// The 3D view's drag cycle driven through the shell's input: the dead zone of an undecided drag, the
// zoom, radius and pan drags, the frame's step, the handle drags a press starts and the release that
// snaps and clears.

#include "app/drag_cycle.h"

#include <cmath>

#include "aids/handle_drag.h"
#include "aids/visual_aids.h"
#include "anim/anim.h"
#include "anim/nik_interpolator.h"
#include "builds/color_sweep.h"
#include "builds/nurbs_lathe.h"
#include "builds/ring_build.h"
#include "core/editor_hooks.h"
#include "core/field_by_name.h"
#include "core/global_lists.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "effects/tugs.h"
#include "nodes/deformers.h"
#include "nodes/grid.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "tests/app/shell_input.h"
#include "tests/core/vector_checks.h"
#include "view/edit_drag_state.h"
#include "view/handle_grabs.h"
#include "view/hover_state.h"
#include "view/tool_seams.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

using Kind = WindowEventKind;

class DragCycle : public ShellInput {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    endDragReset(mouseViewPosition);  // from no drag and no held key, whatever an earlier test left
    heldKeys().clear();
    currentScene->mode.value = 0x1;  // home: a plain press pans
    // The device's matrices as before any frame (a test that drew frames leaves its own).
    g_projectionMatrix = DeviceMatrix{};
    g_viewMatrix = DeviceMatrix{};
    savedHooks = g_editorHooks;
    installVisualAids();
    g_editorHooks.dragFrameStep = [] { dragMouseMove(pointerNow()); };
  }
  void TearDown() override {
    endDragReset(mouseViewPosition);
    g_editorHooks = savedHooks;
    heldKeys().clear();
    mouseViewPosition = {};
    sceneTreeRows.releaseStorage();
    sceneTreeRows.resize(0);
    ShellInput::TearDown();
  }
  static void press(int x, int y) { mouse(Kind::buttonDown, x, y); }
  static void moveTo(int x, int y) { mouse(Kind::mouseMove, x, y); }
  static void release(int x, int y) { mouse(Kind::buttonUp, x, y); }
  static bool anyDragFlag() {
    return navigationDragRunning() || editDragActive || handleDragMoved || tangentDragMode != 0 ||
           g_viewDrag.rubberBandRunning || g_viewDrag.pointerMovedSincePress || g_viewDrag.partDragRunning || g_viewCaptured;
  }
  // The node becomes the one selected row of the scene tree.
  static void selectRow(Node* node) {
    SceneTreeListItem row;
    row.node = node;
    sceneTreeRows.append(row);
    selectSceneTreeRowOf(node);
  }
  EditorHooks savedHooks;
};

// An Alt press waits until the pointer leaves its dead zone, then turns the view for a mainly
// sideways first movement and zooms for a mainly vertical one.
TEST_F(DragCycle, AnUndecidedDragChoosesTurnOrZoomByItsFirstMovement) {
  struct Case {
    int dx, dy;
    bool turn, zoom;
  };
  const Case cases[] = {{2, 0, false, false},
                        {-2, 0, false, false},
                        {0, 2, false, false},
                        {5, 3, true, false},
                        {3, 5, false, true}};
  for (const Case& c : cases) {
    heldKeys().press(vkLeftAlt);
    press(300, 200);
    heldKeys().clear();
    ASSERT_TRUE(g_altDragPending);
    moveTo(300 + c.dx, 200 + c.dy);
    EXPECT_EQ(g_altDragPending, !c.turn && !c.zoom) << c.dx << " " << c.dy;
    EXPECT_EQ(g_ctrlRightDrag, c.turn);
    EXPECT_EQ(g_viewZoomDrag, c.zoom);
    release(300 + c.dx, 200 + c.dy);
    EXPECT_FALSE(anyDragFlag());
  }
}

TEST_F(DragCycle, AZoomDragMultipliesDownwardsAndDividesUpwards) {
  heldKeys().press(vkLeftAlt);
  press(300, 200);
  moveTo(300, 210);
  ASSERT_TRUE(g_viewZoomDrag);
  moveTo(300, 300);
  EXPECT_NEAR(currentScene->viewScale.x, 1.2f, 1e-5f);
  moveTo(300, 100);
  EXPECT_NEAR(currentScene->viewScale.x, 1 / 1.2f, 1e-5f);
  release(300, 100);
  EXPECT_FALSE(anyDragFlag());
}

// The frame runs the step of a held drag by itself, once per pointer position.
TEST_F(DragCycle, TheFrameStepsTheDragWhenThePointerMovedWithoutAMoveEvent) {
  heldKeys().press(vkLeftAlt);
  press(300, 200);
  moveTo(300, 210);
  g_moveX = 300;
  g_moveY = 300;
  g_mouseX = 300;
  g_mouseY = 300;
  runDragFrameStep();
  EXPECT_NEAR(currentScene->viewScale.x, 1.2f, 1e-5f);
  currentScene->viewScale = {1, 1, 1};
  runDragFrameStep();
  EXPECT_EQ(currentScene->viewScale.x, 1) << "the pointer has not moved since the last step";
  release(300, 300);
}

TEST_F(DragCycle, ARadiusDragThroughZeroKeepsTheRadiusPositive) {
  currentScene->mode.value = 0x4;
  auto* radius = typedField<float, Single>(radialTugTool(), "radius");
  ASSERT_TRUE(radius);
  radius->value = 0.2f;
  heldKeys().press('Z');
  heldKeys().press(vkLeftShift);
  press(300, 200);
  heldKeys().clear();
  ASSERT_TRUE(g_toolRadiusDrag);
  moveTo(300, 250);
  EXPECT_NEAR(radius->value, 0.1f, 1e-5f);
  moveTo(300, 350);
  EXPECT_NEAR(radius->value, 0.1f, 1e-5f) << "|0.2 - 0.3|";
  EXPECT_TRUE(handleDragMoved);
  release(300, 350);
  EXPECT_FALSE(anyDragFlag());
  radius->value = 0.2f;
}

// The pan moves the view centre in the view plane by the pointer's move over the zoom.
TEST_F(DragCycle, APanMovesTheCentreByThePointerOverTheZoomAndKeepsItsDepth) {
  for (float zoom : {1.0f, 2.0f}) {
    currentScene->viewScale = {zoom, zoom, zoom};
    currentScene->viewCenter = {0, 0, 0.5f};
    press(300, 200);
    ASSERT_TRUE(g_middleDrag);
    const Vec3<float> from = screenToViewPlane(300, 200), to = screenToViewPlane(360, 200);
    moveTo(360, 200);
    EXPECT_NEAR(currentScene->viewCenter.x, (to.x - from.x) / zoom, 1e-5f) << zoom;
    EXPECT_EQ(currentScene->viewCenter.z, 0.5f);
    release(360, 200);
    EXPECT_FALSE(anyDragFlag());
  }
}

// Seen from the side (a quarter turn about y) the screen's x runs along the world's z: a pan to the
// right moves the view centre along z, by the pointer's move turned back and over the zoom.
TEST_F(DragCycle, APanOfATurnedViewMovesTheCentreAlongTheScreenInTheWorld) {
  currentScene->viewScale = {2, 2, 2};
  currentScene->viewOrientation = Rotation{0, 1, 0, 1.57079633f};
  currentScene->viewCenter = {0, 0, 0};
  press(300, 200);
  ASSERT_TRUE(g_middleDrag);
  const Vec3<float> from = screenToViewPlane(300, 200), to = screenToViewPlane(360, 200);
  moveTo(360, 200);
  const Vec3<float> expected =
      currentScene->viewOrientation.inverse().rotateVector({(to.x - from.x) / 2, 0, 0});
  EXPECT_NEAR(currentScene->viewCenter.x, expected.x, 1e-5f);
  EXPECT_NEAR(currentScene->viewCenter.y, 0, 1e-5f);
  EXPECT_NEAR(currentScene->viewCenter.z, expected.z, 1e-5f);
  EXPECT_GT(std::fabs(expected.z), 0.01f) << "the move lies along z";
  release(360, 200);
  currentScene->viewOrientation = Rotation{};
}

TEST_F(DragCycle, EveryReleaseClearsTheDragFlagsEvenWithNothingDragged) {
  handleDragMoved = true;
  tangentDragMode = 1;
  g_viewDrag.rubberBandRunning = true;
  releaseLeftDrag(pointerNow());
  EXPECT_FALSE(anyDragFlag());
  g_rightDrag = g_toolRadiusDrag = g_viewCaptured = true;
  releaseViewDrag();
  EXPECT_FALSE(anyDragFlag());

  mouse(Kind::buttonDown, 300, 200, MouseButton::right);
  ASSERT_TRUE(g_rightDrag);
  moveTo(340, 230);
  mouse(Kind::buttonUp, 340, 230, MouseButton::right);
  EXPECT_FALSE(anyDragFlag());
}

// A ring build's +x handle under the pointer: the press grabs it, the moves stretch the ring, the
// release ends the drag.
TEST_F(DragCycle, APressedRingHandleFollowsTheMovesUntilTheRelease) {
  currentScene->mode.value = 0x4;
  perspectiveView = 0;
  Ptr<RingBuild> ring = new RingBuild();
  const Vec3<float> at = screenToViewPlane(400, 240);
  ring->scaleX.value = M_<Vec2<float>>{{0.25f, 0.25f}};
  ring->scaleZ.value = M_<Vec2<float>>{{0.25f, 0.25f}};
  ring->location.value = M_<Vec3<float>>{{at.x - 0.25f, at.y, 0}};
  ring->orientation.value = M_<Rotation>{Rotation{}};
  ring->dragOrientation.value = false;
  selectRow(ring.get());
  moveTo(400, 240);
  press(400, 240);
  ASSERT_TRUE(editDragActive);
  EXPECT_EQ(grabbedRingBuildHandle, 3);
  moveTo(402, 240);
  moveTo(440, 240);
  const Vec3<float> to = screenToViewPlane(440, 240);
  EXPECT_NEAR(ring->scaleX.value[0u].y, to.x - (at.x - 0.25f), 1e-4f);
  EXPECT_EQ(ring->scaleX.value[0u].x, 0.25f);
  release(440, 240);
  EXPECT_FALSE(anyDragFlag());
}

// The selected sine tug's distance handle sits 8 distances up the tug's frame: the press takes it
// and the move sets the distance from the pointer's reach.
TEST_F(DragCycle, APressedSineTugHandleSetsTheDistance) {
  currentScene->mode.value = 0x4;
  perspectiveView = 0;
  Ptr<SineTug> tug = new SineTug();
  const Vec3<float> at = screenToViewPlane(400, 240);
  tug->location.value = M_<Vec3<float>>{{at.x, at.y - 0.4f, 0}};
  tug->orientation.value = M_<Rotation>{Rotation{}};
  tug->distance.value = M_<float>{0.05f};
  tug->radius.value = M_<float>{1};
  selectRow(tug.get());
  moveTo(300, 100);
  press(300, 100);
  EXPECT_FALSE(editDragActive) << "away from the handle: nothing taken";
  release(300, 100);
  moveTo(400, 240);
  press(400, 240);
  ASSERT_TRUE(editDragActive);
  moveTo(400, 216);
  const Vec3<float> to = screenToViewPlane(400, 216);
  EXPECT_NEAR(tug->distance.value[0u], (to.y - (at.y - 0.4f)) / 8, 1e-4f);
  release(400, 216);
  EXPECT_FALSE(anyDragFlag());
}

// A colour sweep's handles are its start and the end of each band up its y axis: pressing the end
// of the first band and moving sets that band's distance.
TEST_F(DragCycle, APressedColourSweepBandEndSetsItsDistance) {
  currentScene->mode.value = 0x4;
  perspectiveView = 0;
  Ptr<ColorSweep> sweep = new ColorSweep();
  const Vec3<float> at = screenToViewPlane(400, 240);
  sweep->location.set({at.x, at.y - 0.25f, 0});
  sweep->distance.value = M_<float>{0.25f};
  selectRow(sweep.get());
  moveTo(400, 240);
  press(400, 240);
  ASSERT_TRUE(editDragActive);
  EXPECT_EQ((*sweep->fieldInts())[0], 1) << "the first band's end";
  moveTo(400, 216);
  EXPECT_NEAR(sweep->distance.value[0u], screenToViewPlane(400, 216).y - (at.y - 0.25f), 1e-4f);
  release(400, 216);
}

// The selected NURBS lathe's profile point under the pointer: the hover finds it, the press puts the
// mouse on it and the moves carry it.
TEST_F(DragCycle, APressedNurbsLatheProfilePointFollowsTheMoves) {
  currentScene->mode.value = 0x4;
  perspectiveView = 0;
  Ptr<NurbsLathe> lathe = new NurbsLathe();
  lathe->update();
  const int k = lathe->designPoint.value.count - 2;
  ASSERT_GT(k, 1);
  const Vec3<float> at = screenToViewPlane(400, 240);
  const Vec2<float> p = lathe->designPoint.value[unsigned(k)];
  lathe->translation.value = {at.x - p.x, at.y - p.y, 0};
  lathe->update();
  selectRow(lathe.get());
  moveTo(400, 240);
  EXPECT_TRUE(pointUnderMouse);
  press(400, 240);
  ASSERT_TRUE(editDragActive);
  EXPECT_EQ((*lathe->fieldInts())[0], k);
  moveTo(424, 240);
  const Vec3<float> to = screenToViewPlane(424, 240);
  const float w = lathe->weight.value[unsigned(k)];
  EXPECT_NEAR(lathe->point.value[unsigned(k)].x, w * (to.x - lathe->translation.value.x), 1e-4f);
  EXPECT_NEAR(lathe->point.value[unsigned(k)].y, w * p.y, 1e-4f);
  heldKeys().press(vkReturn);  // no grid snap at the release
  release(424, 240);
  EXPECT_FALSE(anyDragFlag());
}

// A Ctrl press beside the selected CCLathe's handles appends a vertex where it was pressed.
TEST_F(DragCycle, ACtrlPressBesideACCLatheAppendsAVertexThere) {
  currentScene->mode.value = 0x4;
  perspectiveView = 0;
  Ptr<CCLathe> lathe = new CCLathe();
  lathe->curve.value = M_<float>{-1.5707964f, 1.5707964f};
  lathe->distance.value = M_<float>{1.5707964f};
  selectRow(lathe.get());
  moveTo(560, 80);
  const Vec3<float> at = mouseViewPosition;  // where the view placed the pointer
  heldKeys().press(vkLeftControl);
  press(560, 80);
  heldKeys().clear();
  release(560, 80);
  ASSERT_EQ(lathe->curve.value.count, 3);
  lathe->rebuildSegments();
  EXPECT_NEAR(lathe->segments[2u].endX, at.x, 1e-4f);
  EXPECT_NEAR(lathe->segments[2u].endY, at.y, 1e-4f);
}

class ReleaseSnaps : public DragCycle {
 protected:
  void SetUp() override {
    DragCycle::SetUp();
    savedGrid = g_grid;
    g_grid = new Grid();
    g_grid->snap.value = true;
    savedTool = g_transformCP;
    g_transformCP = new TransformCP();
  }
  void TearDown() override {
    g_grid = savedGrid;
    g_transformCP = savedTool;
    DragCycle::TearDown();
  }
  Ptr<Grid> savedGrid;
  Ptr<TransformCP> savedTool;
};

// A moved profile point of the selected NURBS lathe goes to the grid at the release, unless Enter
// is held.
TEST_F(ReleaseSnaps, ANurbsLathePointSnapsUnlessEnterIsHeld) {
  Ptr<NurbsLathe> lathe = new NurbsLathe();
  lathe->update();
  ASSERT_GT(lathe->point.value.count, 3);
  selectRow(lathe.get());
  (*lathe->fieldInts())[0] = 3;
  const float w = lathe->weight.value[3u];
  Vec3<float> snapped{0.33f, 0.71f, 0};
  g_grid->snapPoint(snapped);
  ASSERT_NE(snapped.x, 0.33f);
  for (bool enter : {true, false}) {
    lathe->point.value[3u] = {0.33f * w, 0.71f * w};
    heldKeys().clear();
    if (enter) heldKeys().press(vkReturn);
    handleDragMoved = true;
    releaseLeftDrag(pointerNow());
    const Vec2<float> p = lathe->point.value[3u];
    if (enter) {
      EXPECT_NEAR(p.x, 0.33f * w, 1e-6f);
    } else {
      EXPECT_NEAR(p.x, snapped.x * w, 1e-5f);
      EXPECT_NEAR(p.y, snapped.y * w, 1e-5f);
    }
    EXPECT_FALSE(handleDragMoved);
  }
}

TEST_F(ReleaseSnaps, ADraggedPivotIsSnappedAndCommitted) {
  Ptr<NurbsPatch> patch = new NurbsPatch();
  selectRow(patch.get());
  TransformCP& tool = *g_transformCP;
  tool.pivotPoint.value = {0.1f, 0, 0};
  tool.translation.value = {0.33f, 0.02f, 0};
  tool.pivotGrabbed = true;
  Vec3<float> expected{0.43f, 0.02f, 0};
  g_grid->snapPoint(expected);
  g_viewCaptured = true;
  release(300, 200);
  expectNear(tool.pivotPoint.value, expected);
  EXPECT_EQ(tool.translation.value, (Vec3<float>{0, 0, 0}));
}

// A part carrying an IK interpolator: while an animation is shown the release keys the grabbed
// point again at the pointer, on the grid; with no animation shown nothing is keyed.
TEST_F(ReleaseSnaps, APartsIKPointIsKeyedOnTheGridWhileAnAnimationIsShown) {
  static Ptr<Anim> shown;
  shown = new Anim();
  shown->slider.value = 0;
  Ptr<NikInterpolator> track = new NikInterpolator();
  track->key.value = M_<float>{0};
  track->keyValue.value = M_<Vec3<float>>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  track->evaluate(0);
  track->autoEndTwin.value = track->autoStraightShort.value = false;
  (*track->fieldInts())[1u] = 2;  // the long point of the second pair
  Ptr<Part> part = new Part();
  part->nikInterpolator = track.get();
  selectRow(part.get());
  mouseViewPosition = {0.33f, 0.71f, 0.2f};
  Vec3<float> expected = viewToWorldPoint(mouseViewPosition);
  g_grid->snapPoint(expected);
  ASSERT_NE(expected.x, viewToWorldPoint(mouseViewPosition).x);
  for (bool animationShown : {false, true}) {
    g_editorHooks.activeAnim = nullptr;
    if (animationShown) g_editorHooks.activeAnim = [] { return static_cast<Node*>(shown.get()); };
    handleDragMoved = true;
    releaseLeftDrag(pointerNow());
    expectNear(track->keyValue.value[2u], animationShown ? expected : Vec3<float>{1, 0, 0});
    EXPECT_FALSE(handleDragMoved);
  }
  part->nikInterpolator = nullptr;
  shown = nullptr;
}

TEST_F(DragCycle, TheLastFingerUpEndsADragThroughTheLeftRelease) {
  WindowEvent event;
  event.kind = WindowEventKind::fingers;
  Finger finger;
  finger.id = 0;
  finger.x = finger.y = 0.5f;
  finger.state = FingerState::down;
  event.fingers.fingers.push_back(finger);
  handleWindowEvent(event);
  handleDragMoved = true;
  g_viewCaptured = true;
  event.fingers.fingers[0].state = FingerState::up;
  handleWindowEvent(event);
  EXPECT_FALSE(anyDragFlag());
}

}  // namespace
