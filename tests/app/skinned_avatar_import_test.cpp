// "avatar studio file" from the file menu's import: the chosen VRML avatar opens as the scene and its
// skinned character is rebuilt as a model of one part per joint with its triangles and colours, beside
// a GestureGroup; files that do not hold together stay loaded as read.

#include "commands/skinned_avatar_import.h"

#include <gtest/gtest.h>

#include <string>

#include "anim/anim.h"
#include "app/data_folders.h"
#include "commands/anim_control_panel.h"
#include "app/chosen_files.h"
#include "app/import_actions.h"
#include "core/global_lists.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/grouping.h"
#include "nodes/node_lists.h"
#include "nodes/proto_declare.h"
#include "sceneio/write_node.h"
#include "tests/app/shell_folders.h"
#include "tests/core/vector_checks.h"
#include "tests/ui/ui_fixture.h"
#include "ui/file_dialog.h"
#include "ui/scene_tree_list.h"

namespace {

struct AvatarText {
  std::string jointNames = "\"hips\" \"lArm\" \"rArm\"";
  std::string vgroups = "0 0 3, 1 3 6, 1 6 9";
  std::string coordIndex = "0 1 2 -1 3 4 5 -1 6 7 8 -1 0 3 6 -1";
  std::string colour = "color Color { color [1 0 0, 0 1 0, 0 0 1] } colorIndex [0 0 0 -1 1 1 1 -1 2 2 2 -1 0 1 2 -1]";
  std::string pointList = "PointList";
  std::string gestureNames;
  // Nodes ahead of the script (the gesture clocks and what they drive) and the script's clock list.
  std::string gestureNodes;
  std::string clocks;

  std::string text() const {
    return "#VRML V2.0 utf8\n"
           "PROTO Avatar [ field MFString jointNames [" + jointNames + "] field MFString gestureNames [" + gestureNames + "]\n"
           " field SFRotation rot_lArm 0 0 1 0 ] { Group {} }\n" + gestureNodes +
           "DEF skin Shape { geometry IndexedFaceSet { coord DEF " + pointList + " Coordinate { point [\n"
           " 0 1 0, 0.1 1 0, 0 1.1 0, 1 1 0, 1.1 1 0, 1 1.1 0, -1 1 0, -1.1 1 0, -1 1.1 0] }\n"
           " coordIndex [" + coordIndex + "] " + colour + " } }\n"
           "DEF avatarScript Script { field MFInt32 vgroups [" + vgroups + "]\n"
           " field MFVec3f P [0 1 0, 1 1 0, -1 1 0] field MFNode ts [" + clocks + "] url \"javascript: function rot_x(v){ ts[0] }\" }\n";
  }
};

class SkinnedAvatarImport : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    resetUserInterface();
    previousFolder = g_currentFolder;
    g_currentFolder = documents.path().c_str();
  }
  void TearDown() override {
    g_fileDialog = nullptr;
    releaseAnimControlPanel();
    g_currentFolder = previousFolder;
    resetUserInterface();
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    scriptFunctions.releaseStorage();
    scriptMemberFunctions.releaseStorage();
    scriptVariables.releaseStorage();
    g_protoDeclares.releaseStorage();
    ShellFolders::TearDown();
  }
  // The file chosen in the import's dialog.
  void import(const AvatarText& avatar) {
    documents.write("avatar.wrl", avatar.text());
    importAvatarCommand();
    ASSERT_TRUE(g_fileDialog);
    EXPECT_EQ(g_fileDialog->caption, "Import Blaxxun/Canal Avatar Studio Avatar");
    importAvatarFile("avatar.wrl");
  }
  // The scene's nodes as text (the scene's own option nodes are set up anew by every open).
  static std::string sceneText() {
    String out;
    for (const Ptr<Node>& child : currentScene->children.value) child->writeVrml(out, 0);
    forgetWrittenNames();
    return out.text();
  }
  String previousFolder;
};

