// Growing hair locks from a patch as a user would: the patch's row selected in the tree, Ctrl U
// pressed through the window's key events on the real device, the tree showing the new hair with its
// chain of locks, the frame drawn, and undo taking it away again.

#include <gtest/gtest.h>

#include "app/editor_commands.h"
#include "app/key_binding_tables.h"
#include "app/main_window_proc.h"
#include "app/recovery.h"
#include "app/view_3d_window.h"
#include "builds/hair.h"
#include "commands/key_dispatch.h"
#include "commands/undo_redo.h"
#include "core/held_keys.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "platform/keys.h"
#include "render/renderer.h"
#include "tests/app/shell_folders.h"
#include "tests/model/patch_model.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_list.h"

namespace {

// Side in pixels of the hidden window, and also of the 3D view resized to fill it.
constexpr int kSize = 64;

// Ctrl U needs a device, a scene, a recovery session and filled key maps, so the fixture sets up
// all of them around one hidden window. PatchModel supplies the model the test grows hair on.
class LockChainShell : public ShellFolders, public PatchModel {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    // The skip leaves SetUp with `window` still null, which is how TearDown knows there is no
    // shell state to undo.
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("lock chain", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
    currentScene = new Scene();
    installEditorCommandServices();
    g_clock = 100;
    ASSERT_TRUE(openRecoverySession(false));
    resetUserInterface();
    clearKeyMaps();
    fillInitialKeyMaps();
    registerShortcutKeys();
    view3DWindow->resize(kSize, kSize);
    showWindowOnTop(view3DWindow.get());
  }
  void TearDown() override {
    // The tree rows are released before the scene they list, and the renderer is shut down while
    // g_mainWindow still points at the window.
    if (window) {
      clearKeyMaps();
      heldKeys().clear();
      resetUserInterface();
      sceneTreeRows.releaseStorage();
      visibleSceneTreeRows.releaseStorage();
      closeRecoverySession();
      currentScene = Ptr<Scene>();
      shutdownRenderer();
      g_mainWindow = nullptr;
    }
    ShellFolders::TearDown();
  }

  static void key(WindowEventKind kind, int code, int sided = 0) {
    WindowEvent event;
    event.kind = kind;
    event.key = code;
    event.sidedKey = sided;
    handleWindowEvent(event);
  }
  // Ctrl goes down first and comes up last, so it is held for both events of the letter.
  static void pressCtrl(int code) {
    key(WindowEventKind::keyDown, vkControl, vkLeftControl);
    key(WindowEventKind::keyDown, code);
    key(WindowEventKind::keyUp, code);
    key(WindowEventKind::keyUp, vkControl, vkLeftControl);
  }
  // The clock moves on after the change is marked, so time has passed since it when the due
  // snapshot is asked for: 100 becomes 200 at the first call, 300 at the second.
  static void snapshotAfterChange() {
    markModified();
    g_clock += 100;
    takeDueRecoverySnapshot();
  }
  // Gives the first matching row, or -1 when there is none. It reads the rows as last built, so
  // rebuild the list after the scene is replaced.
  static int rowOfType(int typeId) {
    for (int i = 0; i < sceneTreeRows.count; ++i)
      if (sceneTreeRows.data[i].node->typeId() == typeId) return i;
    return -1;
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(LockChainShell, CtrlUOnAPatchRowGrowsAHairWithItsLockChainAndUndoRemovesIt) {
  Part& part = addTop("scalp", 0);
  NurbsPatch& patch = addPatch("sheet", 12, 6);
  addStem(patch, part, 4, 4);
  prepare();
  model->runBuildCycle();
  currentScene->children.value.append(model.get());
  rebuildSceneTreeList();
  selectSceneTreeRowOf(&patch);
  // This snapshot holds the patch without hair, the state that undo must bring back.
  snapshotAfterChange();

  pressCtrl('U');
  const int hairRow = rowOfType(int(NodeTypeId::Hair));
  ASSERT_GE(hairRow, 0) << "the tree shows a Hair";
  // Its locks, each a row below the one before: rows 0, 1 and 3 of the patch.
  int parent = hairRow;
  // Each pass looks for a Lock whose parentRow is the row found last, starting with the hair, so
  // locks that were siblings would fail at the second pass.
  for (int j = 0; j < 3; ++j) {
    int row = parent + 1;
    while (row < sceneTreeRows.count && !(sceneTreeRows.data[row].node->typeId() == int(NodeTypeId::Lock) &&
                                          sceneTreeRows.data[row].parentRow == parent))
      ++row;
    ASSERT_LT(row, sceneTreeRows.count) << "lock " << j << " under row " << parent;
    parent = row;
  }
  // 72 patch points and 9 for each of three locks make 99.
  EXPECT_EQ(model->cp.value.count, 12 * 6 + 3 * 9) << "the locks' points are the model's";
  renderFrame();
  snapshotAfterChange();

  // Kept only to compare addresses; it is not dereferenced after the undo.
  Scene* before = currentScene.get();
  unDo();
  ASSERT_NE(currentScene.get(), before) << "the snapshot before Ctrl U was loaded";
  rebuildSceneTreeList();
  EXPECT_LT(rowOfType(int(NodeTypeId::Hair)), 0) << "undo removes the hair";
  // The patch must still be there, so an empty scene would not pass as a successful undo.
  EXPECT_GE(rowOfType(int(NodeTypeId::NurbsPatch)), 0);
}

}  // namespace
