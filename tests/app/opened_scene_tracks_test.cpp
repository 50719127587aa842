// What an opened scene's scripts and tracks do in the running program: a build's setup function
// runs in the model's build cycle, and a camera's delete-key button takes the keys at the shown
// animation's slider from the tracks bound to that camera.

#include <gtest/gtest.h>

#include <vector>

#include "anim/anim.h"
#include "anim/tracks.h"
#include "app/chosen_files.h"
#include "builds/group_build.h"
#include "core/global_lists.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/interpolators.h"
#include "nodes/node_lists.h"
#include "nodes/viewpoint.h"
#include "tests/app/shell_folders.h"
#include "tests/sceneio/node_named.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"

namespace {

class OpenedSceneTracks : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    resetUserInterface();
  }
  void TearDown() override {
    resetUserInterface();
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    currentScene = Ptr<Scene>();
    scriptFunctions.releaseStorage();
    scriptMemberFunctions.releaseStorage();
    ShellFolders::TearDown();
  }
  void open(const char* text) {
    documents.write("scene.qltx", text);
    ASSERT_TRUE(openFileByExtension(false, String((documents / "scene.qltx").c_str())));
  }
  template <class T>
  T& named(const char* name) {
    return nodeNamedUnder<T>(currentScene.get(), name);
  }
  static std::vector<float> keys(const M_<float>& list) { return {list.begin(), list.end()}; }
};

TEST_F(OpenedSceneTracks, ABuildsSetupRunsInTheBuildCycle) {
  open(
      "#VRML V2.0 utf8\n"
      "DEF T Transform { }\n"
      "DEF m Quiltex { build [ DEF stop ExitBuild { enabled FALSE\n"
      "void setup(){\nT.translation = Vec3f(1, 2, 3);\n} } ] }\n");
  auto& target = named<Transform>("T");
  target.translation.value = {0, 0, 0};
  auto& model = named<Quiltex>("m");
  model.bnspe.value = false;  // the mode that replays the build list
  model.runBuildCycle();
  EXPECT_EQ(target.translation.value, (Vec3<float>{1, 2, 3}));

  // A function set into the field becomes the build's setup, whatever it was called.
  Ptr<Function> other = new Function;
  other->functionName = "prepare";
  other->definition = "void prepare(){\n}";
  auto& stop = named<ExitBuild>("stop");
  stop.setup.set(other);
  EXPECT_EQ(other->functionName, String("setup"));
  EXPECT_EQ(stop.setup.value.get(), other.get());
}

const char* const kBoundCamera =
    "#VRML V2.0 utf8\n"
    "DEF cam Viewpoint { }\n"
    "DEF T Transform { }\n"
    "DEF walk Anim { children [\n"
    "DEF slide PositionInterpolator { key [0 0.5 1] keyValue [0 0 10, 1 0 10, 2 0 10] }\n"
    "DEF lens ScalarInterpolator { key [0 0.5 1] keyValue [1 2 3] }\n"
    "DEF moves PositionInterpolator { key [0 0.5 1] keyValue [0 0 0, 1 0 0, 2 0 0] } ]\n"
    "void onFrame(float v){\nslide.set_fraction = v;\ncam.position = slide.value_changed;\n"
    "lens.set_fraction = v;\ncam.zoom = lens.value_changed;\n"
    "moves.set_fraction = v;\nT.translation = moves.value_changed;\n}\n}\n";

TEST_F(OpenedSceneTracks, TheCamerasDeleteKeyButtonClearsItsKeysAtTheSlider) {
  open(kBoundCamera);
  auto& camera = named<Viewpoint>("cam");
  auto& walk = named<Anim>("walk");
  walk.slider.value = 0.5f;
  camera.animDelete.set(true);  // no animation shown: nothing
  EXPECT_EQ(keys(named<PositionInterpolator>("slide").key.value), (std::vector<float>{0, 0.5f, 1}));

  auto* panel = new ControlPanel;
  panel->shownNode = &walk;
  showWindowOnTop(panel);
  walk.evaluateOnce = 0;
  camera.animDelete.set(true);
  EXPECT_EQ(keys(named<PositionInterpolator>("slide").key.value), (std::vector<float>{0, 1}));
  EXPECT_EQ(keys(named<ScalarInterpolator>("lens").key.value), (std::vector<float>{0, 1}));
  EXPECT_EQ(keys(named<ScalarInterpolator>("lens").keyValue.value), (std::vector<float>{1, 3}));
  EXPECT_EQ(keys(named<PositionInterpolator>("moves").key.value), (std::vector<float>{0, 0.5f, 1}))
      << "a track of another node keeps its keys";
  EXPECT_EQ(walk.evaluateOnce, 1);

  // At the end the key stays and its value is reset.
  walk.slider.value = 1;
  camera.animDelete.set(true);
  EXPECT_EQ(keys(named<ScalarInterpolator>("lens").keyValue.value), (std::vector<float>{1, 0}));
}

}  // namespace
