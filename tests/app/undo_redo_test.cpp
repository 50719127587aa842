/*
 * Checks undo and redo against a recovery session kept in files: a test edits the current scene,
 * moves a clock of its own past the backup delay so that a snapshot is written, then steps back
 * and forth and compares the scene with g_changeCount. Count 0 is the empty scene the session
 * opened on, and each snapshot raises the count by one. Scene, settings, clock and hooks are
 * globals, so the fixture sets them before it opens the session and clears the hooks afterwards.
 */
#include "commands/undo_redo.h"

#include <gtest/gtest.h>

#include "app/editor_commands.h"
#include "app/recovery.h"
#include "commands/selection_state.h"
#include "core/editor_hooks.h"
#include "core/node_factory.h"
#include "core/node_type_ids.h"
#include "app/model_files.h"
#include "nodes/grouping.h"
#include "platform/file_ops.h"
#include "tests/app/shell_folders.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/window_stack.h"

namespace {

class UndoRedo : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    settingsNode = new Settings;
    currentScene = new Scene;
    installEditorCommandServices();
    g_clock = 100;
    ASSERT_TRUE(openRecoverySession(false));
  }
  void TearDown() override {
    resetUserInterface();
    nodeControlPanel.release();
    sceneTreeRows.resize(0);
    closeRecoverySession();
    g_editorHooks.snapshotFilePath = nullptr;
    g_editorHooks.newestSnapshot = nullptr;
    g_editorHooks.copySceneTreeRows = nullptr;
    g_editorHooks.chatWindowOpen = nullptr;
    g_editorHooks.isChatWindow = nullptr;
    ShellFolders::TearDown();
  }

  // One edit, and the main loop's snapshot once the backup delay has passed.
  void changeAndSnapshot() {
    currentScene->children.value.append(Ptr<Node>(newNodeOfType(int(NodeTypeId::Group))));
    snapshotTheChange();
  }
  // markModified has to come before the clock moves, since the snapshot is due only once the delay
  // has passed after the change; one unit of g_clock is enough for that.
  void snapshotTheChange() {
    rebuildSceneTreeList();
    markModified();
    g_clock += 1;
    takeDueRecoverySnapshot();
  }

  // Takes no snapshot, so the caller decides what one snapshot covers. The scene owns the node:
  // after an undo has replaced the scene, the returned pointer must not be used.
  Transform* addTransform(const char* name) {
    Ptr<Node> node = newNodeOfType(int(NodeTypeId::Transform));
    node->name = name;
    currentScene->children.value.append(node);
    return static_cast<Transform*>(node.get());
  }
  // A panel of its own on the node, open on the window stack.
  ControlPanel* openPanelOn(Node* node) {
    auto* panel = new ControlPanel;
    panel->showNode(node);
    showWindowOnTop(panel);
    return panel;
  }
  // Types the text into the panel's editor of the node's translation, as a user does.
  static void typeTranslation(ControlPanel& panel, const char* text) {
    auto* transform = dynamic_cast<Transform*>(panel.shownNode.get());
    ASSERT_NE(transform, nullptr);
    for (const Ptr<FieldButton>& button : panel.fieldButtons) {
      // Matches by the field's address, not by its label, so a panel still bound to a node of the
      // replaced scene would find no editor here and fail.
      if (button->field != &transform->translation) continue;
      panel.textCell.startEdit(button.get());
      panel.textCell.text = text;
      panel.textCell.applyText();
      panel.textCell.endEdit();
      return;
    }
    FAIL() << "no translation editor";
  }

  int children() const { return currentScene->children.value.count; }

  void setModeAndView() { currentScene->setViewState(0x8, 2.5f, {1, 2, 3}, Rotation{0, 1, 0, 0.5f}); }

  // An undo brings in another scene, so mode and view have to be carried over from the one it
  // replaces; setModeAndView picks values that are easy to tell from a new scene's.
  void expectModeAndViewKept() {
    const SceneViewState view = currentScene->viewState();
    EXPECT_EQ(view.mode, 0x8);
    EXPECT_EQ(currentScene->viewScale.z, 2.5f);
    EXPECT_EQ(view.center.y, 2);
    EXPECT_EQ(view.orientation, (Rotation{0, 1, 0, 0.5f}));
  }
};

