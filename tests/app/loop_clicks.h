// The mouse through the main window's event queue, taken by the main loop as the window system's
// events are: what a user's clicks do in the running program. (shell_clicks.h sends the events to
// the shell directly, without the loop.)
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "app/main_loop.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "tests/app/menu_item_find.h"
#include "ui/button.h"
#include "ui/menu.h"
#include "ui/tool_bar.h"

inline void sendMouse(WindowEventKind kind, int x, int y, MouseButton button = MouseButton::left) {
  WindowEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  event.button = button;
  g_mainWindow->pushSyntheticEvent(event);
}

// Runs the loop until the synthetic events are handled, then for the given wall time: an idle loop
// waits for events instead of drawing, so the frame clock alone may not reach the end.
inline void runLoopFor(double seconds) {
  for (int i = 0; i < 20; ++i) mainLoopPass();
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) mainLoopPass();
}

// Main loop passes until the loop has nothing left to draw (a few frames after the last input).
inline void settle() {
  for (int i = 0; i < 50 && (frameWanted() || i < 3); ++i) mainLoopPass();
}

// A left-button event at the main window pixel, taken by one loop pass.
inline void mouseInLoop(WindowEventKind kind, std::pair<int, int> at) {
  sendMouse(kind, at.first, at.second);
  mainLoopPass();
}

// A left click at the main window pixel: the move, the press and the release each taken by a loop
// pass of its own, then the loop settles.
inline void clickInLoop(std::pair<int, int> at) {
  for (WindowEventKind kind : {WindowEventKind::mouseMove, WindowEventKind::buttonDown, WindowEventKind::buttonUp})
    mouseInLoop(kind, at);
  settle();
}

// A click as the window system may deliver it, the move, press and release queued together, then a
// tenth of a second of the loop.
inline void clickAndRunLoop(int x, int y, MouseButton button = MouseButton::left) {
  sendMouse(WindowEventKind::mouseMove, x, y);
  sendMouse(WindowEventKind::buttonDown, x, y, button);
  sendMouse(WindowEventKind::buttonUp, x, y, button);
  runLoopFor(0.1);
}

// The file dropped on the main window (it opens as the scene), then the loop settles.
inline void dropFileInLoop(const std::string& path) {
  WindowEvent event;
  event.kind = WindowEventKind::filesDropped;
  event.files = {path};
  g_mainWindow->pushSyntheticEvent(event);
  settle();
}

// The middle of the bar's button, in the main window.
inline std::pair<int, int> buttonOf(const ToolBarWin& bar, const Button& button) {
  return {bar.x + button.x + button.width / 2, bar.y + button.y + button.height / 2};
}

// The middle of the bar's button with the command name.
inline std::pair<int, int> toolBarButton(const ToolBarWin& bar, const char* command) {
  for (const Ptr<Button>& entry : *bar.buttons) {
    auto* button = dynamic_cast<SingleButton*>(entry.get());
    if (button && button->commandName && std::string(button->commandName) == command) return buttonOf(bar, *button);
  }
  throw std::string("no tool-bar button ") + command;
}

// The file menu's "new", clicked through the loop: a new scene of one model with its part selected.
inline void newSceneFromTheFileMenu() {
  clickInLoop(toolBarButton(*mainToolBar, "fileMenu"));
  ASSERT_TRUE(g_openMenu) << "the file menu";
  const MenuItem* fresh = itemStartingWith(*g_openMenu, "new ");
  ASSERT_TRUE(fresh) << "the file menu has new";
  clickInLoop({g_openMenu->x + fresh->x + 12, g_openMenu->y + fresh->y + 8});
}
