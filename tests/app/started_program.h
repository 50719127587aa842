// The program started on a hidden main window (needs a display): start-up with its options, the
// shut-down and reset at the end, synthetic mouse events into the main window and runs of the main
// loop, for the tests that go through the whole program's windows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "app/global_objects.h"
#include "app/main_loop.h"
#include "app/main_window_proc.h"
#include "app/recovery.h"
#include "app/startup.h"
#include "core/debug_log.h"
#include "platform/device.h"
#include "render/renderer.h"
#include "tests/app/shell_folders.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/message_window.h"
#include "ui/window.h"

class StartedProgram : public ShellFolders {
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
    g_shellRun.quitRequested = false;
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
