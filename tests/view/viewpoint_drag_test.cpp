// Dragging the selected Viewpoint's handles through the identity camera: the position handle moves
// the viewpoint with its aim, the lookAt handle moves the aim, the up handle tilts it; each move
// starts from the press.

#include "view/viewpoint_drag.h"

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/viewpoint.h"
#include "view/view_camera.h"

namespace {

class ViewpointDrag : public ::testing::Test {
 protected:
  ViewpointDrag() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  void SetUp() override {
    currentScene = new Scene();
    viewpoint = new Viewpoint();
    viewpoint->position.value = {0, 0, 2};
    viewpoint->lookAt.value = {0, 0, 0};
    viewpoint->up.value = {0, 1, 0};
  }
  void TearDown() override {
    viewpointDragStart = {};
    mouseViewPosition = {};
    currentScene.release();
  }
  Ptr<Viewpoint> viewpoint;
};

TEST_F(ViewpointDrag, EachHandleMovesWhatItStandsFor) {
  startViewpointDrag(*viewpoint, 2);
  EXPECT_EQ(mouseViewPosition, (Vec3<float>{0, 0, 2})) << "the mouse jumps onto the position handle";
  dragViewpointHandle(*viewpoint, {0.5f, 0, 2});
  dragViewpointHandle(*viewpoint, {1, 0, 2});
  EXPECT_EQ(viewpoint->position.value, (Vec3<float>{1, 0, 2}));
  EXPECT_EQ(viewpoint->lookAt.value, (Vec3<float>{1, 0, 0})) << "the aim moves along, from the press";

  startViewpointDrag(*viewpoint, 3);
  dragViewpointHandle(*viewpoint, {0, 1, 0});
  EXPECT_EQ(viewpoint->lookAt.value, (Vec3<float>{0, 1, 0}));
  EXPECT_EQ(viewpoint->position.value, (Vec3<float>{1, 0, 2}));

  startViewpointDrag(*viewpoint, 1);
  dragViewpointHandle(*viewpoint, {2, 1, 2});
  EXPECT_EQ(viewpoint->up.value, (Vec3<float>{1, 1, 0}));

  startViewpointDrag(*viewpoint, 0);
  dragViewpointHandle(*viewpoint, {5, 5, 5});
  EXPECT_EQ(viewpoint->position.value, (Vec3<float>{1, 0, 2})) << "no handle: nothing moves";
}

}  // namespace
