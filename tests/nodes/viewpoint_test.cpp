/*
 * Checks viewpoints in two parts: the arithmetic linking position, lookAt, up and orientation, and
 * the commands that choose which viewpoint drives the view. The second part works on globals,
 * namely the scene, its tree rows, the viewpoint list, the current index and the detached flag,
 * which the fixture resets. Tests add viewpoints to the tree, run a field handler or command, then
 * read the index and the view scale. Writing to value skips the handler and prepares a state,
 * while set runs it.
 */
#include "nodes/viewpoint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/program_state.h"
#include "core/camera_toggle.h"
#include "core/global_lists.h"
#include "model/art.h"
#include "nodes/viewpoint_view.h"
#include "nodes/node_lists.h"

namespace {

void expectNear(const Vec3<float>& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

// A scene whose tree lists the given number of viewpoints.
class ViewpointListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    currentScene = new Scene;
    currentViewpointIndex = 0;
    viewDetached = 0;
  }
  void TearDown() override {
    sceneTreeRows.resize(0);
    viewpointList.resize(0);
    currentScene.release();
  }
  // Only the tree gets the viewpoint; filling viewpointList from the tree is left to the code
  // under test. Writing zoom directly keeps the view unmoved during setup.
  Viewpoint* addViewpoint(float zoom) {
    auto* viewpoint = new Viewpoint;
    viewpoint->zoom.value = zoom;
    SceneTreeListItem row;
    row.node = viewpoint;
    sceneTreeRows.append(row);
    return viewpoint;
  }
  // Where the viewpoints have different zooms, this number tells which of them was applied to the
  // view.
  float viewZoom() { return currentScene->viewScale.x; }
};

TEST(ViewpointTest, AimFromOrientation) {
  Viewpoint viewpoint;
  viewpoint.aim.set(true);
  // From the default position 0 0 10, facing down -z, the point lands three units ahead: 10 - 3 =
  // 7.
  expectNear(viewpoint.lookAt.value, 0, 0, 7);
  expectNear(viewpoint.up.value, 0, 1, 0);

  // Orientation changes do not move lookAt or up, even while aim is TRUE.
  viewpoint.orientation.set(Rotation{0, 1, 0, 1.5f});
  expectNear(viewpoint.lookAt.value, 0, 0, 7);
}

TEST(ViewpointTest, OrientationFromLookAt) {
  struct Case {
    Vec3<float> position, lookAt, up;
    Vec3<float> forward, upward;  // the orientation applied to (0, 0, -1) and (0, 1, 0)
  };
  // The first two rows differ only in the part of up that lies along the view, and must give the
  // same result. The fourth is a pure quarter roll. The last faces straight back, a half turn
  // whose axis the direction alone does not settle, so up has to decide it.
  const Case cases[] = {
      {{0, 0, 10}, {0, 0, 0}, {0, 1, 10}, {0, 0, -1}, {0, 1, 0}},
      {{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 0, 0}, {5, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 0}, {0, 0, -4}, {1, 0, 0}, {0, 0, -1}, {1, 0, 0}},
      {{0, 0, 0}, {0, 0, 4}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    Viewpoint viewpoint;
    // Position and up are stored without their handlers, so the orientation comes from the single
    // lookAt set below.
    viewpoint.position.value = c.position;
    viewpoint.up.value = c.up;
    viewpoint.lookAt.set(c.lookAt);
    const Rotation& r = viewpoint.orientation.value;
    // Rotated vectors are compared, not axis and angle, because one rotation can be written in
    // several ways, for example with both axis and angle negated.
    expectNear(r.rotateVector(Vec3<float>{0, 0, -1}), c.forward.x, c.forward.y, c.forward.z);
    expectNear(r.rotateVector(Vec3<float>{0, 1, 0}), c.upward.x, c.upward.y, c.upward.z);
  }
  Viewpoint straight;
  straight.lookAt.set(Vec3<float>{0, 0, 0});
  EXPECT_NEAR(straight.orientation.value.angle, 0, 1e-6f);
}

TEST(ViewpointTest, UpAlongTheViewKeepsThePreviousRoll) {
  Viewpoint viewpoint;
  viewpoint.up.value = Vec3<float>{1, 0, 0};
  viewpoint.lookAt.set(Vec3<float>{0, 0, 0});  // rolled: up is +x
  // This up has no part across the view and so gives no roll. The roll from the step before must
  // stay, which keeps the local up at +x.
  viewpoint.up.set(Vec3<float>{0, 0, 5});      // parallel to the viewing direction
  const Rotation& r = viewpoint.orientation.value;
  EXPECT_FALSE(std::isnan(r.angle) || std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.z));
  expectNear(r.rotateVector(Vec3<float>{0, 1, 0}), 1, 0, 0);

  viewpoint.position.set(Vec3<float>{0, 0, 0});  // lookAt on the eye: no direction at all
  EXPECT_FALSE(std::isnan(viewpoint.orientation.value.angle));
}

