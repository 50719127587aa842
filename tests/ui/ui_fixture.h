// A clean user interface for each test: no window open, no live callback, the frame clock at 0 and
// set by the test, and a simple window that lists buttons.
#pragma once

#include <gtest/gtest.h>

#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "render/renderer.h"
#include "ui/button.h"
#include "ui/input_state.h"
#include "ui/menu.h"
#include "ui/mouse_routing.h"
#include "ui/scene_tree_menu.h"
#include "ui/window_stack.h"

// A window that paints its buttons over white and offers them the mouse.
class ButtonWindow : public Window {
 public:
  ButtonWindow(int x0, int y0, int w, int h) {
    x = x0;
    y = y0;
    resize(w, h);
  }
  void paint() override {
    ++paints;
    canvasFillRect(canvas(), 0, 0, width, height, 0xFFFFFF);
    for (const Ptr<Button>& button : buttons) button->draw();
    finishPaint();
  }
  void mouseMoveLocal(int localX, int localY) override {
    for (int i = buttons.count - 1; i >= 0; --i)
      if (buttons.data[i]->startHover(localX, localY)) return;
  }
  void onActivate() override { ++activations; }
  void onDeactivate() override { ++deactivations; }
  template <class B>
  B* add(B* button) {
    buttons.append(button);
    return button;
  }

  M_<Ptr<Button>> buttons;
  int paints = 0, activations = 0, deactivations = 0;
};

// No window open, no live callback, the clock at 0.
inline void resetUserInterface() {
  closePopupMenu();
  closeAllWindows();
  resizeLiveCallBacks(0);
  g_repeatButton = nullptr;
  g_toolTipShown = false;
  g_currentDrag = nullptr;
  g_frameTime = 0;
  g_demoPlaying = false;
  g_buttonActs = 0;
  g_keepMenuOpen = false;
  g_clientWidth = 640;
  g_clientHeight = 480;
  g_mousePosition = {};
  g_editorHooks.isDoubleClick = nullptr;
  g_menuSlotNode = nullptr;  // a row menu holds the row's parent, which may be the test's scene
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { resetUserInterface(); }
  void TearDown() override { resetUserInterface(); }

  // A window on the stack; the stack holds it.
  ButtonWindow* openWindow(int x, int y, int w, int h) {
    auto* window = new ButtonWindow(x, y, w, h);
    showWindowOnTop(window);
    return window;
  }
  // One frame of the live callbacks at time t.
  static void frameAt(double t) {
    g_frameTime = t;
    tickLiveCallBacks();
  }
};
