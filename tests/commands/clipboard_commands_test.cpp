/*
 * Drives the cut and copy commands through the globals they work on: the window stack, the scene
 * tree's rows and the current scene's selected line. The fixture installs a window that counts its
 * calls and a fresh scene, and puts the earlier scene back afterwards. The tests then read the
 * window's counters and the copied row, part and control point.
 */
#include <gtest/gtest.h>

#include "commands/undo_redo.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "nurbs/nurbs_patch.h"
#include "ui/scene_tree_list.h"
#include "ui/window.h"
#include "ui/window_stack.h"

namespace {

class ClipboardWindow : public Window {
 public:
  void copyText(bool cut) override { (cut ? cuts : copies)++; }
  int cuts = 0, copies = 0;
};

class ClipboardCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    saved_ = currentScene;
    currentScene = new Scene();
    window = new ClipboardWindow();
    g_windowStack.append(Ptr<Window>(window.get()));
    sceneTreeRows.resize(0);
  }
  void TearDown() override {
    g_windowStack.resize(0);
    sceneTreeRows.resize(0);
    copiedPart = Ptr<Node>();
    currentScene = saved_;
  }

  // Rows pile up within a test, so the third node selected gets row 2.
  void selectRowOf(Node* node) {
    SceneTreeListItem item;
    item.node = node;
    sceneTreeRows.append(item);
    currentScene->selLine.value = sceneTreeRows.count - 1;
  }

  Ptr<ClipboardWindow> window;
  Ptr<Scene> saved_;
};

TEST_F(ClipboardCommands, CutAndCopyGoToTheFocusWindow) {
  cutCommand();
  selectRowOf(currentScene.get());
  remember();
  EXPECT_EQ(window->cuts, 1);
  EXPECT_EQ(window->copies, 1);
}

TEST_F(ClipboardCommands, RememberKeepsTheRowAndTheCopiedPartOrPoint) {
  selectRowOf(currentScene.get());
  Ptr<Part> part = new Part();
  selectRowOf(part.get());
  remember();
  EXPECT_EQ(copiedRow, 1);
  EXPECT_EQ(copiedPart.get(), part.get());

  Ptr<NurbsPatch> patch = new NurbsPatch();
  if (patch->editPositions.count == 0) patch->editPositions.append(0);
  patch->editPositions[0u] = 4;
  selectRowOf(patch.get());
  // A patch replaces the copied row and point index but leaves the copied part as it was.
  remember();
  EXPECT_EQ(copiedControlPointIndex, 4);
  EXPECT_EQ(copiedRow, 2);
  EXPECT_EQ(copiedPart.get(), part.get());
}

}  // namespace
