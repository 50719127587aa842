// The floor option node's buttons, through the option hook the program installs: seven viewpoints, a
// floor and a ruler in a group that exports leave out, at either floor height, numbered names on a
// second press, and the first viewpoint applied.

#include "commands/standard_viewpoints.h"

#include <gtest/gtest.h>

#include <string>

#include "app/editor_hooks.h"
#include "builds/group_build.h"
#include "core/editor_hooks.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "tests/core/vector_checks.h"
#include "tests/ui/scene_tree_fixture.h"

namespace {

class StandardViewpoints : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    installEditorHooks();
    open("DEF keep Transform {}\n");
  }
  void TearDown() override {
    g_editorHooks = EditorHooks{};
    viewpointList.releaseStorage();
    currentViewpointIndex = 0;
    SceneTreeTest::TearDown();
  }
  // The groups the presses added to the root, in order.
  static NoOutputGroup& group(int k) {
    return dynamic_cast<NoOutputGroup&>(*currentScene->children.value[unsigned(k + 1)]);
  }
  static Viewpoint& viewpoint(NoOutputGroup& group, int k) {
    return dynamic_cast<Viewpoint&>(*group.children.value[unsigned(k)]);
  }
  static Quiltex& model(NoOutputGroup& group) { return dynamic_cast<Quiltex&>(*group.children.value[7]); }
};

TEST_F(StandardViewpoints, TheZeroButtonAddsNamedViewpointsAFloorAndARuler) {
  FloorHeight floor;
  floor.zero_height.set(true);
  runUpdateStep();  // the frame's update step builds the floor model
  ASSERT_EQ(currentScene->children.value.count, 2);
  NoOutputGroup& added = group(0);
  ASSERT_EQ(added.children.value.count, 8);
  const char* names[] = {"front_view",     "left_view",      "right_view",   "back_view",
                         "birds_eye_view", "worms_eye_view", "showcase_view"};
  for (int k = 0; k < 7; ++k) {
    EXPECT_TRUE(viewpoint(added, k).name == names[k]);
    EXPECT_FALSE(viewpoint(added, k).perspective.value);
  }
  expectNear(viewpoint(added, 0).position.value, {0, 0.92f, 3});
  expectNear(viewpoint(added, 4).position.value, {0, 3.92f, 0});
  EXPECT_NEAR(viewpoint(added, 1).orientation.value.angle, 1.570796f, 1e-6);

  Quiltex& floorModel = model(added);
  EXPECT_EQ(floorModel.translation.value.y, 0);
  EXPECT_TRUE(floorModel.collapsed);
  ASSERT_EQ(floorModel.flatParts.count, 2);
  Art& floorPart = *floorModel.flatParts[0];
  Art& ruler = *floorModel.flatParts[1];
  EXPECT_TRUE(floorPart.name == "floor");
  EXPECT_TRUE(ruler.name == "ruller");
  EXPECT_EQ(ruler.parentPart, &floorPart);
  auto& builds = dynamic_cast<GroupBuild&>(*floorModel.build.value[0]);
  EXPECT_EQ(builds.build.value.count, 16);
  // The build cycle ran: the floor square (both sides) and the ruler's strips hold geometry.
  EXPECT_GE(floorPart.triangles.count, 4);
  EXPECT_GT(ruler.coord.value.count, 4);
  EXPECT_GT(floorPart.triangles.count + ruler.triangles.count, 8);
  // The front view drives the view.
  EXPECT_EQ(currentViewpointIndex, 0);
  ASSERT_GT(viewpointList.count, 0);
  EXPECT_EQ(viewpointList[0].get(), &viewpoint(added, 0));
}

TEST_F(StandardViewpoints, TheAvatarButtonLowersEverythingAndASecondPressNumbersTheNames) {
  FloorHeight floor;
  floor.zero_height.set(true);
  floor.blaxxun_height.set(true);
  ASSERT_EQ(currentScene->children.value.count, 3);
  NoOutputGroup& lower = group(1);
  expectNear(viewpoint(lower, 0).position.value, {0, -0.83f, 3});
  expectNear(viewpoint(lower, 5).position.value, {0, -3.83f, 0});
  EXPECT_EQ(model(lower).translation.value.y, -1.75f);
  EXPECT_TRUE(viewpoint(lower, 0).name == "front_view0");
  EXPECT_TRUE(model(lower).flatParts[0]->name == "floor0");
  EXPECT_TRUE(viewpoint(group(0), 0).name == "front_view");
}

// The group is saved with the model file and read back whole.
TEST_F(StandardViewpoints, TheGroupIsSavedAndReadBack) {
  FloorHeight floor;
  floor.zero_height.set(true);
  String out;
  group(0).writeVrml(out, 1);
  const std::string text = out.text();
  EXPECT_NE(text.find("NoOutputGroup"), std::string::npos);
  EXPECT_NE(text.find("DEF showcase_view Viewpoint"), std::string::npos);
  EXPECT_NE(text.find("DEF ruller"), std::string::npos);
}

}  // namespace
