/*
 * Checks how window pixels become points on the view plane, and when a handle or an Art candidate
 * counts as being under the mouse. The mapping reads the window size, projection matrix and
 * perspective flag from globals, and the hit tests compare a candidate with mouseViewPosition and
 * leave their result in globals too. The fixture therefore sets this state before each test and
 * clears what could leak into the next.
 */
#include "view/view_mapping.h"

#include <gtest/gtest.h>

#include "core/node_type_registry.h"
#include "nodes/node_state.h"
#include "view/pick_state.h"
#include "model/art.h"
#include "nodes/grouping.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "view/hover_state.h"
#include "view/pointer_state.h"
#include "view/view_camera.h"

namespace {

// A 600 x 400 view with a projection of zoom entries 2 and 3 and the renderer's fixed view matrix.
class ViewMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration is shared by the whole test program, so it runs only if no earlier test has
    // done it.
    if (builtInTypeCount == 0) registerNodeTypes();
    g_viewWindow.width = 600;
    g_viewWindow.height = 400;
    g_projectionMatrix = DeviceMatrix{};
    g_projectionMatrix.at(0, 0) = 2;
    g_projectionMatrix.at(1, 1) = 3;
    g_viewMatrix = DeviceMatrix{};
    perspectiveView = 0;
    mouseViewPosition = {};
    resetHoverState();
    pickedNode = shownAid = nullptr;
  }
  void TearDown() override {
    g_projectionMatrix = DeviceMatrix{};
    perspectiveView = 0;
    mouseViewPosition = {};
    transformCPGrabOffset = {};
    resetHoverState();
    pickedNode = shownAid = nullptr;
  }
};

TEST_F(ViewMapping, PixelsMapOntoTheViewPlaneInBothProjections) {
  // Pixel (0, 0) is (-1, +1) in normalised coordinates, y pointing up, and dividing by 2 and 3
  // gives (-1/2, 1/3). Perspective triples that to (-3/2, 1).
  const struct {
    bool perspective;
    int px, py;
    float x, y;
  } cases[] = {
      {true, 300, 200, 0, 0},             // the centre
      {false, 300, 200, 0, 0},
      {true, 0, 0, -3.0f / 2, 3.0f / 3},  // top left: (-3 / P00, +3 / P11)
      {false, 0, 0, -1.0f / 2, 1.0f / 3},  // orthographic: (-1 / P00, +1 / P11)
      {false, 600, 400, 1.0f / 2, -1.0f / 3},
  };
  for (const auto& c : cases) {
    perspectiveView = c.perspective;
    const Vec3<float> p = screenToViewPlane(c.px, c.py);
    EXPECT_FLOAT_EQ(p.x, c.x) << c.perspective << " " << c.px;
    EXPECT_FLOAT_EQ(p.y, c.y) << c.perspective << " " << c.py;
    EXPECT_EQ(p.z, 0);
  }
}

TEST_F(ViewMapping, TheMousePositionKeepsItsDepth) {
  // A pixel says nothing about depth: x and y are overwritten, and 0.75 must survive.
  mouseViewPosition = {5, 5, 0.75f};
  g_mouseX = 0;
  g_mouseY = 0;
  updateMouseViewPosition();
  EXPECT_FLOAT_EQ(mouseViewPosition.x, -0.5f);
  EXPECT_FLOAT_EQ(mouseViewPosition.y, 1.0f / 3);
  EXPECT_EQ(mouseViewPosition.z, 0.75f);
  g_mouseX = g_mouseY = 0;
}

TEST_F(ViewMapping, HandlesAreHitStrictlyInsideTheToleranceSquare) {
  const float t = pickTolerance;
  ASSERT_FLOAT_EQ(t, 0.025f);
  const struct {
    float x, y;
    bool hit;
  } cases[] = {
      {0, 0, true}, {t * 0.99f, 0, true}, {t, 0, false}, {0, -t, false}, {-t * 0.99f, t * 0.99f, true},
  };
  Ptr<Node> aid = new Transform();
  shownAid = aid.get();
  for (const auto& c : cases) {
    // Cleared for each case, so a miss must leave it null and a hit must fill it from shownAid.
    pickedNode = nullptr;
    EXPECT_EQ(hitTestHandle(false, c.x, c.y, 0.5f), c.hit) << c.x << " " << c.y;
    EXPECT_EQ(pickedNode, c.hit ? aid.get() : nullptr);
  }
  // The last hit marked its handle and kept the grab offset.
  hitTestHandle(false, 0.01f, 0, 0.5f);
  EXPECT_EQ(handleMarker().translation.value, (Vec3<float>{0.01f, 0, 0.5f}));
  EXPECT_EQ(transformCPGrabOffset, (Vec3<float>{0.01f, 0, 0.5f}));
}

TEST_F(ViewMapping, PerspectiveDividesHandleAndMouseByTheirOwnDistances) {
  // The handle at depth 1 projects to 0.1 / 2 = 0.05; the mouse at depth -1 to 0.2 / 4 = 0.05.
  mouseViewPosition = {0.2f, 0, -1};
  EXPECT_TRUE(hitTestHandle(true, 0.1f, 0, 1));
  EXPECT_FALSE(hitTestHandle(false, 0.1f, 0, 1)) << "orthographic: 0.1 apart";
  // Depth 3 equals the eye distance, so x becomes 0.1 / 0 and y 0 / 0, and neither passes the
  // tolerance test.
  EXPECT_FALSE(hitTestHandle(true, 0.1f, 0, 3)) << "a point at the eye projects to no number";
}

TEST_F(ViewMapping, TheNearestArtCandidateStaysUnlessALaterOneIsStrictlyNearer) {
  Ptr<Part> first = new Part();
  // Both at the same distance from the point at the eye's depth above the mouse.
  ASSERT_TRUE(hitTestNearestArtHandle(false, 0.01f, 0, 0));
  // With an Art as the target, later candidates have to beat the distance of the first.
  dragTarget = first.get();
  EXPECT_FALSE(hitTestNearestArtHandle(false, -0.01f, 0, 0)) << "a tie keeps the first";
  // The eye is at depth 3, so this point is 2.5 away against just over 3 for the first.
  EXPECT_TRUE(hitTestNearestArtHandle(false, 0, 0, 0.5f)) << "nearer the eye";
  EXPECT_TRUE(pointUnderMouse);
  EXPECT_EQ(pickedNode, nullptr) << "the nearest-Art test leaves pickedNode";
  // A target that is no Art accepts any candidate.
  dragTarget = new Transform();
  // About 8 from the eye, far behind the earlier candidates, yet accepted.
  EXPECT_TRUE(isNearestArtPickSoFar(0.02f, 0, -5));
}

}  // namespace
