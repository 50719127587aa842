// "output coord interpolator" on an opened scene: the model the animation turns is written at every
// step as keys of a CoordinateInterpolator with a looping clock, read back by our reader and by other
// programs in each format, named beside the model file; a looping animation run past its end is refused.

#include "app/coord_interpolator_output.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "anim/anim.h"
#include "app/chosen_files.h"
#include "app/scene_tree_context_menu.h"
#include "app/current_file.h"
#include "core/global_lists.h"
#include "core/scene.h"
#include "model/art.h"
#include "nodes/export_options.h"
#include "nodes/function.h"
#include "nodes/geometry_data.h"
#include "nodes/global_variables.h"
#include "nodes/interpolators.h"
#include "nodes/node_lists.h"
#include "nodes/proto_declare.h"
#include "nodes/sensors.h"
#include "sceneio/load_scene.h"
#include "tests/app/shell_folders.h"
#include "tests/core/vector_checks.h"
#include "tests/sceneio/export_formats.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_menu.h"
#include "ui/window.h"

namespace {

// A part half turned about z at the animation's middle, fully at its end.
const char* const kTurnedArm =
    "#VRML V2.0 utf8\n"
    "DEF m Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
    "skeleton DEF arm ImmediatePart { coord [0 -0.2 0, 0.9 0 0, 0 0.2 0] } }\n"
    "DEF walk Anim { period 2 stepsPerSecond 2 children [ DEF turn OrientationInterpolator { key [0 0.5 1]\n"
    "keyValue [0 0 1 0, 0 0 1 3.14159, 0 0 1 6.28318] } ]\n"
    "void onFrame(float v){\nturn.set_fraction = v;\narm.rotation = turn.value_changed;\n}\n}\n";

// Returns the file's exact bytes, opened as binary so that compressed output is not altered. A
// file that cannot be opened gives an empty string, which the tests use to tell whether anything
// was written.
std::string fileText(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// Opens the turned arm from the test's documents folder and shows its animation in a panel. The
// exports are named after arm.qltx and land beside it; chooseFormat() sets which kind is written,
// through the options node hung on the scene.
class CoordInterpolatorOutput : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    resetUserInterface();
    documents.write("arm.qltx", kTurnedArm);
    ASSERT_TRUE(openFileByExtension(false, String((documents / "arm.qltx").c_str())));
    anim = dynamic_cast<Anim*>(namedNode("walk"));
    ASSERT_NE(anim, nullptr);
    // outputCoordInterpolators() needs an animation open in a panel, so one is on screen before a
    // test runs.
    animPanel = new ControlPanel;
    showWindowOnTop(animPanel.get());
    animPanel->showNode(anim);
    options = new ExportVrmlX3d();
    // Set after the file is opened, so that the options belong to the scene that gets exported.
    currentScene->exportVrmlX3d.value = options.get();
  }
  void TearDown() override {
    // SetUp can stop at an ASSERT before the panel is made, hence the check.
    if (animPanel) animPanel->layoutNode(nullptr);
    animPanel = nullptr;
    options = nullptr;
    resetUserInterface();
    // Opening the file filled these global lists with rows, script functions, variables and PROTO
    // declarations; they are emptied before the next test opens its own.
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    scriptFunctions.releaseStorage();
    scriptMemberFunctions.releaseStorage();
    scriptVariables.releaseStorage();
    g_protoDeclares.releaseStorage();
    ShellFolders::TearDown();
  }
  static Node* namedNode(const char* name) {
    // Takes the first row of that name, or returns null when there is none. It works only once
    // opening the file has filled the scene tree's rows.
    for (const SceneTreeListItem& row : sceneTreeRows)
      if (row.node && row.node->name == name) return row.node.get();
    return nullptr;
  }
  // The animation's entry in the scene tree's menu, with its row selected.
  void runMenuEntry() {
    currentScene->selLine.value = sceneTreeRowOf(anim);
    Menu menu;
    buildSceneTreeMenu(menu);
    // Acting on the entry returns at once, so the failure below is reached only when the menu
    // lacks it.
    for (const Ptr<MenuItem>& item : menu.items)
      if (item->caption == "output coord interpolator") return item->act();
    ADD_FAILURE() << "no entry";
  }
  void chooseFormat(const ExportFormat& format, bool gzip) {
    // Exactly one of the three format flags ends up set: plain VRML when the format is neither
    // classic nor XML.
    options->vrml.value = !format.classic && !format.xml;
    options->x3dVrmlClassic.value = format.classic;
    options->x3dXml.value = format.xml;
    options->gZip.value = gzip;
  }

  Anim* anim = nullptr;
  Ptr<ControlPanel> animPanel;
  Ptr<ExportVrmlX3d> options;
};

