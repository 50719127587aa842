// Hover tests of handles and grabs of handles on a press, with the cursors they choose.

#include <gtest/gtest.h>

#include <cmath>

#include "app/node_classes.h"
#include "builds/bendy_lathe.h"
#include "builds/ring_build.h"
#include "core/field_by_name.h"
#include "core/held_keys.h"
#include "core/node_type_registry.h"
#include "view/pick_state.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "platform/keys.h"
#include "tests/model/model_fixture.h"
#include "render/renderer.h"
#include "view/handle_grabs.h"
#include "view/handle_hover.h"
#include "view/hover_state.h"
#include "view/tool_seams.h"
#include "view/transform_tool_hover.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"

namespace {

class Handles : public ::testing::Test {
 protected:
  Handles() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  void SetUp() override {
    currentScene = new Scene();
    perspectiveView = 0;
    cachedCameraMatrix = Matrix{};
    heldKeys().clear();
  }
  void TearDown() override {
    currentScene.release();
    heldKeys().clear();
    mouseViewPosition = {};
    editDragActive = false;
    setViewCursorVisible(true);
    pickedNode = nullptr;
    resetHoverState();
    // The tug tool outlives the single test, so its radius is set to 0.2 again here, whatever a
    // test has put in.
    typedField<float, Single>(radialTugTool(), "radius")->value = 0.2f;
  }
};

// Handle 2 is the position, 3 the look-at point and 1 the up vector, which counts as an offset:
// with both points at (1, 0, 0) it is found at (1, 1, 0). Moving lookAt away in the second part
// gives it a spot of its own, so 3 can be reported.
TEST_F(Handles, ViewpointHandlesAreTriedPositionLookAtUp) {
  Ptr<Viewpoint> viewpoint = new Viewpoint();
  viewpoint->position.value = {1, 0, 0};
  viewpoint->lookAt.value = {1, 0, 0};
  viewpoint->up.value = {0, 1, 0};
  const struct {
    Vec3<float> mouse;
    int handle;
  } cases[] = {{{1, 0, 0}, 2}, {{1, 1, 0}, 1}, {{0, 0, 0}, 0}};
  for (const auto& c : cases) {
    hoveredViewpointHandle = 0;
    mouseViewPosition = c.mouse;
    EXPECT_EQ(hoverViewpointHandles(*viewpoint), c.handle != 0);
    EXPECT_EQ(hoveredViewpointHandle, c.handle) << "position and lookAt together report the position";
  }
  viewpoint->lookAt.value = {-1, 0, 0};
  mouseViewPosition = {-1, 0, 0};
  hoverViewpointHandles(*viewpoint);
  EXPECT_EQ(hoveredViewpointHandle, 3);
}

// Each lever's tip is tried first, then (with the markers shown) its four marker lists, before the
// next lever: the hovered kind names the list, the index the lever, the target cursor shows.
TEST_F(Handles, LeverHandlesAreTriedTipThenMarkersLeverByLever) {
  // The global settings node is swapped for a fresh one, whose multiPointLever switches the
  // markers in each case; it is put back at the end.
  Ptr<Settings> savedSettings = settingsNode;
  settingsNode = new Settings();
  Ptr<TransformCP> tool = new TransformCP();
  for (int i = 0; i < 2; ++i) {
    const float x = float(i + 1);
    tool->leverTips.data[i] = {x, 0, 0};
    tool->tipTickEnds.data[i] = {x, 0.5f, 0};
    tool->shaftEnds.data[i] = {x, 1, 0};
    tool->backTickStarts.data[i] = {x, 1.5f, 0};
    tool->backTickEnds.data[i] = {x, 2, 0};
  }
  // At (1, 1, 0) the outcome depends on the markers. When they are shown, lever 0's shaft end is
  // met first and gives kind 3; otherwise lever 0 has only its tip to offer, and the search
  // reaches lever 1's tip, kind 2.
  tool->leverTips.data[1] = {1, 1, 0};  // on lever 0's shaft end: lever 0 comes first
  const struct {
    bool markers;
    Vec3<float> mouse;
    int kind, lever;  // kind 0: nothing hovered
  } cases[] = {{true, {1, 0, 0}, 2, 0},  {true, {1, 0.5f, 0}, 1, 0}, {true, {1, 1, 0}, 3, 0},
               {true, {1, 1.5f, 0}, 7, 0}, {true, {2, 2, 0}, 5, 1},  {false, {1, 1, 0}, 2, 1},
               {false, {1, 0.5f, 0}, 0, 0}, {true, {3, 0, 0}, 0, 0}};
  for (const auto& c : cases) {
    settingsNode->multiPointLever.value = c.markers;
    // Hover results persist between calls, so they are cleared to keep one case from passing on
    // the last one's hit.
    resetHoverState();
    tool->handleKind = 0;
    chooseViewCursor(kPlainViewCursor);
    mouseViewPosition = c.mouse;
    EXPECT_EQ(hoverLeverHandles(*tool), c.kind != 0) << c.mouse.x << ", " << c.mouse.y;
    EXPECT_EQ(tool->handleKind, c.kind) << c.mouse.x << ", " << c.mouse.y;
    if (c.kind == 0) continue;
    EXPECT_EQ(hoveredPointIndex, c.lever);
    EXPECT_EQ(dragTarget.get(), tool.get());
    EXPECT_EQ(g_viewCursor.chosen, kHandleHoverCursor);
  }
  chooseViewCursor(kPlainViewCursor);
  settingsNode = savedSettings;
}

// A ring at the origin with extents 1 on each side (the +x extent given by plusX).
Ptr<RingBuild> oneRing(float plusX) {
  // scaleX holds the extent towards -x first and towards +x second, so plusX moves just the one
  // handle.
  Ptr<RingBuild> build = new RingBuild();
  build->location.value = M_<Vec3<float>>{{0, 0, 0}};
  build->orientation.value = M_<Rotation>{Rotation{}};
  build->scaleX.value = M_<Vec2<float>>{{1, plusX}};
  build->scaleZ.value = M_<Vec2<float>>{{1, 1}};
  return build;
}

TEST_F(Handles, RingBuildHandlesAreTakenInOrderAndSnapTheMouse) {
  Ptr<RingBuild> build = oneRing(1);
  const struct {
    Vec3<float> mouse;
    int handle;
  } cases[] = {{{0, 0, 0}, 4}, {{1.005f, 0, 0}, 3}, {{-1, 0, 0}, 1}};
  for (const auto& c : cases) {
    // The second case is 0.005 beyond the +x handle: near enough to grab, after which the mouse
    // must be at exactly 1. ring starts at -1, so a 0 can come only from the grab.
    mouseViewPosition = c.mouse;
    int ring = -1;
    ASSERT_TRUE(grabRingBuildHandle(*build, false, ring, 0, Matrix{}));
    EXPECT_EQ(grabbedRingBuildHandle, c.handle);
    EXPECT_EQ(ring, 0);
    EXPECT_TRUE(editDragActive);
    EXPECT_TRUE(g_viewCursor.hidden);
    EXPECT_EQ(mouseViewPosition.x, c.handle == 4 ? 0 : c.handle == 3 ? 1 : -1) << "the mouse snaps onto it";
  }
  // The centre and the +x extent on one spot: the centre is taken.
  Ptr<RingBuild> tight = oneRing(0.001f);
  // The mouse is exactly on the +x handle and 0.001 from the centre, and still the centre wins,
  // since it is tried first.
  mouseViewPosition = {0.001f, 0, 0};
  int ring = -1;
  ASSERT_TRUE(grabRingBuildHandle(*tight, false, ring, 0, Matrix{}));
  EXPECT_EQ(grabbedRingBuildHandle, 4);
  mouseViewPosition = {0.5f, 0.5f, 0};
  EXPECT_FALSE(grabRingBuildHandle(*tight, false, ring, 0, Matrix{}));
}

TEST_F(Handles, CtrlRecordsTheHandleWithoutADrag) {
  Ptr<RingBuild> build = oneRing(1);
  // The mouse rests at the origin, on the ring's centre. With Ctrl held the grab still succeeds
  // and names the ring, but it starts no drag and leaves the cursor visible.
  heldKeys().press(vkLeftControl);
  int ring = -1;
  ASSERT_TRUE(grabRingBuildHandle(*build, false, ring, 0, Matrix{}));
  EXPECT_EQ(ring, 0);
  EXPECT_FALSE(editDragActive);
  EXPECT_FALSE(g_viewCursor.hidden);
}

TEST_F(Handles, BendyLatheHandlesSitAtOddEighthsOfTheRing) {
  Ptr<BendyLathe> lathe = new BendyLathe();
  lathe->ringCentres = M_<Vec3<float>>{{0, 0, 0}};
  lathe->ringFrames = M_<Rotation>{Rotation{}};
  lathe->radius.value = M_<float>{1};
  lathe->cornerScale = 1;
  // Perspective is needed to tell the handles apart. The ring lies in the xz plane and is seen
  // edge-on, so handles 0 and 1 share x = -0.707 and differ only in z, -0.707 against +0.707; the
  // nearer one projects further out.
  perspectiveView = 1;
  const float eye = g_eyeDistance;
  for (int h = 0; h < BendyLathe::kArcCount; ++h) {
    const float theta = float(2 * h + 1) * float(M_PI) / 4;  // 45, 135, 225, 315 degrees
    const float x = -std::sin(theta), z = -std::cos(theta);
    mouseViewPosition = {x / (eye - z) * eye, 0, 0};  // where the handle projects
    ASSERT_TRUE(grabBendyLatheHandle(*lathe, Matrix{}, true, 0)) << h;
    EXPECT_EQ(grabbedRingHandle, h);
  }
  mouseViewPosition = {0, 0, 0};
  ASSERT_TRUE(grabBendyLatheHandle(*lathe, Matrix{}, true, 0));
  EXPECT_EQ(grabbedRingHandle, -1) << "the centre first";
}

TEST_F(Handles, TheTugRadiusHandleIsGrabbedWithTheCursorHiddenEvenWithCtrl) {
  Ptr<NurbsPatch> patch = new NurbsPatch();
  patch->designPoint.value = M_<Vec3<float>>{{0, 0, 0}, {2, 0, 0}};
  // The handle sits one radius to the right of the edited point: point 1 at x = 2 plus 0.5 gives
  // 2.5, and a click on the point itself is a miss. Unlike the ring handles, this one starts its
  // drag although Ctrl is held.
  patch->editPositions[0u] = 1;
  typedField<float, Single>(radialTugTool(), "radius")->value = 0.5f;
  heldKeys().press(vkLeftControl);
  mouseViewPosition = {2.5f, 0, 0};
  EXPECT_TRUE(grabPatchTugRadiusHandle(*patch, false));
  EXPECT_TRUE(tugRadiusGrabbed);
  EXPECT_TRUE(editDragActive);
  EXPECT_TRUE(g_viewCursor.hidden);
  mouseViewPosition = {2, 0, 0};
  EXPECT_FALSE(grabPatchTugRadiusHandle(*patch, false));
  EXPECT_FALSE(tugRadiusGrabbed) << "a miss clears it";
}

TEST_F(Handles, TheBoneUnderTheMouseIsMeasuredAlongItsLongerExtent) {
  ModelFixture fixture;
  Part& hip = fixture.addTop("hip", 1);
  Part& thigh = fixture.addChild(hip, "thigh", 1);
  Part& spine = fixture.addChild(hip, "spine", 1);
  // The fraction is the mouse's share of the longer extent: 0.5 of 1 along x for the thigh, 0.25
  // of 1 along y for the spine, whose x extent of 0.1 would magnify small errors.
  thigh.translation.value = {1, 0.2f, 0};  // mostly sideways
  spine.translation.value = {-0.1f, 1, 0};  // mostly upwards
  fixture.model->rebuildParts();
  const struct {
    Vec3<float> mouse;
    Part* child;
    float fraction;
    int cursor, state;
  } cases[] = {
      {{0.5f, 0.1f, 0}, &thigh, 0.5f, kOverBoneCursor, 2},
      {{-0.025f, 0.25f, 0}, &spine, 0.25f, kOverBoneCursor, 2},
      {{0.5f, 0.5f, 0}, nullptr, 0, kAwayFromBoneCursor, 1},
  };
  for (const auto& c : cases) {
    hoveredBone = {};
    mouseViewPosition = c.mouse;
    hoverBones(*fixture.model);
    EXPECT_EQ(g_viewCursor.chosen, c.cursor);
    EXPECT_EQ(addBoneToolState(), c.state);
    EXPECT_EQ(hoveredBone.child, c.child);
    if (c.child) {
      EXPECT_NEAR(hoveredBone.fraction, c.fraction, 1e-5);
    }
  }
  // TearDown does not reset this tool state, so the test does it itself.
  setAddBoneToolState(0);
}

}  // namespace
