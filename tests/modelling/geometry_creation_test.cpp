// Geometry for the selected part: the target part, the refusals, texture mappers, and where the new
// build goes in the model's build list (empty list, before an enabled ExitBuild, into an expanded
// GroupBuild, past a collapsed one), with the selection on the new build's row.

#include "modelling/geometry_creation.h"

#include <gtest/gtest.h>

#include <string>

#include "builds/bezier_lathe_build.h"
#include "builds/box_rectangle_builds.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/group_build.h"
#include "builds/sphere_torus_builds.h"
#include "commands/selection_state.h"
#include "core/edit_mode.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "modelling/build_insertion.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"

namespace {

constexpr const char* kWhitePart = "A *white* Part node must be selected for this command";

// Each test opens a small scene from text, selects a row by name and runs a creation command, then
// reads the build list, the selection and the recorded messages. The sink that was installed
// before is put back at teardown, because the recording one dies with the fixture.
class GeometryCreation : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    previousSink = setMessageSink(&messages);
  }
  void TearDown() override {
    setMessageSink(previousSink);
    clearEditState();
    // The edited part and build are let go before the base class tears the scene down, so they
    // don't carry over into the next test.
    editedArt.release();
    editedBuild.release();
    resetUserInterface();  // the panels the refreshes opened
    SceneTreeTest::TearDown();
  }

  // A model with the part arm (and a textured part tex) and the given builds.
  Quiltex& openModel(const std::string& builds) {
    // The skeleton stands before the build list in the text, so the given builds can refer to its
    // parts with USE arm or USE tex.
    open(("DEF M Quiltex { effect ColorEffect { } skeleton [ DEF arm Part { } "
          "DEF tex Part { effect TextureEffect { } } ] build [ " +
          builds + " ] }")
             .c_str());
    return *static_cast<Quiltex*>(rowNode(rowNamed("M")));
  }
  void select(const char* name) { currentScene->selLine.set(rowNamed(name)); }
  std::string lastMessage() const {
    return messages.requests().empty() ? "" : messages.requests().back().text;
  }
  // The build list by DEF names, the type name for unnamed entries; a group's list in brackets.
  static std::string listText(const M_<Ptr<Node>>& list) {
    std::string text;
    for (const Ptr<Node>& node : list) {
      if (!text.empty()) text += ' ';
      // A build just made by a command has no name and so shows up by its type, as in "g[a
      // TorusBuild e] b", where the new torus sits inside group g.
      text += node->name.length() ? node->name.text() : nodeTypeNames[unsigned(node->typeId())].text();
      if (auto* group = dynamic_cast<GroupBuild*>(node.get()))
        text += "[" + listText(group->build.value) + "]";
    }
    return text;
  }

  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

TEST_F(GeometryCreation, AnEmptyBuildListTakesTheBuildAndSelectsItsRow) {
  Quiltex& model = openModel("");
  select("arm");
  // Taken before the command runs: the row just past the last part is where the first build's row
  // must appear.
  const int firstAfterParts = sceneTreeSubtreeEnd(rowNamed("tex"));
  buildCylinderForSelPart();
  ASSERT_EQ(model.build.value.count, 1);
  auto* cylinder = dynamic_cast<CylinderBuild*>(model.build.value[0u].get());
  ASSERT_NE(cylinder, nullptr);
  EXPECT_EQ(cylinder->part.value.get(), rowNode(rowNamed("arm")));
  EXPECT_EQ(cylinder->textureMapper.value.count, 0) << "a ColorEffect part gets no TextureMapper";
  EXPECT_EQ(currentScene->selLine.value, firstAfterParts);
  EXPECT_EQ(selectedNode(), cylinder);
  EXPECT_EQ(currentScene->mode.value & kEditModeMask, int(kModellingModeBit));
  EXPECT_TRUE(messages.requests().empty());
}

TEST_F(GeometryCreation, TheBuildGoesToItsPlaceInTheHistory) {
  struct Case {
    const char* builds;
    const char* collapse;
    const char* expected;
  };
  // The new build goes in front of the first enabled ExitBuild; a disabled one is passed over, so
  // the first case places it after a and before e. An expanded group is entered, and without an
  // enabled exit inside, the build lands at the group's end. The last case has the same list as
  // the third, but g is collapsed, so the build goes after the group instead.
  const Case cases[] = {
      {"DEF a ExitBuild { enabled FALSE } DEF e ExitBuild { } DEF b ExitBuild { }", nullptr,
       "a TorusBuild e b"},
      {"DEF g GroupBuild { build [ DEF a ExitBuild { enabled FALSE } DEF e ExitBuild { } ] } DEF b ExitBuild "
       "{ }",
       nullptr, "g[a TorusBuild e] b"},
      {"DEF a ExitBuild { enabled FALSE } DEF g GroupBuild { build [ DEF c ExitBuild { enabled FALSE } ] }",
       nullptr, "a g[c TorusBuild]"},
      {"DEF a ExitBuild { enabled FALSE } DEF g GroupBuild { build [ DEF c ExitBuild { enabled FALSE } ] }",
       "g", "a g[c] TorusBuild"},
  };
  for (const Case& c : cases) {
    Quiltex& model = openModel(c.builds);
    if (c.collapse) rowNode(rowNamed(c.collapse))->collapsed = 1;
    select("arm");
    buildTorusForSelPart();
    EXPECT_EQ(listText(model.build.value), c.expected) << c.builds;
    ASSERT_NE(dynamic_cast<TorusBuild*>(selectedNode()), nullptr)
        << "the new build's row is selected: " << c.builds;
  }
}

