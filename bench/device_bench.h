// The drawing device of the benchmarks that draw: a hidden window (64 x 64 unless told), and the
// baseline every frame is measured against, one plain draw of finished buffers with no scene walk.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/seconds_of.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "platform/window.h"
#include "render/geometry_drawing.h"
#include "render/renderer.h"

// The device on a hidden window; null (the benchmark skipped) without a display or a device.
inline std::unique_ptr<MainWindow> openBenchDevice(benchmark::State& state, int width = 64, int height = 64) {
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

inline void closeBenchDevice() {
  currentScene = Ptr<Scene>();
  shutdownRenderer();
  g_mainWindow = nullptr;
}

// Plain vertices (position and normal) drawn with one call and read back.
inline double plainDraw(const VertexBuffer* vertices, const IndexBuffer* indices, int vertexCount,
                        int indexCount, std::vector<uint32_t>& pixels) {
  return secondsOf([&] {
    g_device->clear(clearTarget | clearZBuffer, 0xFF000000, 1.0f);
    g_device->beginScene();
    g_device->setTransform(TransformState::world, deviceIdentity());
    g_device->setStreamSource(vertices, 24);
    g_device->setVertexFormat(kPlainMeshFormat);
    g_device->setIndices(indices, 0);
    g_device->drawIndexedPrimitive(PrimitiveType::triangleList, 0, vertexCount, 0, indexCount / 3);
    g_device->endScene();
    g_device->present();
    g_device->readBackBuffer(pixels);
  });
}
