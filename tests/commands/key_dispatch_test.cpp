/*
 * Exercises dispatchKeyDown, which chooses shortcut maps by the modifiers, the window on top, the
 * scene's mode and whether a chat is open, then runs the command bound to the key. The tests bind
 * commands that only count their runs, press a key, and compare the counts and the returned bool,
 * which is true when the key was taken. Maps, window stack, current scene and chat hook are
 * program-wide, so the fixture resets them around each test. While the stack is empty, the 3D view
 * receives the keys.
 */
#include "commands/key_dispatch.h"

#include <gtest/gtest.h>

#include "core/editor_hooks.h"
#include "core/held_keys.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "platform/keys.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_panel.h"
#include "ui/tool_bar.h"
#include "ui/window.h"
#include "ui/window_stack.h"

namespace {

// Which counter moved tells which map the key was found in; SetUp zeroes all three.
int globalRuns = 0, windowRuns = 0, laterRuns = 0;
void globalCommand() {
  ++globalRuns;
}
void windowCommand() {
  ++windowRuns;
}
void laterCommand() {
  ++laterRuns;
}

// Kept outside the fixture because the hook's lambda captures nothing and can only read a variable
// with static storage.
bool chatOpen = false;

constexpr int kHomeMode = 0x1, kModellingMode = 0x4;

class KeyDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = currentScene;
    currentScene = new Scene();
    // A mode in which the view accepts plain keys, so tests that bind viewShortcuts need not
    // choose one themselves.
    currentScene->mode.value = kModellingMode;
    clearKeyMaps();
    globalRuns = windowRuns = laterRuns = 0;
    chatOpen = false;
    g_editorHooks.chatWindowOpen = [] { return chatOpen; };
  }
  void TearDown() override {
    clearKeyMaps();
    g_windowStack.resize(0);
    mainToolBar = nullptr;
    g_editorHooks.chatWindowOpen = nullptr;
    currentScene = saved_;
  }

  // Wraps the bare pointer in a Ptr, so a test can pass a new window directly; the stack entry
  // keeps it until TearDown empties the stack.
  void putOnTop(Window* window) { g_windowStack.append(Ptr<Window>(window)); }

  // Hands over the modifiers explicitly. The two-argument dispatchKeyDown calls in the Ctrl test
  // take them from heldKeys() instead.
  static bool press(int key, bool leftCtrl = false, bool shift = false, bool alt = false) {
    KeyModifiers modifiers;
    modifiers.leftCtrl = leftCtrl;
    modifiers.shift = shift;
    modifiers.alt = alt;
    return dispatchKeyDown(key, modifiers);
  }

  Ptr<Scene> saved_;
};

TEST_F(KeyDispatch, TheGlobalMapOfTheModifierComesBeforeTheFocusWindow) {
  bindKey(ctrlShortcuts, 'S', globalCommand);
  bindKey(viewCtrlShortcuts, 'S', windowCommand);
  bindKey(viewCtrlShortcuts, 'K', windowCommand);
  // 'S' is in both maps and runs only the global command; 'K' is found in the view's map after the
  // global one has no entry for it. 'Q' is in neither, so it is reported as not taken.
  EXPECT_TRUE(press('S', true));
  EXPECT_TRUE(press('K', true));
  EXPECT_EQ(globalRuns, 1);
  EXPECT_EQ(windowRuns, 1);
  EXPECT_FALSE(press('Q', true));

  bindKey(altShortcuts, 'S', globalCommand);
  bindKey(viewAltShortcuts, 'K', windowCommand);
  EXPECT_TRUE(press('S', false, false, true));
  EXPECT_TRUE(press('K', false, false, true));
  EXPECT_EQ(globalRuns, 2);
  EXPECT_EQ(windowRuns, 2);
}

TEST_F(KeyDispatch, OnlyTheLeftCtrlKeyCountsAsCtrl) {
  bindKey(ctrlShortcuts, 'Z', globalCommand);
  bindKey(plainShortcuts, 'Z', windowCommand);
  bindKey(shiftShortcuts, 'Z', laterCommand);
  // Right Ctrl alone: a plain key; with Shift: a Shift key.
  press('Z');
  press('Z', false, true);
  EXPECT_EQ(globalRuns, 0);
  EXPECT_EQ(windowRuns, 1);
  EXPECT_EQ(laterRuns, 1);
  // With both modifiers down Ctrl outranks Shift, so the command comes from ctrlShortcuts.
  press('Z', true, true);
  EXPECT_EQ(globalRuns, 1);
  // Read from the held keys: the right Ctrl key alone leaves the key plain.
  heldKeys().press(vkRightControl);
  dispatchKeyDown('Z', false);
  EXPECT_EQ(windowRuns, 2);
  // The right key is still held here; adding the left one is what turns the press into a Ctrl
  // shortcut.
  heldKeys().press(vkLeftControl);
  dispatchKeyDown('Z', false);
  EXPECT_EQ(globalRuns, 2);
  // The held keys are shared by the whole program and TearDown does not touch them, so a key left
  // down would leak into later tests.
  heldKeys().clear();
}