// The count runs 2, 1, 0, stays at 0, then 1, 2 and stays at 2.
TEST_F(UndoRedo, UndoAndRedoWalkTheSnapshotsKeepingModeAndView) {
  changeAndSnapshot();
  changeAndSnapshot();
  ASSERT_EQ(g_changeCount, 2);
  setModeAndView();
  unDo();
  EXPECT_EQ(g_changeCount, 1);
  EXPECT_EQ(children(), 1);
  expectModeAndViewKept();
  unDo();
  EXPECT_EQ(children(), 0);
  unDo();  // nothing before the first snapshot
  EXPECT_EQ(g_changeCount, 0);
  reDo();
  reDo();
  EXPECT_EQ(children(), 2);
  expectModeAndViewKept();
  reDo();  // nothing after the newest
  EXPECT_EQ(g_changeCount, 2);
}

TEST_F(UndoRedo, AfterTwoUndosANewChangeLeavesNothingToRedo) {
  changeAndSnapshot();
  changeAndSnapshot();
  unDo();
  unDo();
  // The new change takes count 1 again, so the older snapshots 1 and 2 must no longer be
  // reachable; the one child is the new Group on the empty scene.
  changeAndSnapshot();
  EXPECT_EQ(g_changeCount, 1);
  reDo();
  EXPECT_EQ(g_changeCount, 1);
  EXPECT_EQ(children(), 1);
}

TEST_F(UndoRedo, ADueSnapshotIsWrittenBeforeAnyUndo) {
  changeAndSnapshot();
  currentScene->children.value.append(Ptr<Node>(newNodeOfType(int(NodeTypeId::Group))));
  markModified();
  // Right after the change the snapshot is not due: undo goes back past it.
  unDo();
  EXPECT_EQ(children(), 1);
  EXPECT_EQ(g_changeCount, 1);

  currentScene->children.value.append(Ptr<Node>(newNodeOfType(int(NodeTypeId::Group))));
  markModified();
  g_clock += 1;  // due, but not yet written
  unDo();
  // This call writes the due snapshot, which raises the count from 1 to 2, and takes no step back,
  // so both Groups are still there.
  EXPECT_EQ(children(), 2);
  EXPECT_EQ(g_changeCount, 2);
}

TEST_F(UndoRedo, TheFirstUndoOnlyCancelsAnArmedTool) {
  changeAndSnapshot();
  armedTools.insertControlLine = true;
  unDo();
  EXPECT_EQ(children(), 1);
  EXPECT_FALSE(armedTools.any());
  unDo();
  EXPECT_EQ(children(), 0);
}

TEST_F(UndoRedo, AMissingSnapshotLeavesSceneAndCountAsTheyWere) {
  changeAndSnapshot();
  // This is the snapshot for count 0, the one the undo from count 1 has to load.
  deleteFile(recovery("0_0.qltx"));
  Scene* before = currentScene.get();
  unDo();
  EXPECT_EQ(currentScene.get(), before);
  EXPECT_EQ(g_changeCount, 1);
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_NE(messages.requests()[0].text.find("could not be restored"), std::string::npos);
}

// A panel open across an undo shows the restored scene's node of its DEF name, so what is typed into
// it afterwards is saved; a panel whose node the restored scene lacks closes.
TEST_F(UndoRedo, APanelOpenAcrossAnUndoEditsTheRestoredScene) {
  addTransform("box");
  snapshotTheChange();
  // The panel is opened on the node of the scene in use before the undo. The typed translation
  // belongs to snapshot 2, so going back to 1 must show 0 0 0 again.
  ControlPanel* boxPanel = openPanelOn(currentScene->children.value[0u]);
  typeTranslation(*boxPanel, "1 2 3");
  ControlPanel* newPanel = openPanelOn(addTransform("new"));
  snapshotTheChange();
  ASSERT_EQ(g_changeCount, 2);

  unDo();
  ASSERT_EQ(children(), 1);
  Node* restoredBox = currentScene->children.value[0u];
  EXPECT_EQ(static_cast<Transform*>(restoredBox)->translation.value, (Vec3<float>{0, 0, 0}));
  EXPECT_TRUE(isWindowOpen(boxPanel));
  EXPECT_EQ(boxPanel->shownNode.get(), restoredBox);
  // newPanel serves only as an address to look up here and is not dereferenced, as the panel has
  // been closed.
  EXPECT_FALSE(isWindowOpen(newPanel)) << "its node is not in the restored scene";

  typeTranslation(*boxPanel, "4 5 6");
  // Without compression the saved file is plain text that can be searched.
  settingsNode->saveGZipped.value = false;
  const std::string path = documents / "edited.qltx";
  ASSERT_TRUE(saveModelFile(path.c_str()));
  const std::string saved = documents.read("edited.qltx");
  EXPECT_NE(saved.find("translation 4 5 6"), std::string::npos) << saved;
}

}  // namespace
