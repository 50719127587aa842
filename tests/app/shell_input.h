// A clean shell for input tests: an empty scene, the 3D view window alone on the stack at 640 x 480,
// no key bound, no key held, the pointer state at zero, and a recording of system sounds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window_proc.h"
#include "app/node_classes.h"
#include "app/touch_input.h"
#include "app/view_3d_window.h"
#include "commands/key_dispatch.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/node_type_registry.h"
#include "core/scene.h"
#include "platform/sound.h"
#include "tests/ui/ui_fixture.h"
#include "ui/message_window.h"
#include "view/pointer_state.h"

// Lets input tests feed made-up window events to the shell's event handler and read back what came
// of them. The fixture puts the shell into a known state, then its static helpers build an event
// and pass it straight to handleWindowEvent. Recording windows and the sound sink append text to
// this one trace, so a test can check the order of key, mouse and sound effects together. The
// trace is a function static that outlives each test, so the fixture clears it before and after.
inline std::vector<std::string>& shellTrace() {
  static std::vector<std::string> trace;
  return trace;
}

// A window that records what reaches it and takes every key and press inside it.
class RecordingWindow : public Window {
 public:
  RecordingWindow(int x0, int y0, int w, int h) {
    x = x0;
    y = y0;
    resize(w, h);
  }
  bool keyPlain(int key) override { return note("window plain ", key); }
  bool keyCtrl(int key) override { return note("window ctrl ", key); }
  bool keyShift(int key) override { return note("window shift ", key); }
  bool keyAlt(int key) override { return note("window alt ", key); }
  // A press outside returns false and leaves no record. Inside, the double-click state is saved
  // and the optional drag started before the press is noted. Only x enters the trace, as passed
  // in: a press at (15, 30) adds "window press 15".
  bool leftDown(int px, int py) override {
    if (!contains(px, py)) return false;
    doubleClicks.push_back(isDoubleClick());
    if (drag) drag->startDrag();
    return note("window press ", px);
  }
  // The && skips note for a point outside, so a missed press adds nothing to the trace.
  bool rightDown(int px, int py) override { return contains(px, py) && note("window right ", px); }
  void mouseWheel(int steps) override { note("window wheel ", steps); }

  // Set by a test that wants a left press to begin a drag; null means presses are only recorded.
  Drag* drag = nullptr;
  std::vector<bool> doubleClicks;

 private:
  // Returns true so that handlers can record and claim the input in one expression; keyCtrl(65)
  // adds "window ctrl 65".
  static bool note(const char* what, int value) {
    shellTrace().push_back(what + std::to_string(value));
    return true;
  }
};

class RecordingDrag : public Drag {
 public:
  void moveTo(int x, int y) override { moves.push_back({x, y}); }
  void release(int x, int y) override {
    released = {x, y};
    // The base release still runs, after the point is stored, so the drag ends as an ordinary one
    // does.
    Drag::release(x, y);
  }
  std::vector<std::pair<int, int>> moves;
  // Stays at (-1, -1) until a release arrives.
  std::pair<int, int> released{-1, -1};
};

class ShellInput : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    resetUserInterface();
    resetShell();
    currentScene = new Scene();
    view3DWindow->resize(640, 480);
    showWindowOnTop(view3DWindow.get());
    previousSound_ = setSoundSink(&traceSounds_);
  }
  void TearDown() override {
    // The earlier sink goes back first, because traceSounds_ is a member and is destroyed with the
    // fixture.
    setSoundSink(previousSound_);
    resetUserInterface();
    resetShell();
    currentScene.release();
  }

  static void resetShell() {
    shellTrace().clear();
    clearKeyMaps();
    heldKeys().clear();
    g_heldArrowKeys = {};
    g_zKeyHeld = false;
    // Zeroed positions and click times keep one test's last click from counting towards a double
    // click in the next.
    g_mouseX = g_mouseY = g_moveX = g_moveY = g_lastClickX = g_lastClickY = 0;
    g_lastClickTime = g_prevClickTime = 0;
    g_changeCount = g_savedChangeCount = 0;  // nothing unsaved: a close ends the program
    g_changedSinceSnapshot = false;
    g_viewCaptured = g_middleDrag = g_rightDrag = g_ctrlRightDrag = g_touchPan = false;
    g_clock = 0;
    resetTouchState();
  }

  RecordingWindow* openRecordingWindow(int x, int y, int w, int h) {
    // The plain pointer is for the test to inspect; the fixture neither stores nor deletes it.
    auto* window = new RecordingWindow(x, y, w, h);
    showWindowOnTop(window);
    return window;
  }

  static void send(WindowEventKind kind, int key = 0, int sidedKey = 0, bool system = false) {
    WindowEvent event;
    event.kind = kind;
    event.key = key;
    event.sidedKey = sidedKey;
    event.system = system;
    handleWindowEvent(event);
  }
  static void keyDown(int key, int sidedKey = 0, bool system = false) {
    send(WindowEventKind::keyDown, key, sidedKey, system);
  }
  static void keyUp(int key, int sidedKey = 0) { send(WindowEventKind::keyUp, key, sidedKey); }
  static void mouse(WindowEventKind kind, int x, int y, MouseButton button = MouseButton::left) {
    WindowEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    handleWindowEvent(event);
  }

 private:
  // Writes each built-in sound into the shell trace; plays nothing.
  class TraceSoundSink : public RecordingSoundSink {
   public:
    bool playSystemSound(const std::string& name) override {
      shellTrace().push_back("sound " + name);
      return true;
    }
  };
  TraceSoundSink traceSounds_;
  SoundSink* previousSound_ = nullptr;
};