TEST_F(GeometryCreation, TheTargetIsTheSelectedPartOrTheSelectedBuildsPart) {
  struct Case {
    const char* selected;
    const char* target;  // null: refused
  };
  // A part is its own target, a cone gives the part it refers to, and a patch gives the part of
  // its stem. A patch without a stem and the model itself lead to no part, so both are refused.
  const Case cases[] = {{"tex", "tex"}, {"cone", "arm"}, {"patch", "tex"}, {"bare", nullptr}, {"M", nullptr}};
  for (const Case& c : cases) {
    Quiltex& model = openModel(
        "DEF cone ConeBuild { part USE arm } DEF patch NurbsPatch { stem [ Stem { part [ USE tex ] } ] } "
        "DEF bare NurbsPatch { }");
    select(c.selected);
    // Assigning a fresh recorder clears the messages of the previous case while the installed sink
    // remains the same object.
    messages = RecordingMessageSink();
    newRectangle();
    if (!c.target) {
      EXPECT_EQ(lastMessage(), kWhitePart) << c.selected;
      EXPECT_EQ(model.build.value.count, 3) << "nothing added for " << c.selected;
      EXPECT_EQ(currentScene->selLine.value, rowNamed(c.selected)) << "nothing changed";
      continue;
    }
    // The scene holds three builds and no ExitBuild, so the rectangle is appended as entry 3.
    auto* rectangle = dynamic_cast<RectangleBuild*>(model.build.value[3u].get());
    ASSERT_NE(rectangle, nullptr) << c.selected;
    EXPECT_EQ(rectangle->part.value.get(), rowNode(rowNamed(c.target))) << c.selected;
    // The mapper follows the target part and not the selected row: selecting the patch also yields
    // one, because its stem leads to tex.
    const bool textured = std::string(c.target) == "tex";
    EXPECT_EQ(rectangle->textureMapper.value.count, textured ? 1 : 0) << c.selected;
  }
}

// Unlike the rectangle command, this one doesn't accept a build as a way to reach its part, so the
// sphere's row is refused although the sphere refers to arm.
TEST_F(GeometryCreation, TheBezierLatheNeedsAPartRowAndStartsFromItsProfile) {
  Quiltex& model = openModel("DEF s SphereBuild { part USE arm }");
  select("s");
  buildBezierLatheForSelPart();
  EXPECT_EQ(lastMessage(), kWhitePart) << "a build's part does not do";
  EXPECT_EQ(model.build.value.count, 1);

  select("arm");
  buildBezierLatheForSelPart();
  ASSERT_EQ(model.build.value.count, 2);
  auto& lathe = dynamic_cast<BezierLatheBuild&>(*model.build.value[1u]);
  ASSERT_EQ(lathe.point.value.count, 8);
  EXPECT_FLOAT_EQ(lathe.point.value[7u].x, 0.25f);
  EXPECT_FLOAT_EQ(lathe.point.value[7u].y, 1.0f);
  // The flags run parallel to the eight profile points. Both ends of the profile start fixed,
  // while the points next to them are free to move.
  const M_<bool>& fix = lathe.fix.value;
  ASSERT_EQ(fix.count, 8);
  EXPECT_TRUE(fix[0u] && fix[7u] && !fix[1u] && !fix[6u]);
}

TEST_F(GeometryCreation, AHairNodeIsNotReady) {
  openModel("");
  select("arm");
  addHairNodeForSelPart();
  EXPECT_EQ(
      lastMessage(),
      "Sorry this function has been disabled because it is not ready yet. Please check back for updates");
}

TEST_F(GeometryCreation, AnUnnamedPartIsNamedAndASinglePatchTakesItsMirror) {
  open("DEF M Quiltex { skeleton [ Part { mirror TRUE } ] }");
  auto& model = *static_cast<Quiltex*>(rowNode(rowNamed("M")));
  Art& part = dynamic_cast<Art&>(*model.skeleton.value[0u]);
  Ptr<SphereBuild> sphere = new SphereBuild();
  // The build refers to its part before it is added, since adding it is what names the part and
  // passes the part's mirror flag on to the sphere's patch.
  sphere->part.set(Ptr<Node>(&part));
  addBuildToSelectedPart(*sphere, model, &part);
  EXPECT_STREQ(part.name.text(), "part1");
  EXPECT_TRUE(sphere->patch().mirror.value);
}

}  // namespace
