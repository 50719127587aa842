// The patch buttons of the modelling tool bar, pressed with the mouse on a selected patch.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/cursors.h"
#include "app/tool_bars.h"
#include "commands/selection_state.h"
#include "core/control_point.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "model/line_plan.h"
#include "core/scene.h"
#include "nodes/settings.h"
#include "platform/message_box.h"
#include "tests/app/mode_tool_bar_press.h"
#include "tests/model/patch_model.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/tool_bar.h"
#include "view/control_line_deletion.h"
#include "view/geometry_2d.h"

namespace {

// Presses buttons of the mode tool bar by command name and checks what they do to patches,
// messages, tool state and the cursor. The fixture opens a small scene, builds the bars and starts
// in modelling mode; each test adds its patches to the fixture's model, and those that need a
// selection then call selectInScene. Results are read back from the patch itself or from global
// editor state, so tear-down and the tests put that state back.
class PatchToolBar : public SceneTreeTest, public PatchModel {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    // The settings node is global and stays after tear-down, so it is made only when none exists
    // yet.
    if (!settingsNode) settingsNode = new Settings;
    open("DEF a Group { }");
    buildToolBars();
    placeToolBars(480);
    showWindowOnTop(g_modeToolBar.get());
    // The mode goes in before updateModeToolBar, which fits the bar's buttons to it.
    currentScene->mode.value = 0x4;  // modelling
    updateModeToolBar();
  }
  void TearDown() override {
    resetUserInterface();
    releaseToolBars();
    // The list is global and its entries point at patches of this test's model, so none may remain
    // for the next test.
    selectedControlPoints.resize(0);
    SceneTreeTest::TearDown();
  }
  // The model as a child of the open scene with its points gathered, and the patch selected.
  void selectInScene(NurbsPatch& patch) {
    prepare();
    currentScene->childrenField->value.append(model.get());
    // The order matters: the model must be in the scene before the rows are rebuilt, and the patch
    // has a row to select only afterwards.
    rebuildSceneTreeList();
    selectSceneTreeRowOf(&patch);
  }
  static void press(const char* command) { pressModeToolBarButton(command); }
};

TEST_F(PatchToolBar, FlipInsideOutAndMirrorButtonsChangeTheSelectedPatch) {
  NurbsPatch& patch = addPatch("p", 3, 2, [](int c, int r) { return float(c + 10 * r); });
  selectInScene(patch);
  // A copy, not a reference, because the presses rewrite the patch's points.
  const M_<Vec3<float>> points = patch.point.value;

  press("flipPolarity");
  // Points run row by row, so index 5 is column 2 of row 1, the last of 3 x 2 = 6.
  EXPECT_EQ(patch.point.value[0u], points[5u]);
  press("flipPolarity");
  EXPECT_EQ(patch.point.value, points);

  press("insideOutPatch");
  EXPECT_EQ(patch.point.value[0u], points[2u]);
  // The second press restores the order, so the mirror check below can compare with the copy.
  press("insideOutPatch");

  patch.mirror.value = true;
  selectedControlPoints.append({&patch, 0});
  press(" mirrorCtrlPoints");
  EXPECT_EQ(patch.point.value[2u].x, -points[0u].x);
  EXPECT_EQ(patch.point.value[2u].z, points[0u].z);
}

TEST_F(PatchToolBar, TheHairButtonSaysItIsNotReady) {
  RecordingMessageSink messages;
  MessageSink* previous = setMessageSink(&messages);
  currentScene->mode.value = 0x1;  // home: the build buttons
  updateModeToolBar();
  press("addHairNodeForSelPart");
  // The sink is a local object, so the previous one returns before the ASSERT, which may leave the
  // test early.
  setMessageSink(previous);
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text,
            "Sorry this function has been disabled because it is not ready yet. Please check back for updates");
}

// Each tool-mode button arms its mode with its cursor; clearing the edit state (Escape) disarms it.
TEST_F(PatchToolBar, TheToolModeButtonsArmTheirModesWithTheirCursors) {
  NurbsPatch& patch = addPatch("p", 3, 3);
  selectInScene(patch);
  g_editorHooks.setViewCursor = setWindowCursor;
  struct Case {
    const char* command;
    int cursor;
    // A callable, since the same condition is evaluated twice: true after the press, false after
    // clearEditState.
    std::function<bool()> armed;
  };
  const Case cases[] = {
      {"kutPatches", 116, [] { return cutInsertTool.mode == 1 && cutInsertTool.cutMode; }},
      {"insertControlPoint", 105, [] { return cutInsertTool.mode == 1 && !cutInsertTool.cutMode; }},
      {"deleteControlPoint", 106, [] { return lineDeletion.state == 1 && !lineDeletion.selectLinesInstead; }},
      {"selectRing", 109, [] { return lineDeletion.state == 1 && lineDeletion.selectLinesInstead; }},
      {"rectangleSelect", 110, [] { return g_rubberBand.selectArmed; }},
      {"rectangleUnselect", 111, [] { return g_rubberBand.unselectArmed; }},
  };
  for (const Case& c : cases) {
    selectedControlPoints.append(ControlPoint{&patch, 0});
    press(c.command);
    EXPECT_TRUE(c.armed()) << c.command;
    EXPECT_EQ(g_classCursor, c.cursor) << c.command;
    clearEditState();
    EXPECT_FALSE(c.armed()) << c.command;
    // Emptied each round so that every case starts with exactly one selected point.
    selectedControlPoints.resize(0);
  }
  g_editorHooks.setViewCursor = nullptr;
}

TEST_F(PatchToolBar, DeleteSelectedPatchesRemovesThePatchesOfTheSelectedPoints) {
  NurbsPatch& kept = addPatch("kept", 3, 3);
  NurbsPatch& gone = addPatch("gone", 3, 3);
  selectInScene(kept);
  // The selected row is "kept" while the selected point lies on "gone", which shows that the
  // points decide what is deleted.
  selectedControlPoints.append(ControlPoint{&gone, 4});
  press("deleteSelectedPatches");
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 1);
  EXPECT_EQ(model->patches.data[0], &kept);
}

}  // namespace
