/*
 * Checks the main window's title and the change counting behind its " *" mark. The title joins the
 * file's name, a fixed program text and the name of the node on the selected row. The mark shows
 * while g_changeCount differs from g_savedChangeCount. These are globals, so the fixture sets them
 * before each test; tests that then write them directly build the title anew with
 * formatWindowTitle.
 */
#include "app/window_title.h"

#include <gtest/gtest.h>

#include "app/current_file.h"
#include "app/editor_hooks.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "nodes/grouping.h"

namespace {

class WindowTitle : public ::testing::Test {
 protected:
  void SetUp() override {
    installEditorHooks();
    currentScene = new Scene;
    sceneTreeRows.resize(0);  // other suites in this binary may leave rows behind
    SceneTreeListItem row;
    row.node = new Transform;
    row.node->name = "body";
    sceneTreeRows.append(row);
    // A second node rather than a renamed first one, so row 0 keeps "body" and row 1 has no name.
    row.node = new Transform;
    sceneTreeRows.append(row);
    g_currentFilePath = "/home/a/models/house.qltx";
    g_changeCount = g_savedChangeCount = 0;
    g_changedSinceSnapshot = false;
  }
  void TearDown() override {
    // The hooks are global too, and would otherwise stay installed for the suites that run later.
    g_editorHooks = EditorHooks{};
    sceneTreeRows.resize(0);
    currentScene.release();
    g_currentFilePath = "";
  }
};

}  // namespace

TEST_F(WindowTitle, ShowsTheFileTheChangeMarkAndTheSelectedNode) {
  setTitleSaved();
  EXPECT_STREQ(mainWindowTitle().text(), "house.qltx - Quiltex3d 3.007 DX8.1 32 bit C - body");
  markModified();
  EXPECT_STREQ(mainWindowTitle().text(), "house.qltx * - Quiltex3d 3.007 DX8.1 32 bit C - body");
  currentScene->selLine.value = 1;  // a node without a DEF name
  EXPECT_STREQ(formatWindowTitle().text(), "house.qltx * - Quiltex3d 3.007 DX8.1 32 bit C - ");
  currentScene->selLine.value = 7;  // outside the rows: no name, and no throw
  EXPECT_STREQ(formatWindowTitle().text(), "house.qltx * - Quiltex3d 3.007 DX8.1 32 bit C - ");
}

TEST_F(WindowTitle, AnEditEndsTheSceneTreeMultiSelection) {
  multiSelectCount = 3;  // three siblings spanning seven rows
  multiSelectRows = 7;
  markModified();
  EXPECT_EQ(multiSelectCount, 1);
  EXPECT_EQ(multiSelectRows, 1);
}

// The first edit raises the count from 0 to 1 and sets g_changedSinceSnapshot; the other nine find
// it set and add nothing.
TEST_F(WindowTitle, EditsInOneSnapshotPeriodCountOnce) {
  g_clock = 12.5;
  for (int edit = 0; edit < 10; ++edit) markModified();
  EXPECT_EQ(g_changeCount, 1);
  EXPECT_TRUE(g_changedSinceSnapshot);
  EXPECT_DOUBLE_EQ(g_lastChangeTime, 12.5);
  g_changedSinceSnapshot = false;  // a snapshot was taken
  markModified();
  EXPECT_EQ(g_changeCount, 2);
}

TEST_F(WindowTitle, SavingClearsTheMarkAndAnUndoToTheSavedSnapshotToo) {
  markModified();
  setTitleSaved();
  EXPECT_EQ(formatWindowTitle().findFrom(" *", 0), -1);
  // Without this the next edit would not count: both counts would stay 1 and no mark would show.
  // With it they are 2 and 1.
  g_changedSinceSnapshot = false;
  markModified();
  EXPECT_NE(mainWindowTitle().findFrom(" *", 0), -1);
  g_changeCount = g_savedChangeCount;  // undo to the saved snapshot
  EXPECT_EQ(formatWindowTitle().findFrom(" *", 0), -1);
  g_savedChangeCount = -1;  // a recovered scene is never saved
  EXPECT_NE(formatWindowTitle().findFrom(" *", 0), -1);
}

TEST_F(WindowTitle, ALongTitleIsCut) {
  sceneTreeRows[0].node->name = String(std::string(2000, 'n').c_str());
  const String title = formatWindowTitle();
  // The cut falls inside the 2000-letter name, so the last character kept is still an 'n'.
  EXPECT_EQ(title.length(), kMaxWindowTitleLength);
  EXPECT_EQ(title.text()[kMaxWindowTitleLength - 1], 'n');
}
