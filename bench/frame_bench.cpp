// Steady frames of a scene holding one IndexedFaceSet of a million triangles, against a plain
// vertex-buffer draw of the same triangles on the same device in the same run. The counter
// "frame_vs_plain" is frame time / plain draw time. Both read the frame back, so each time covers
// the finished drawing. Needs a display (xvfb-run).

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/device_bench.h"
#include "nodes/appearance.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"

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

void BM_MillionTriangleFrame(benchmark::State& state) {
  auto window = openBenchDevice(state);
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
  const RenderBuffers& buffers = *shape->renderBuffers;

  double frameTotal = 0.0, plainTotal = 0.0;
  bool plainFirst = false;
  // Whichever of the two runs second in a pass profits from the first, so they take turns.
  for (auto _ : state) {
    plainFirst = !plainFirst;
    if (plainFirst)
      plainTotal += plainDraw(buffers.vertexBuffer.get(), buffers.indexBuffer.get(), buffers.vertexCount,
                              buffers.indexCount, pixels);
    double frame = secondsOf([&] {
      renderFrame();
      g_device->readBackBuffer(pixels);
    });
    if (!plainFirst)
      plainTotal += plainDraw(buffers.vertexBuffer.get(), buffers.indexBuffer.get(), buffers.vertexCount,
                              buffers.indexCount, pixels);
    frameTotal += frame;
    state.SetIterationTime(frame);
  }
  state.counters["frame_vs_plain"] = frameTotal / plainTotal;
  closeBenchDevice();
}

BENCHMARK(BM_MillionTriangleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
