// An animated model in the program with its scene tree open: saved in the animation mode it opens
// again in that mode with its animation panel; undo and redo, which read the scene again, keep that
// panel on the Anim; a part's field keyed into a new track lists the track in the tree at once; a new
// Function dropped from the node bar leaves the animation's script running.

#include <gtest/gtest.h>

#include <string>

#include "anim/anim.h"
#include "anim/auto_capture.h"
#include "app/recovery.h"
#include "app/startup.h"
#include "commands/anim_control_panel.h"
#include "core/edit_mode.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/node_factory.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "nodes/function.h"
#include "platform/keys.h"
#include "render/renderer.h"
#include "tests/app/shell_clicks.h"
#include "tests/app/started_program.h"
#include "tests/sceneio/node_named.h"
#include "ui/control_panel.h"
#include "ui/node_bar.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/window_stack.h"

namespace {

// A part keyed to turn by a quarter in one second, in the edit mode and window layout given, as the
// program writes it. Its rows: 0 the scene, 1 the model, 2 its effect, 3 the part, 4 the Anim.
std::string turningPart(int mode, const char* layout, bool keyed = true) {
  const std::string anim =
      keyed ? "DEF walk Anim { slider 1 children [ DEF turn OrientationInterpolator { key [0 1]\n"
              "keyValue [0 0 1 0, 0 0 1 1.570796] } ]\n"
              "void onFrame(float v){\nturn.set_fraction = v;\n"
              "arm.rotation = turn.value_changed;\n}\n}"
            : "DEF walk Anim {}";
  return "#VRML V2.0 utf8\n"
         "Scene { mode " +
         std::to_string(mode) + " selLine 3 " + layout +
         "\n"
         "children [ DEF m Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
         "skeleton DEF arm ImmediatePart { color [ 1 0 0 1 0 0 1 0 0 ] coord [0 -0.2 0, 0.9 0 0, 0 0.2 0] } "
         "}\n" +
         anim + " ] }\n";
}

constexpr const char* kTreeOpen = "wOpen [-1 -3] wPos [900 0 -1 0] wSize [330 600 0 0]";
constexpr const char* kTreeAndAnimPanelOpen =
    "wOpen [-1 -3 4] wPos [900 0 -1 0 0 600] wSize [330 500 0 0 1280 52]";

// The Anim the animation panel shows, when no other panel shows it too.
Anim* animInItsOwnPanelAlone() {
  AnimControlPanel* panel = findAnimControlPanel();
  if (!panel || !isWindowOpen(panel)) return nullptr;
  for (const Ptr<Window>& window : g_windowStack) {
    auto* other = dynamic_cast<ControlPanel*>(window.get());
    if (other && other != panel && other->shownNode.get() == panel->anim) return nullptr;
  }
  return panel->anim;
}

Anim* openedAnim() {
  return &nodeNamedUnder<Anim>(currentScene.get(), "walk");
}

TEST_F(StartUp, AModelSavedInTheAnimationModeOpensInItWithItsAnimShown) {
  options.commandLine = writeFile("turning.qltx", turningPart(kAnimationModeBit, kTreeOpen)).c_str();
  ASSERT_TRUE(startUp(options));
  ASSERT_TRUE(currentScene);
  EXPECT_TRUE(currentScene->mode.value & kAnimationModeBit);
  EXPECT_TRUE(sceneTreeWindow && isWindowOpen(sceneTreeWindow.get()));
  EXPECT_EQ(animInItsOwnPanelAlone(), openedAnim());
}

TEST_F(StartUp, UndoAndRedoKeepTheAnimationPanelOnTheAnimTheyReadAgain) {
  options.commandLine =
      writeFile("turning.qltx", turningPart(kAnimationModeBit, kTreeAndAnimPanelOpen)).c_str();
  ASSERT_TRUE(startUp(options));
  EXPECT_EQ(animInItsOwnPanelAlone(), openedAnim()) << "opened";

  // A change the recovery takes a snapshot of, then Ctrl Z and Ctrl Y.
  currentScene->children.value.append(newNodeOfType(int(NodeTypeId::Group)));
  rebuildSceneTreeList();
  markModified();
  g_clock += 10;
  takeDueRecoverySnapshot();
  sendCtrlKey('Z');
  EXPECT_EQ(currentScene->children.value.count, 2) << "the change undone";
  EXPECT_EQ(animInItsOwnPanelAlone(), openedAnim()) << "after undo";
  sendCtrlKey('Y');
  EXPECT_EQ(currentScene->children.value.count, 3) << "the change redone";
  EXPECT_EQ(animInItsOwnPanelAlone(), openedAnim()) << "after redo";
}

void clickRow(int row) {
  clickAt(sceneTreeWindow->x + 60,
          sceneTreeWindow->y + kSceneTreeTitleHeight + kSceneTreeRowHeight * row + 8);
}

TEST_F(StartUp, AKeyThatMakesANewTrackListsItInTheOpenSceneTree) {
  options.commandLine = writeFile("arm.qltx", turningPart(kAnimationModeBit, kTreeOpen, false)).c_str();
  ASSERT_TRUE(startUp(options));
  ASSERT_TRUE(sceneTreeWindow && isWindowOpen(sceneTreeWindow.get()));
  Art& arm = nodeNamedUnder<Art>(currentScene.get(), "arm");
  clickRow(findSceneTreeItemIndex(&arm));
  ASSERT_EQ(nodeControlPanel ? nodeControlPanel->shownNode.get() : nullptr, &arm);
  const M_<int> treeBefore = sceneTreeWindow->pixels;

  ASSERT_TRUE(g_autoCapture);
  heldKeys().press(vkLeftControl);
  ASSERT_TRUE(pressNodePanelArrow(arm.rotation, 4));
  heldKeys().clear();
  Anim& walk = nodeNamedUnder<Anim>(currentScene.get(), "walk");
  ASSERT_EQ(walk.children.value.count, 1) << "the key made a track";
  Node* track = walk.children.value.data[0].get();
  EXPECT_GE(findSceneTreeItemIndex(track), 0) << "the tree lists the track";
  EXPECT_FALSE(sceneTreeWindow->pixels == treeBefore) << "the tree shows its rows";

  // A press on the part's row in the tree goes on as usual (no error message).
  clickRow(findSceneTreeItemIndex(&arm));
  EXPECT_FALSE(currentMessageWin && isWindowOpen(currentMessageWin.get()));
}

// The scene tree's node bar icon of the type dragged onto the row's name (the bar stands where the
// tree put it, or where the user dragged it).
void dragNodeBarIconOntoRow(int type, int row) {
  const SceneTree& tree = *sceneTreeWindow;
  const DragNode& bar = *tree.nodeBar;
  for (int column = 0; column < bar.columns.count; ++column)
    for (int cell = 0; cell < bar.columns.data[column].count; ++cell) {
      if (bar.columns.data[column].data[cell] != type) continue;
      const bool placed = tree.nodeBarX >= 0;
      const int barX = placed ? tree.nodeBarX : bar.x, barY = placed ? tree.nodeBarY : bar.y;
      const int x = tree.x + barX + 16 * column + 8, y = tree.y + barY + 12 + 16 * cell + 8;
      const int rowY = tree.y + kSceneTreeTitleHeight + kSceneTreeRowHeight * row + 8;
      sendLeftMouse(WindowEventKind::mouseMove, x, y);
      sendLeftMouse(WindowEventKind::buttonDown, x, y);
      sendLeftMouse(WindowEventKind::mouseMove, tree.x + 80, rowY);
      sendLeftMouse(WindowEventKind::buttonUp, tree.x + 80, rowY);
      return;
    }
  FAIL() << "no icon of the type in the node bar";
}

TEST_F(StartUp, ANewFunctionFromTheNodeBarLeavesTheAnimationsScriptRunning) {
  options.commandLine = writeFile("turning.qltx", turningPart(kAnimationModeBit, kTreeOpen)).c_str();
  ASSERT_TRUE(startUp(options));
  Art& arm = nodeNamedUnder<Art>(currentScene.get(), "arm");
  renderFrame();
  ASSERT_NEAR(arm.rotation.value.angle, 1.570796f, 1e-4) << "posed at the slider's end";
  dragNodeBarIconOntoRow(int(NodeTypeId::Function), 0);
  const M_<Ptr<Node>>& children = currentScene->children.value;
  ASSERT_EQ(children.count, 3);
  ASSERT_EQ(children.data[2]->typeId(), int(NodeTypeId::Function)) << "the new Function is the scene's";

  Anim& walk = *openedAnim();
  auto* onFrame = dynamic_cast<Function*>(walk.onFrame.value.get());
  ASSERT_TRUE(onFrame);
  EXPECT_TRUE(onFrame->compiled);
  // The slider at the start turns the part back to its rest.
  walk.slider.set(0);
  renderFrame();
  EXPECT_NEAR(arm.rotation.value.angle, 0, 1e-4) << "the onFrame lines still pose the part";
}

}  // namespace
