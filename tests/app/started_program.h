// The program started on a hidden main window (needs a display): the fixture runs the start-up
// with a step spy, and its tear-down shuts the program down and leaves no window, log or recovery
// file behind. Keys and characters go in through the shell's window-event entry.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/global_objects.h"
#include "app/main_loop.h"
#include "app/main_window_proc.h"
#include "app/recovery.h"
#include "app/startup.h"
#include "core/debug_log.h"
#include "core/held_keys.h"
#include "platform/device.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "tests/app/loop_clicks.h"
#include "tests/app/shell_folders.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/menu.h"
#include "ui/message_window.h"
#include "ui/window.h"
#include "ui/window_stack.h"

class StartUp : public ShellFolders {
 protected:
  using Lines = std::vector<std::string>;

  void SetUp() override {
    if (!displayAvailable()) GTEST_SKIP() << "no display";
    useOneRenderThread();
    ShellFolders::SetUp();
    resetUserInterface();
    createGlobalObjects();
    options.showWindow = false;
    options.stepSpy = [this](const char* step) { steps.push_back(step); };
    logStart = debugLogLines().count;
  }
  void TearDown() override {
    if (!displayAvailable()) return;
    if (g_mainWindow) shutDown();
    closeRecoverySession();
    clearCurrentMessageWin();
    resetUserInterface();
    releaseGlobalObjects();
    ShellFolders::TearDown();
  }

  std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = documents / name;
    std::ofstream(path) << text;
    return path;
  }
  Lines logSinceStart() const {
    Lines lines;
    for (int i = logStart; i < debugLogLines().count; ++i) lines.push_back(debugLogLines()[i].text());
    return lines;
  }
  static bool contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static uint32_t pixelAt(const std::vector<uint32_t>& pixels, int x, int y) {
    return pixels[static_cast<size_t>(y) * g_device->backBufferWidth() + x] & 0xFFFFFF;
  }
  // The window's own pixel at a local point, as the frame shows it.
  static uint32_t ownPixel(const Window& window, int x, int y) {
    return uint32_t(window.pixels[unsigned(y * window.width + x)]) & 0xFFFFFF;
  }

  StartUpOptions options;
  std::vector<std::string> steps;
  int logStart = 0;
};

inline void sendCharacter(int c) {
  WindowEvent typed;
  typed.kind = WindowEventKind::character;
  typed.key = c;
  handleWindowEvent(typed);
}

inline void sendCtrlKey(int letter) {
  heldKeys().press(vkLeftControl);
  WindowEvent down;
  down.kind = WindowEventKind::keyDown;
  down.key = letter;
  down.sidedKey = letter;
  handleWindowEvent(down);
  heldKeys().release(vkLeftControl);
}

inline void hover(const Menu& menu, const MenuItem& item) {
  sendMouse(WindowEventKind::mouseMove, menu.x + item.x + 12, menu.y + item.y + 8);
  runLoopFor(0.4);
}

// The item with the caption in the menu, and its sub-menu once the mouse has rested on it.
inline const MenuItem& itemNamed(const Menu& menu, const char* caption) {
  for (const Ptr<MenuItem>& item : menu.items)
    if (item->caption == caption) return *item;
  throw std::string("no menu item ") + caption;
}

inline const Menu& openBranch(const Menu& menu, const char* caption) {
  const MenuItem& item = itemNamed(menu, caption);
  hover(menu, item);
  const Menu& sub = *dynamic_cast<const BranchMenuItem&>(item).subMenu;
  if (!isWindowOpen(&sub)) throw std::string("branch not open: ") + caption;
  return sub;
}
