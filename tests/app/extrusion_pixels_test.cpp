// A tube extruded from a patch as a user makes it: a control point picked, the "extrude" button
// pressed with the mouse, a distance typed into the Extrude panel; the drawn tube read back from the
// pixels under a tilted view, and undo bringing the patch back.

#include <gtest/gtest.h>

#include <vector>

#include "app/editor_commands.h"
#include "app/recovery.h"
#include "app/tool_bars.h"
#include "commands/undo_redo.h"
#include "core/control_point.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/scene.h"
#include "model/color_effect.h"
#include "modelling/extrusion_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "render/renderer.h"
#include "tests/app/mode_tool_bar_press.h"
#include "tests/app/shell_folders.h"
#include "tests/model/patch_model.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_list.h"
#include "ui/tool_bar.h"
#include "view/control_point_selection.h"

namespace {

constexpr int kSize = 96;

class ExtrusionPixels : public ShellFolders, public PatchModel {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("extrusion pixels", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
    settingsNode = new Settings;
    currentScene = new Scene();
    installEditorCommandServices();
    savedAction = g_editorHooks.optionNodeAction;
    g_editorHooks.optionNodeAction = runExtrudeAction;
    savedExtrude = g_extrude;
    g_extrude = new Extrude();
    g_clock = 100;
    ASSERT_TRUE(openRecoverySession(false));
    resetUserInterface();
  }
  void TearDown() override {
    if (window) {
      resetUserInterface();
      releaseToolBars();
      selectedControlPoints.resize(0);
      g_extrude->dropState();
      g_extrude = savedExtrude;
      g_editorHooks.optionNodeAction = savedAction;
      sceneTreeRows.releaseStorage();
      visibleSceneTreeRows.releaseStorage();
      closeRecoverySession();
      currentScene = Ptr<Scene>();
      shutdownRenderer();
      g_mainWindow = nullptr;
    }
    ShellFolders::TearDown();
  }

  // A 7 x 7 patch over (-0.75, -0.75)..(0.75, 0.75) at z 0, tessellated by a Stem into a coloured
  // part, seen tilted about x so that anything standing up from it shows beyond its outline.
  NurbsPatch& openPatchScene() {
    Part& part = addTop("body", 0);
    NurbsPatch& patch = addPatch("p", 7, 7);
    for (Vec3<float>& p : patch.designPoint.value) p = {p.x / 4 - 0.75f, p.y / 4 - 0.75f, 0};
    patch.weightPoints();
    addStem(patch, part, 12, 12);
    Ptr<ColorEffect> colours = new ColorEffect();
    model->effect.set(colours.get());
    prepare();
    model->bnspe.set(true);
    model->runBuildCycle();
    currentScene->children.value.append(model.get());
    currentScene->viewOrientation = Rotation{1, 0, 0, 1.0f};
    rebuildSceneTreeList();
    selectSceneTreeRowOf(&patch);
    buildToolBars();
    placeToolBars(480);
    currentScene->mode.value = 0x4;
    updateModeToolBar();
    showWindowOnTop(g_modeToolBar.get());
    return patch;
  }
  static void snapshotAfterChange() {
    markModified();
    g_clock += 100;
    takeDueRecoverySnapshot();
  }
  // Which pixels show anything but the black background.
  static std::vector<bool> drawnPixels() {
    renderFrame();
    std::vector<uint32_t> pixels;
    std::vector<bool> drawn;
    if (!g_device->readBackBuffer(pixels)) return drawn;
    for (uint32_t pixel : pixels) drawn.push_back(!colorNear(pixel, {0, 0, 0}, 8));
    return drawn;
  }
  static int newlyDrawn(const std::vector<bool>& before, const std::vector<bool>& after) {
    int count = 0;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) count += !before[i] && after[i];
    return count;
  }

  std::unique_ptr<MainWindow> window;
  Ptr<Extrude> savedExtrude;
  bool (*savedAction)(Node*, int) = nullptr;
};

TEST_F(ExtrusionPixels, TheExtrudeButtonAndATypedDistanceGrowATubeThatUndoTakesAway) {
  NurbsPatch& patch = openPatchScene();
  snapshotAfterChange();
  const std::vector<bool> flat = drawnPixels();
  ASSERT_FALSE(flat.empty());

  selectedControlPoints.append(ControlPoint{&patch, 3 * 7 + 3});
  pressModeToolBarButton("extrudePatch");
  ASSERT_TRUE(g_extrude->shaft) << "the tube was made";
  g_extrude->distance.set(1);
  snapshotAfterChange();
  const std::vector<bool> grown = drawnPixels();
  EXPECT_GT(newlyDrawn(flat, grown), 20) << "the tube shows beyond the patch's outline";

  unDo();
  const std::vector<bool> undone = drawnPixels();
  EXPECT_EQ(newlyDrawn(flat, undone), 0) << "undo takes the tube away";
  EXPECT_LT(newlyDrawn(undone, flat), 5) << "and the hole is closed again";
  g_extrude->distance.set(2);  // the extruded model left the scene: nothing happens
  EXPECT_FALSE(g_extrude->shaft);
}

}  // namespace
