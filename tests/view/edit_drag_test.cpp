/*
 * Checks how mouse drags in the 3D view change the scene's orientation and zoom. The drags live in
 * global state: a start function sets up the kind of drag, the test moves the mouse globals, and
 * dragView3D() applies the step. It takes no arguments, so a start call has to come before the
 * steps. The fixture resets the scene, mouse and drag globals after each test, since a drag left
 * running would affect the next one.
 */
#include "view/edit_drag_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "view/hover_state.h"
#include "view/pointer_state.h"
#include "view/view_camera.h"

namespace {

class EditDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    currentScene = new Scene();
    g_viewWindow.width = 640;
    g_viewWindow.height = 480;
  }
  void TearDown() override {
    currentScene.release();
    g_mouseX = g_mouseY = g_moveX = g_moveY = g_anchorX = g_anchorY = 0;
    g_rightDrag = g_ctrlRightDrag = g_middleDrag = g_viewCaptured = false;
    g_pressViewRotation = Rotation{};
    cachedCameraMatrix = Matrix{};  // a turn drag recomputes the camera
    mouseViewPosition = {};         // and a drag's start maps the mouse
    endViewDrag();
    editDragState = EditDragState();
  }

  // A rotation drag anchored at (100, 100), then moves to each point in turn.
  void dragThrough(std::initializer_list<std::pair<int, int>> points) {
    // The anchor and the current mouse start at the same pixel, so the first step turns the view
    // only by its own movement.
    g_mouseX = g_moveX = 100;
    g_mouseY = g_moveY = 100;
    startViewRotateDrag(100, 100, false);
    for (auto [x, y] : points) {
      g_mouseX = g_moveX = x;
      g_mouseY = g_moveY = y;
      dragView3D();
    }
  }
  Vec3<float> turned(Vec3<float> v) const { return currentScene->viewOrientation.rotateVector(v); }
};

TEST_F(EditDrag, AStepWithoutMovementChangesNothing) {
  dragThrough({{100, 100}});
  EXPECT_EQ(currentScene->viewOrientation, Rotation{});
  EXPECT_EQ(g_anchorX, 100);
  EXPECT_TRUE(g_rightDrag);
}

// The turn is 1/400 radian per pixel about the axis across the drag: 100 to 500 sideways turns
// about y, downwards about x. The axis is compared by size only, which leaves its sign open.
TEST_F(EditDrag, FourHundredPixelsTurnTheViewOneRadianAcrossTheDrag) {
  const struct {
    int x, y;
    Vec3<float> axis;
  } cases[] = {{500, 100, {0, 1, 0}}, {100, 500, {1, 0, 0}}};
  for (const auto& c : cases) {
    currentScene->viewOrientation = Rotation{};
    dragThrough({{c.x, c.y}});
    const Rotation& r = currentScene->viewOrientation;
    EXPECT_NEAR(r.angle, 1, 1e-5);
    EXPECT_NEAR(std::fabs(r.x), std::fabs(c.axis.x), 1e-5);
    EXPECT_NEAR(std::fabs(r.y), std::fabs(c.axis.y), 1e-5);
    EXPECT_NEAR(r.z, 0, 1e-5);
    EXPECT_EQ(g_anchorX, c.x) << "the anchor follows the mouse";
  }
}

// Two steps of 100 pixels turn 0.25 radian each about one axis and add up to the 0.5 of a single
// 200 pixel step. Around a corner the axes differ and the turns no longer simply add, so the bent
// path must end elsewhere than the diagonal.
TEST_F(EditDrag, StepsComposeLikeOneStepOnlyAlongAStraightLine) {
  dragThrough({{200, 100}, {300, 100}});
  const Vec3<float> twoSteps = turned({0, 0, 1});
  currentScene->viewOrientation = Rotation{};
  g_pressViewRotation = Rotation{};
  dragThrough({{300, 100}});
  const Vec3<float> oneStep = turned({0, 0, 1});
  EXPECT_NEAR(twoSteps.x, oneStep.x, 1e-5);
  EXPECT_NEAR(twoSteps.z, oneStep.z, 1e-5);

  currentScene->viewOrientation = Rotation{};
  dragThrough({{300, 100}, {300, 300}});
  const Vec3<float> bent = turned({0, 0, 1});
  currentScene->viewOrientation = Rotation{};
  dragThrough({{300, 300}});
  const Vec3<float> direct = turned({0, 0, 1});
  EXPECT_GT(std::fabs(bent.x - direct.x) + std::fabs(bent.y - direct.y), 1e-3);
}

// After 2 pixels both ways the kind is still open; 10 sideways against 2 down decides for a roll,
// and 3 straight down for a zoom.
TEST_F(EditDrag, AnAltDragWaitsBeforeChoosingRollOrZoom) {
  g_mouseX = g_moveX = g_mouseY = g_moveY = 100;
  startAltViewDrag();
  g_moveX = 102;
  g_moveY = 102;
  dragView3D();
  EXPECT_TRUE(g_altDragPending);
  EXPECT_FALSE(g_ctrlRightDrag || g_viewZoomDrag);
  g_moveX = 110;
  dragView3D();
  EXPECT_TRUE(g_ctrlRightDrag) << "mainly sideways: a roll";
  EXPECT_FALSE(g_altDragPending);

  g_ctrlRightDrag = false;
  g_moveX = g_moveY = 100;
  startAltViewDrag();
  g_moveY = 103;
  dragView3D();
  EXPECT_TRUE(g_viewZoomDrag);
  EXPECT_GT(currentScene->viewScale.x, 1) << "downwards zooms in";
}

TEST_F(EditDrag, APanStartsFromTheMouseAndDropsTheHover) {
  pointUnderMouse = true;
  startViewPan();
  EXPECT_TRUE(editDragActive);
  EXPECT_TRUE(g_middleDrag);
  EXPECT_FALSE(pointUnderMouse);
  endViewDrag();
  EXPECT_FALSE(editDragActive);
}

}  // namespace
