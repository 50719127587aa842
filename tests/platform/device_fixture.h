// A hidden main window with its drawing device, a camera like the renderer's and helpers that
// read back pixels and compare colours.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/device.h"
#include "platform/window.h"

inline bool displayAvailable() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// ctest runs many tests at once; the software renderer's own thread pool per test would only
// crowd the machine.
inline void useOneRenderThread() {
  setenv("LP_NUM_THREADS", "1", 0);
}


struct Rgb {
  int r, g, b;
};

inline Rgb rgbOf(uint32_t pixel) {
  return {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
}

inline ::testing::AssertionResult colorNear(uint32_t actual, Rgb expected, int tolerance = 3) {
  Rgb got = rgbOf(actual);
  if (std::abs(got.r - expected.r) <= tolerance && std::abs(got.g - expected.g) <= tolerance &&
      std::abs(got.b - expected.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << got.r << ", " << got.g << ", " << got.b << "), expected (" << expected.r << ", "
         << expected.g << ", " << expected.b << ")";
}

// Vertex layouts of the formats the tests draw.
struct PositionVertex {
  float x, y, z;
};
struct ColoredVertex {
  float x, y, z;
  uint32_t color;
};
struct NormalVertex {
  float x, y, z, nx, ny, nz;
};
struct NormalColorVertex {
  float x, y, z, nx, ny, nz;
  uint32_t color;
};
struct TexturedVertex {
  float x, y, z, nx, ny, nz, u, v;
};

// A hidden window of size x size client pixels for drawing tests.
inline std::unique_ptr<MainWindow> hiddenTestWindow(const char* title, int size) {
  useOneRenderThread();
  WindowOptions options;
  options.title = title;
  options.clientWidth = size;
  options.clientHeight = size;
  options.visible = false;
  return MainWindow::create(options);
}

class DeviceTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override {
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("device test", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    device = RenderDevice::create(*window);
    ASSERT_TRUE(device) << RenderDevice::error();
    useOrthographicCamera();
    ASSERT_TRUE(device->clear(clearTarget | clearZBuffer, 0xFF000000, 1.0f));
    ASSERT_TRUE(device->beginScene());
  }

  // The renderer's fixed camera at (0, 0, 3) looking at the origin; 2 x 2 units fill the view.
  void useOrthographicCamera() {
    device->setTransform(TransformState::view, deviceLookAtRH({0, 0, 3}, {0, 0, 0}, {0, 1, 0}));
    device->setTransform(TransformState::projection, deviceOrthoRH(2, 2, 1, 400));
  }

  void usePerspectiveCamera() {
    device->setTransform(TransformState::view, deviceLookAtRH({0, 0, 3}, {0, 0, 0}, {0, 1, 0}));
    device->setTransform(TransformState::projection, devicePerspectiveFovRH(0.785398f, 1, 0.5f, 400));
  }

  template <typename Vertex>
  std::unique_ptr<VertexBuffer> makeBuffer(const std::vector<Vertex>& vertices, uint32_t format) {
    auto buffer = device->createVertexBuffer(vertices.size() * sizeof(Vertex), format);
    EXPECT_TRUE(buffer);
    void* data = buffer->lock();
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(Vertex));
    buffer->unlock();
    return buffer;
  }

  template <typename Vertex>
  bool drawTriangles(const std::vector<Vertex>& vertices, uint32_t format) {
    auto buffer = makeBuffer(vertices, format);
    device->setStreamSource(buffer.get(), sizeof(Vertex));
    device->setVertexFormat(format);
    return device->drawPrimitive(PrimitiveType::triangleList, 0, int(vertices.size() / 3));
  }

  // Two clockwise triangles covering the square from (x0, y0) to (x1, y1) at depth z.
  template <typename Vertex, typename Make>
  static std::vector<Vertex> quad(float x0, float y0, float x1, float y1, Make make) {
    return {make(x0, y1, 0, 0), make(x1, y1, 1, 0), make(x1, y0, 1, 1),
            make(x0, y1, 0, 0), make(x1, y0, 1, 1), make(x0, y0, 0, 1)};
  }

  uint32_t pixel(int x, int y) {
    if (frame.empty()) {
      EXPECT_TRUE(device->readBackBuffer(frame));
    }
    return frame[size_t(y) * kSize + x];
  }

  void refresh() { frame.clear(); }

  void setWhiteLight() {
    DeviceLight light;
    light.diffuse = {1, 1, 1, 0};
    light.direction = {0, 0, -1};
    light.range = 1000;
    device->setLight(0, light);
    device->enableLight(0, true);
  }

  std::unique_ptr<MainWindow> window;
  std::unique_ptr<RenderDevice> device;
  std::vector<uint32_t> frame;
};