TEST_F(ViewpointListTest, LiveMakesOneViewpointCurrentAndApplied) {
  Viewpoint* first = addViewpoint(1);
  Viewpoint* second = addViewpoint(2);
  Viewpoint* third = addViewpoint(3);
  // Stored directly, so two viewpoints would be live at once unless the handler of the second
  // clears the first.
  first->live.value = true;

  second->live.set(true);
  EXPECT_FALSE(first->live.value);
  EXPECT_TRUE(second->live.value);
  EXPECT_FALSE(third->live.value);
  EXPECT_EQ(currentViewpointIndex, 1);
  EXPECT_FLOAT_EQ(viewZoom(), 2);

  // Marks that no viewpoint would produce: a scale of 9 and an emptied list. Setting live to the
  // value it already has must leave both alone.
  currentScene->viewScale = Vec3<float>{9, 9, 9};
  viewpointList.resize(0);
  second->live.set(true);  // no change: not even a list rebuild
  EXPECT_EQ(viewpointList.count, 0);
  EXPECT_FLOAT_EQ(viewZoom(), 9);

  // Switching off names no successor: the index stays 1 and that viewpoint is applied again, which
  // takes the scale from 9 back to 2.
  second->live.set(false);
  EXPECT_FALSE(second->live.value);
  EXPECT_EQ(currentViewpointIndex, 1);
  EXPECT_FLOAT_EQ(viewZoom(), 2);
}

TEST_F(ViewpointListTest, OnlyTheCurrentAttachedViewpointMovesTheView) {
  Viewpoint* first = addViewpoint(1);
  Viewpoint* second = addViewpoint(1);
  bindFirstViewpoint();
  second->zoom.set(4);
  EXPECT_FLOAT_EQ(viewZoom(), 1);
  first->zoom.set(5);
  EXPECT_FLOAT_EQ(viewZoom(), 5);

  viewDetached = 1;
  first->zoom.set(6);
  EXPECT_FLOAT_EQ(viewZoom(), 5);
  // Stepping attaches the view again and applies the zoom of 4, which was stored while the second
  // viewpoint was not current.
  nextViewpoint();
  EXPECT_EQ(viewDetached, 0);
  EXPECT_FLOAT_EQ(viewZoom(), 4);
}

TEST_F(ViewpointListTest, PageUpAndDownWrapAndRecoverFromAShrunkList) {
  addViewpoint(10);
  addViewpoint(20);
  struct Step {
    int startIndex;
    void (*command)();
    int index;
  };
  // With two viewpoints, going back from 0 wraps to 1 and going on from 1 wraps to 0. An index
  // outside the list must not be used as it stands: from 4, back gives the last entry and on gives
  // the first, and from -3, on gives the first too.
  const Step steps[] = {
      {0, previousViewpoint, 1}, {1, nextViewpoint, 0},  {4, previousViewpoint, 1},
      {4, nextViewpoint, 0},     {-3, nextViewpoint, 0},
  };
  for (const Step& s : steps) {
    currentViewpointIndex = s.startIndex;
    s.command();
    EXPECT_EQ(currentViewpointIndex, s.index) << s.startIndex;
    EXPECT_FLOAT_EQ(viewZoom(), (s.index + 1) * 10.0f);
  }
}

