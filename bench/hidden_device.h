#pragma once

// A hidden main window with the renderer's device on it, for the benchmarks that draw; null (with
// the state skipped and told why) when there is no display or no device.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/window.h"
#include "render/renderer.h"

inline std::unique_ptr<MainWindow> openHiddenDevice(benchmark::State& state, int width, int height) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return nullptr;
  }
  setenv("LP_NUM_THREADS", "1", 0);
  WindowOptions options;
  options.clientWidth = width;
  options.clientHeight = height;
  options.visible = false;
  auto window = MainWindow::create(options);
  g_mainWindow = window.get();
  if (!window || !InitRender()) {
    state.SkipWithError("no device");
    g_mainWindow = nullptr;
    return nullptr;
  }
  return window;
}