TEST_F(KeyDispatch, TheLaterBindingOfACodeWinsAndRunsOnce) {
  bindKey(plainShortcuts, 'N', globalCommand);
  bindKey(plainShortcuts, 'N', laterCommand);
  bindKey(viewShortcuts, vkPageDown, windowCommand);
  // Binding the same command twice must not run it twice for one press.
  bindKey(viewShortcuts, vkPageDown, windowCommand);
  press('N');
  press(vkPageDown);
  EXPECT_EQ(globalRuns, 0);
  EXPECT_EQ(laterRuns, 1);
  EXPECT_EQ(windowRuns, 1);
}

TEST_F(KeyDispatch, TheViewTakesPlainKeysOnlyInItsModesAndToolBarsAlways) {
  bindKey(viewShortcuts, 'V', windowCommand);
  struct Case {
    int mode;
    bool taken;
  };
  // Only 0x2, 0x4 and 0x8 let the view take the key: at 0x4 the bound command runs, at 0x10 the
  // same press is returned as not taken.
  for (Case c : {Case{0x1, false},
                 {0x2, true},
                 {0x4, true},
                 {0x8, true},
                 {0x10, false},
                 {0x20, false},
                 {0x40, false},
                 {0x80, false},
                 {0x100, false}}) {
    currentScene->mode.value = c.mode;
    EXPECT_EQ(press('V'), c.taken) << c.mode;
  }
  // The loop above showed that the view refuses 'V' in this mode, so a taken key can only be due
  // to the tool bar on top.
  currentScene->mode.value = kHomeMode;
  mainToolBar = new ToolBarWin();
  putOnTop(mainToolBar.get());
  EXPECT_TRUE(press('V'));
  chatOpen = true;
  EXPECT_FALSE(press('V'));
}

TEST_F(KeyDispatch, ArrowsOverTheViewAreLeftToTheHeldArrowNavigation) {
  bindKey(plainShortcuts, vkLeft, globalCommand);
  // The key is bound in the global map and still comes back untaken, which leaves it to the
  // navigation; the same binding works once a panel is on top.
  EXPECT_FALSE(press(vkLeft));
  EXPECT_EQ(globalRuns, 0);
  putOnTop(new ControlPanel());
  EXPECT_TRUE(press(vkLeft));
  EXPECT_EQ(globalRuns, 1);
}

TEST_F(KeyDispatch, WithAChatOpenShiftLettersAreTypedButNavigationKeysReachTheMaps) {
  bindKey(shiftShortcuts, 'A', globalCommand);
  bindKey(shiftShortcuts, vkPageUp, globalCommand);
  bindKey(viewShiftShortcuts, vkDown, windowCommand);
  chatOpen = true;
  // False means the letter was not consumed as a shortcut and can still be typed.
  EXPECT_FALSE(press('A', false, true));
  EXPECT_TRUE(press(vkPageUp, false, true));
  EXPECT_EQ(globalRuns, 1);
  // The 3D view's own Shift map stays closed while the chat is open.
  EXPECT_FALSE(press(vkDown, false, true));
  chatOpen = false;
  EXPECT_TRUE(press('A', false, true));
  EXPECT_TRUE(press(vkDown, false, true));
  // One run, not two: the press made while the chat was open never reached the view's map.
  EXPECT_EQ(windowRuns, 1);
}

TEST_F(KeyDispatch, PanelsAndTheSceneTreeUseTheirOwnMaps) {
  bindKey(panelShortcuts, vkHome, windowCommand);
  bindKey(sceneTreeShiftShortcuts, vkUp, laterCommand);
  bindKey(viewShortcuts, vkHome, globalCommand);
  putOnTop(new ControlPanel());
  // Home is bound for panels and for the view; the panel on top decides which of the two runs.
  EXPECT_TRUE(press(vkHome));
  EXPECT_EQ(windowRuns, 1);
  EXPECT_EQ(globalRuns, 0);
  putOnTop(new SceneTree());
  EXPECT_TRUE(press(vkUp, false, true));
  // The panel below the tree has a binding for Home, but the key is not passed down to it.
  EXPECT_FALSE(press(vkHome));
  EXPECT_EQ(laterRuns, 1);
}

}  // namespace