TEST_F(SkinnedAvatarImport, TheJointsBecomePartsWithTheirVerticesTrianglesAndColours) {
  import(AvatarText{});
  ASSERT_EQ(currentScene->children.value.count, 2);
  auto* model = dynamic_cast<Quiltex*>(currentScene->children.value[0].get());
  ASSERT_NE(model, nullptr);
  EXPECT_NE(dynamic_cast<GestureGroup*>(currentScene->children.value[1].get()), nullptr);
  ASSERT_EQ(model->flatParts.count, 3);
  Art& hips = *model->flatParts[0];
  Art& left = *model->flatParts[1];
  Art& right = *model->flatParts[2];
  EXPECT_TRUE(hips.name == "hips");
  EXPECT_TRUE(left.name == "lArm");
  EXPECT_TRUE(right.name == "rArm");
  EXPECT_EQ(left.parentPart, &hips);
  EXPECT_EQ(right.parentPart, &hips);
  for (Art* part : model->flatParts) EXPECT_EQ(part->coord.value.count, 3);
  // The triangle across all three joints belongs to the first of its owners.
  EXPECT_EQ(hips.triangles.count, 2);
  EXPECT_EQ(left.triangles.count, 1);
  EXPECT_EQ(right.triangles.count, 1);
  auto* colours = dynamic_cast<ColorEffect*>(model->effect.value.get());
  ASSERT_NE(colours, nullptr);
  // Entry 0 is shared by vertices 0, 1, 2 and 0 again... and entries 1, 2 likewise: each entry a
  // second vertex uses is copied.
  EXPECT_GT(colours->color.value.count, 3);
  // The joints' positions, each from its parent's, became pivot points.
  expectNear(left.translation.value, {0, 0, 0});
  expectNear(left.pivotPoint.value, {1, 1, 0});
  expectNear(left.worldCentre, {1, 2, 0});
}

// A gesture clock becomes an Anim of the GestureGroup named by its gesture, shown in the animation
// panel; its line on the avatar's field drives the joint's part, and its binding to the avatar's own
// script is dropped.
TEST_F(SkinnedAvatarImport, TheGestureClocksBecomeAnimsThatTurnTheJoints) {
  AvatarText avatar;
  avatar.gestureNames = "\"wave hand\"";
  avatar.gestureNodes =
      "DEF av Avatar { }\nDEF Clock TimeSensor { cycleInterval 2 }\n"
      "DEF Turn OrientationInterpolator { key [0 1] keyValue [0 0 1 0, 0 0 1 2] }\n"
      "DEF Hold ScalarInterpolator { }\n"
      "ROUTE Clock.fraction_changed TO Turn.set_fraction ROUTE Turn.value_changed TO av.rot_lArm\n"
      "ROUTE Clock.fraction_changed TO Hold.set_fraction\n";
  avatar.clocks = "USE Clock";
  import(avatar);
  ASSERT_EQ(currentScene->children.value.count, 2);
  auto* group = dynamic_cast<GestureGroup*>(currentScene->children.value[1].get());
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->mobility.value.count, 1);
  auto* wave = dynamic_cast<Anim*>(group->mobility.value[0u].get());
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->name, "wave_hand");
  auto* onFrame = dynamic_cast<Function*>(wave->onFrame.value.get());
  ASSERT_NE(onFrame, nullptr);
  String text;
  onFrame->writeVrml(text, 1);
  EXPECT_NE(std::string(text.text()).find("lArm.rotation = Turn.value_changed;"), std::string::npos) << text.text();
  EXPECT_EQ(std::string(text.text()).find("Hold"), std::string::npos) << "the script's binding goes";
  EXPECT_EQ(animControlPanel().shownNode.get(), wave) << "the first gesture is shown";
}

TEST_F(SkinnedAvatarImport, ScriptLinesNameTheJointsWhenTheProtoListsNoNames) {
  auto model = Ptr<Quiltex>(new Quiltex());
  Ptr<ImmediatePart> a = new ImmediatePart(), b = new ImmediatePart();
  model->skeleton.value.append(a.get());
  model->skeleton.value.append(b.get());
  model->rebuildParts();
  nameJointsFromScript(*model, "function rot_leftArm(v){ ts[1].rotation = v; } rot_far(v){ ts[99] } rot_y(v){ ts[0]");
  EXPECT_TRUE(b->name == "leftArm");
  EXPECT_TRUE(a->name == "y");
}

// Each broken file stays loaded exactly as read.
TEST_F(SkinnedAvatarImport, FilesThatDoNotHoldTogetherStayAsRead) {
  struct Case {
    const char* what;
    void (*spoil)(AvatarText&);
  };
  const Case cases[] = {
      {"no point list", [](AvatarText& a) { a.pointList = "Points"; }},
      {"a range past the points", [](AvatarText& a) { a.vgroups = "0 0 3, 1 3 60"; }},
      {"a reversed range", [](AvatarText& a) { a.vgroups = "0 3 0"; }},
      {"a face past the joints' vertices", [](AvatarText& a) { a.vgroups = "0 0 3"; }},
      {"a negative colour index", [](AvatarText& a) {
         a.colour = "color Color { color [1 0 0, 0 1 0, 0 0 1] } colorIndex [0 0 0 -1 1 1 1 -1 2 2 2 -1 0 1 -5 -1]";
       }},
      {"neither colours nor texture", [](AvatarText& a) { a.colour = ""; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AvatarText avatar;
    c.spoil(avatar);
    documents.write("plain.wrl", avatar.text());
    ASSERT_TRUE(openFileByExtension(false, String((documents / "plain.wrl").c_str())));
    const std::string read = sceneText();
    import(avatar);
    EXPECT_EQ(sceneText(), read);
  }
}

}  // namespace
