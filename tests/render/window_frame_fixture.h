// A hidden 64 x 64 window with the renderer's device on it, rendering the current scene and reading
// the frame back.
//
// The camera is orthographic: the view shows -1..1 in x and y, so pixel (px, py) looks at
// x = (px + 0.5) / 32 - 1, y = 1 - (py + 0.5) / 32.
#pragma once

#include <gtest/gtest.h>

#include "core/program_state.h"
#include "core/scene.h"
#include "render/renderer.h"
#include "tests/platform/device_fixture.h"

class WindowFrameTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override {
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("frame test", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
  }
  void TearDown() override {
    currentScene = Ptr<Scene>();
    shutdownRenderer();
    g_mainWindow = nullptr;
  }

  // Renders one frame and reads it back.
  void frame() {
    renderFrame();
    pixels.clear();
    ASSERT_TRUE(g_device->readBackBuffer(pixels));
  }
  uint32_t at(int x, int y) const { return pixels[size_t(y) * kSize + x]; }

  std::unique_ptr<MainWindow> window;
  std::vector<uint32_t> pixels;
};
