// Steady frames of a scene holding one IndexedFaceSet of a million triangles, against a plain
// vertex-buffer draw of the same triangles on the same device in the same run. The counter
// "frame_vs_plain" is frame time / plain draw time. Both read the frame back, so each time covers
// the finished drawing. Needs a display (xvfb-run).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "bench/hidden_device.h"
#include "bench/seconds_of.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/appearance.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "platform/window.h"
#include "render/geometry_drawing.h"
#include "render/renderer.h"

namespace {

constexpr int kColumns = 1000;
constexpr int kRows = 500;  // 1000 x 500 quads, two triangles each

Ptr<IndexedFaceSet> bigFaceSet() {
  Ptr<IndexedFaceSet> faces = new IndexedFaceSet();
  Ptr<Coordinate> coord = new Coordinate();
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c <= kColumns; ++c)
      coord->point.value.append({-1 + 2.0f * c / kColumns, -1 + 2.0f * r / kRows, 0});
  const int stride = kColumns + 1;
  M_<int>& index = faces->coordIndex.value;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      int a = r * stride + c;
      for (int corner : {a, a + 1, a + stride + 1, -1, a, a + stride + 1, a + stride, -1})
        index.append(corner);
    }
  faces->coord.value = coord.get();
  return faces;
}

// The baseline: the shape's own finished buffers drawn with one call, no scene walk.
double plainDraw(RenderBuffers& buffers, std::vector<uint32_t>& pixels) {
  return secondsOf([&] {
    g_device->clear(clearTarget | clearZBuffer, 0xFF000000, 1.0f);
    g_device->beginScene();
    g_device->setTransform(TransformState::world, deviceIdentity());
    g_device->setStreamSource(buffers.vertexBuffer.get(), 24);
    g_device->setVertexFormat(kPlainMeshFormat);
    g_device->setIndices(buffers.indexBuffer.get(), 0);
    g_device->drawIndexedPrimitive(PrimitiveType::triangleList, 0, buffers.vertexCount, 0,
                                   buffers.indexCount / 3);
    g_device->endScene();
    g_device->present();
    g_device->readBackBuffer(pixels);
  });
}

void BM_MillionTriangleFrame(benchmark::State& state) {
  auto window = openHiddenDevice(state, 64, 64);
  if (!window) return;
  currentScene = new Scene();
  Ptr<Shape> shape = new Shape();
  Ptr<Appearance> look = new Appearance();
  look->material.value = new Material();
  shape->appearance.value = look.get();
  shape->geometry.value = bigFaceSet().get();
  currentScene->children.value.append(shape.get());
  std::vector<uint32_t> pixels;
  renderFrame();  // builds the buffers once; the timed frames are steady ones

  double frameTotal = 0.0, plainTotal = 0.0;
  bool plainFirst = false;
  // Whichever of the two runs second in a pass profits from the first, so they take turns.
  for (auto _ : state) {
    plainFirst = !plainFirst;
    if (plainFirst) plainTotal += plainDraw(*shape->renderBuffers, pixels);
    double frame = secondsOf([&] {
      renderFrame();
      g_device->readBackBuffer(pixels);
    });
    if (!plainFirst) plainTotal += plainDraw(*shape->renderBuffers, pixels);
    frameTotal += frame;
    state.SetIterationTime(frame);
  }
  state.counters["frame_vs_plain"] = frameTotal / plainTotal;
  currentScene = Ptr<Scene>();
  shutdownRenderer();
  g_mainWindow = nullptr;
}

BENCHMARK(BM_MillionTriangleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
