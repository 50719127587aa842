// The creation and tug tools' nodes: each follows its type's declaration and refuses element indices;
// the radial tug's radius has a floor; the lathe tool's handle turns point a handle's +y along its
// direction; the push buttons leave the tool idle and hand the rest to the command layer; the edit
// state's reset lets go of what the tools were building.

#include "nodes/creation_tools.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/editor_hooks.h"
#include "nodes/option_tools.h"
#include "tests/nodes/node_class_checks.h"

namespace {

TEST(CreationTools, EachToolFollowsItsDeclarationAndThrowsItselfForElementIndices) {
  const NodeClassCase cases[] = {
      {"RadicalPatch", maker<RadicalPatch>(), throwsItself},
      {"Radial Tug", maker<Radial_Tug>(), throwsItself},
      {"AddLathe", maker<AddLathe>(), throwsItself},
      {"AddNurbsLine", maker<AddNurbsLine>(), throwsItself},
      {"AddBone", maker<AddBone>(), throwsItself},
  };
  for (const NodeClassCase& c : cases) expectClassFollowsDeclaration(c);
}

TEST(CreationTools, TheTugRadiusKeepsAFloor) {
  Radial_Tug tug;
  EXPECT_FLOAT_EQ(tug.radius.value, 0.2f);
  EXPECT_FALSE(tug.active);
  const struct {
    float set, kept;
  } cases[] = {{0.5f, 0.5f}, {0.0011f, 0.0011f}, {0.001f, 0.001f}, {0, 0.001f}, {-2, 0.001f}};
  for (const auto& c : cases) {
    tug.radius.set(c.set);
    EXPECT_FLOAT_EQ(tug.radius.value, c.kept) << c.set;
  }
}

TEST(CreationTools, EachLatheHandleTurnTakesPlusYOntoItsDirection) {
  AddLathe tool;
  ASSERT_EQ(tool.handlePoints.count, 6);
  ASSERT_EQ(tool.handleOrientations.count, 6);
  for (int i = 0; i < 6; ++i) {
    const Vec3<float> d = tool.handlePoints[unsigned(i)];
    const Vec3<float> turned = tool.handleOrientations[unsigned(i)].rotateVector({0, 0.5f, 0});
    EXPECT_NEAR(turned.x, d.x, 1e-6f) << i;
    EXPECT_NEAR(turned.y, d.y, 1e-6f) << i;
    EXPECT_NEAR(turned.z, d.z, 1e-6f) << i;
  }
  EXPECT_EQ(tool.state, 0);
  EXPECT_EQ(tool.lathe.get(), nullptr);
}

// The push buttons: the tool goes idle at once, then the command layer gets its action.
class CreationToolButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = g_editorHooks.optionNodeAction;
    g_editorHooks.optionNodeAction = [](Node* node, int action) {
      actions.push_back({node, action});
      return true;
    };
    actions.clear();
  }
  void TearDown() override {
    g_editorHooks.optionNodeAction = saved;
    actions.clear();
  }
  struct Action {
    Node* node;
    int action;
  };
  static inline std::vector<Action> actions;
  bool (*saved)(Node*, int) = nullptr;
};

TEST_F(CreationToolButtons, DoneLeavesTheToolIdleAndEndsItsCommandPaletteOpensThePalette) {
  AddLathe lathe;
  AddNurbsLine line;
  AddBone bone;
  lathe.state = 3;
  line.state = 1;
  bone.state = 2;
  lathe.done.set(true);
  line.done.set(true);
  bone.done.set(true);
  EXPECT_EQ(lathe.state, 0);
  EXPECT_EQ(line.state, 0);
  EXPECT_EQ(bone.state, 0);
  line.palette.set(true);
  ASSERT_EQ(actions.size(), 4u);
  const Node* nodes[] = {&lathe, &line, &bone};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(actions[unsigned(i)].node, nodes[i]);
    EXPECT_EQ(actions[unsigned(i)].action, int(OptionAction::endCreationTool));
  }
  EXPECT_EQ(actions[3].action, int(OptionAction::openToolPalette));
}

TEST(CreationTools, TheResetLetsGoOfWhatTheToolsBuild) {
  Ptr<Node> lathe = new AddBone();  // any node stands for what the tools build
  Ptr<Node> line = new AddBone();
  addLatheTool().lathe = lathe;
  addLatheTool().state = 2;
  addNurbsLineTool().line = line;
  addNurbsLineTool().model = lathe.get();
  addNurbsLineTool().state = 1;
  addBoneTool().state = 1;
  resetCreationTools();
  EXPECT_EQ(addLatheTool().state, 0);
  EXPECT_EQ(addLatheTool().lathe.get(), nullptr);
  EXPECT_EQ(addNurbsLineTool().state, 0);
  EXPECT_EQ(addNurbsLineTool().line.get(), nullptr);
  EXPECT_EQ(addNurbsLineTool().model, nullptr);
  EXPECT_EQ(addBoneTool().state, 0);
}

}  // namespace