TEST_F(ViewpointListTest, EmptySceneListCommandsChangeNothing) {
  // An index left over from a longer list: stepping through an empty list keeps it, while binding
  // the first viewpoint resets it to 0.
  currentViewpointIndex = 3;
  previousViewpoint();
  nextViewpoint();
  EXPECT_EQ(currentViewpointIndex, 3);
  bindFirstViewpoint();
  EXPECT_EQ(currentViewpointIndex, 0);
}

TEST_F(ViewpointListTest, AnimationModeHoldsTheViewForTheCameraToggleOrASelectedPart) {
  Viewpoint* first = addViewpoint(1);
  addViewpoint(2);
  SceneTreeListItem partRow;
  partRow.node = new Part;
  sceneTreeRows.append(partRow);
  bindFirstViewpoint();
  // Set after binding, so the view already shows the first viewpoint's zoom of 1 and any later
  // change stands out.
  currentScene->mode.value |= kAnimationModeBit;

  cameraToggle = 1;
  first->zoom.set(5);
  nextViewpoint();
  EXPECT_EQ(currentViewpointIndex, 1);  // the list still steps
  EXPECT_FLOAT_EQ(viewZoom(), 1);
  cameraToggle = 0;

  // Rows 0 and 1 are viewpoints and row 2 is the part. The step back makes the first viewpoint
  // current, but its zoom of 5 is held off and the scale stays 1.
  currentScene->selLine.value = 2;  // a part
  previousViewpoint();
  EXPECT_FLOAT_EQ(viewZoom(), 1);
  currentScene->selLine.value = 7;  // outside the tree: no part selected
  first->zoom.set(6);
  EXPECT_FLOAT_EQ(viewZoom(), 6);

  // Outside animation mode a selected part holds nothing: the step reaches index 1 and its zoom of
  // 2 is applied.
  currentScene->mode.value &= ~kAnimationModeBit;
  currentScene->selLine.value = 2;
  nextViewpoint();
  EXPECT_FLOAT_EQ(viewZoom(), 2);
}

TEST_F(ViewpointListTest, LiveInAnimationModeSelectsTheLiveViewpoint) {
  Viewpoint* first = addViewpoint(1);
  Viewpoint* second = addViewpoint(2);
  currentScene->mode.value |= kAnimationModeBit;
  currentScene->selLine.value = 0;
  second->live.set(true);
  // The selection moves from row 0 to row 1, the tree row of the viewpoint that went live.
  EXPECT_EQ(currentScene->selLine.value, 1);

  currentScene->mode.value &= ~kAnimationModeBit;
  first->live.set(true);
  EXPECT_EQ(currentScene->selLine.value, 1);  // outside animation mode the selection stays
}

TEST_F(ViewpointListTest, CaptureCopiesTheViewAndReaims) {
  // This viewpoint is not in the scene tree, so capture must work for one that is not listed.
  Viewpoint viewpoint;
  viewpoint.aim.value = true;
  currentScene->viewScale = Vec3<float>{2, 2, 2};
  currentScene->viewCenter = Vec3<float>{0, 0, -7};
  viewpoint.capture.set(true);
  EXPECT_FALSE(viewpoint.capture.value);
  EXPECT_FLOAT_EQ(viewpoint.zoom.value, 2);
  expectNear(viewpoint.position.value, 0, 0, 10);
  // Three units ahead of the captured position, 10 - 3 = 7, because aim was on.
  expectNear(viewpoint.lookAt.value, 0, 0, 7);
}

}  // namespace
