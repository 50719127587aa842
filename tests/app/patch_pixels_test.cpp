// A patch of a model drawn on the real device, turned by the tool bar's "inside out" button pressed
// with the mouse, and brought back by undo: the drawn surface's facing read back from the pixels.

#include <gtest/gtest.h>

#include "app/editor_commands.h"
#include "app/recovery.h"
#include "app/tool_bars.h"
#include "commands/undo_redo.h"
#include "core/scene.h"
#include "model/color_effect.h"
#include "nodes/settings.h"
#include "render/renderer.h"
#include "tests/app/mode_tool_bar_press.h"
#include "tests/app/shell_folders.h"
#include "tests/model/patch_model.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_list.h"
#include "ui/tool_bar.h"

namespace {

constexpr int kSize = 64;

class PatchPixels : public ShellFolders, public PatchModel {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("patch pixels", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
    settingsNode = new Settings;
    settingsNode->backfaceIgnore.value = true;  // faces turned away are not drawn
    currentScene = new Scene();
    installEditorCommandServices();
    g_clock = 100;
    ASSERT_TRUE(openRecoverySession(false));
    resetUserInterface();
  }
  void TearDown() override {
    if (window) {
      resetUserInterface();
      releaseToolBars();
      sceneTreeRows.releaseStorage();
      visibleSceneTreeRows.releaseStorage();
      closeRecoverySession();
      currentScene = Ptr<Scene>();
      shutdownRenderer();
      g_mainWindow = nullptr;
    }
    ShellFolders::TearDown();
  }

  // A 3 x 3 patch over (-0.5, -0.5)..(0.5, 0.5) at z 0, tessellated by a Stem into a coloured part.
  void openPatchScene() {
    Part& part = addTop("body", 0);
    NurbsPatch& patch = addPatch("p", 3, 3);
    for (Vec3<float>& p : patch.designPoint.value) p = {p.x / 2 - 0.5f, p.y / 2 - 0.5f, 0};
    patch.weightPoints();
    addStem(patch, part, 4, 4);
    Ptr<ColorEffect> colours = new ColorEffect();
    model->effect.set(colours.get());
    prepare();
    model->bnspe.set(true);  // as a model read from a file: the meshes stay and follow the patches
    model->runBuildCycle();
    currentScene->children.value.append(model.get());
    rebuildSceneTreeList();
    selectSceneTreeRowOf(&patch);
    buildToolBars();
    placeToolBars(480);
    currentScene->mode.value = 0x4;  // modelling: the mode tool bar shows the patch buttons
    updateModeToolBar();
    showWindowOnTop(g_modeToolBar.get());
  }
  // The snapshot of the scene as it stands, as the main loop takes it once the backup delay passed.
  static void snapshotAfterChange() {
    markModified();
    g_clock += 100;
    takeDueRecoverySnapshot();
  }
  static void press(const char* command) { pressModeToolBarButton(command); }

  // Whether the centre of the view shows the surface (anything but the black background).
  bool surfaceDrawn() {
    renderFrame();
    std::vector<uint32_t> pixels;
    if (!g_device->readBackBuffer(pixels)) return false;
    return !colorNear(pixels[size_t(kSize / 2) * kSize + kSize / 2], {0, 0, 0}, 8);
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(PatchPixels, InsideOutFromTheToolBarTurnsTheSurfaceAwayAndUndoTurnsItBack) {
  openPatchScene();
  snapshotAfterChange();
  ASSERT_TRUE(surfaceDrawn()) << "the patch faces the viewer";

  press("insideOutPatch");
  snapshotAfterChange();
  EXPECT_FALSE(surfaceDrawn()) << "the surface faces away";

  Scene* before = currentScene.get();
  unDo();
  ASSERT_NE(currentScene.get(), before) << "the snapshot before the press was loaded";
  EXPECT_TRUE(surfaceDrawn()) << "undo brings the facing back";
}

}  // namespace