TEST_F(CoordInterpolatorOutput, EachStepOfTheAnimationBecomesAKeyOfTheWrittenModel) {
  chooseFormat(kExportFormats[0], false);
  // Held from before the output, so that the last check can show the part's own points were not
  // left turned.
  Art& arm = *asPart(namedNode("arm"));
  runMenuEntry();
  const std::string path = documents / "arm.wrl";
  const std::string written = fileText(path);
  ASSERT_FALSE(written.empty()) << (messages.requests().empty() ? "" : messages.requests().back().text);

  M_<Ptr<Node>> nodes;
  // The text is read back as a list of root nodes. The interpolator and the clock are expected as
  // its last two, and a count of at least three means the model comes before them.
  parseSceneTextInto(String(written.c_str()), nodes);
  ASSERT_GE(nodes.count, 3);
  auto* interpolator = dynamic_cast<CoordinateInterpolator*>(nodes[unsigned(nodes.count - 2)].get());
  auto* clock = dynamic_cast<TimeSensor*>(nodes[unsigned(nodes.count - 1)].get());
  ASSERT_TRUE(interpolator && clock);
  EXPECT_TRUE(interpolator->name == "interpolator");
  EXPECT_TRUE(clock->name == "timeSensor");
  EXPECT_EQ(clock->cycleInterval.value, 2);
  EXPECT_TRUE(clock->loop.value);
  // 2 steps a second for 2 seconds: 5 keys, 3 points each.
  ASSERT_EQ(interpolator->key.value.count, 5);
  // 2 steps a second over a period of 2 make 4 intervals, so the keys are 0, 0.25, 0.5, 0.75 and
  // 1.
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(interpolator->key.value[unsigned(i)], i * 0.25f);
  ASSERT_EQ(interpolator->keyValue.value.count, 15);
  // keyValue is one flat list with three points for each key, so point p of key k is at 3k + p.
  // Index 1 is the arm's tip at the start, and index 7 is the same tip at key 2, where the half
  // turn takes x from 0.9 to -0.9.
  expectNear(interpolator->keyValue.value[1], {0.9f, 0, 0});
  // Half way the arm points the other way.
  const Vec3<float> turned = interpolator->keyValue.value[7];
  EXPECT_NEAR(turned.x, -0.9f, 1e-3);
  EXPECT_NEAR(turned.y, 0, 1e-3);
  for (const char* route : {"ROUTE timeSensor.fraction_changed TO interpolator.set_fraction",
                            "ROUTE interpolator.value_changed TO coord.point", "DEF coord Coordinate"})
    EXPECT_NE(written.find(route), std::string::npos) << route << "\n" << written;
  // The model keeps its points.
  expectNear(arm.coord.value[1], {0.9f, 0, 0});
  expectPeersReadExport(path, false);
}

TEST_F(CoordInterpolatorOutput, EveryFormatIsNamedAndReadAndGzipAddsAZToX3d) {
  struct Case {
    int format;
    bool gzip;
    const char* name;
  };
  // The numbers index kExportFormats: 0 writes .wrl, 1 .x3dv and 2 .x3d. Compression changes .x3d
  // to .x3dz but leaves .wrl as it is.
  const Case cases[] = {{1, false, "arm.x3dv"}, {2, false, "arm.x3d"}, {2, true, "arm.x3dz"}, {0, true, "arm.wrl"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Any earlier file of this name is removed, so the text read below must come from this case.
    std::remove((documents / c.name).c_str());
    chooseFormat(kExportFormats[c.format], c.gzip);
    ASSERT_TRUE(writeCoordInterpolatorX3d(*modelMovedByAnim(*anim), *anim));
    const std::string written = fileText(documents / c.name);
    ASSERT_GT(written.size(), 2u);
    if (c.gzip) {
      // A gzip stream begins with the bytes 1F 8B. The node names cannot be searched for in
      // compressed data, so this is the only content check for those cases.
      EXPECT_EQ(written.substr(0, 2), "\x1f\x8b");
    } else {
      EXPECT_NE(written.find("interpolator"), std::string::npos);
      expectPeersReadExport(documents / c.name, false);
    }
  }
}

TEST_F(CoordInterpolatorOutput, ALoopRunPastItsEndAndAMissingAnimationAreRefused) {
  // Looping at speed 2 carries the steps past the end of the 2 second period, which is the
  // combination the writer turns down.
  anim->loop.value = true;
  anim->speed.value = 2;
  const size_t before = messages.requests().size();
  EXPECT_FALSE(writeCoordInterpolatorX3d(*modelMovedByAnim(*anim), *anim));
  // The refusal shows exactly one message and, as the next check tells, leaves no file behind.
  EXPECT_EQ(messages.requests().size(), before + 1);
  EXPECT_TRUE(fileText(documents / "arm.wrl").empty());
  // With the panel emptied no animation is open, so the command has nothing to write and reports
  // that instead.
  animPanel->layoutNode(nullptr);
  outputCoordInterpolators();
  ASSERT_EQ(messages.requests().size(), before + 2);
  // rfind() with position 0 can match only at the very start, so this checks how the message
  // begins and leaves the rest of its wording free.
  EXPECT_EQ(messages.requests().back().text.rfind("An animation must be open", 0), 0u);
}

}  // namespace
