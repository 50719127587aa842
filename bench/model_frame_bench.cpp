// A posed model of a million triangles in four parts, each turned, with a bent coordinate group:
// - steady frames against a plain vertex-buffer draw of the same triangles on the same device in the
//   same run (counter "frame_vs_plain": frame time / plain draw time; both read the frame back);
// - its mesh rebuild against copying its arrays into new buffers (counter "rebuild_vs_copy").
// Needs a display (xvfb-run).

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/device_bench.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "nodes/render_buffers.h"
#include "render/geometry_drawing.h"
#include "render/model_mesh.h"

namespace {

constexpr int kParts = 4;
constexpr int kColumns = 1000;
constexpr int kRowsPerPart = 125;  // 4 x 1000 x 125 quads, two triangles each

// A strip of the grid as one part: rows [0, kRowsPerPart] of vertices at heights from y0.
void fillPart(Part& part, float y0) {
  const int stride = kColumns + 1;
  for (int r = 0; r <= kRowsPerPart; ++r)
    for (int c = 0; c <= kColumns; ++c) {
      part.coord.value.append({-1 + 2.0f * c / kColumns, y0 + 0.5f * r / kRowsPerPart, 0});
      part.normal.value.append({0, 0, 1});
    }
  auto corner = [&](int v) { return S_Corner{&part, v, 0}; };
  for (int r = 0; r < kRowsPerPart; ++r)
    for (int c = 0; c < kColumns; ++c) {
      int a = r * stride + c;
      part.triangles.append(S_Triangle{{corner(a), corner(a + 1), corner(a + stride + 1)}});
      part.triangles.append(S_Triangle{{corner(a), corner(a + stride + 1), corner(a + stride)}});
    }
  part.coordGroup.value = {stride * 20};
  part.weight.value = {0.5f};
  part.rotation.value = {0, 0, 1, 0.02f};
}

Ptr<Quiltex> bigModel() {
  Ptr<Quiltex> model = new Quiltex();
  for (int p = 0; p < kParts; ++p) {
    Part* part = new Part();
    fillPart(*part, -1 + 0.5f * p);
    model->skeleton.value.append(part);
  }
  model->effect.value = new ColorEffect();
  model->rebuildParts();
  return model;
}

// The baseline: the same positions and triangles as a plain mesh, drawn with one call.
struct PlainMesh {
  std::unique_ptr<VertexBuffer> vertices;
  std::unique_ptr<IndexBuffer> indices;
  int vertexCount = 0, indexCount = 0;
};

PlainMesh copyIntoPlainBuffers(Quiltex& model) {
  PlainMesh mesh;
  for (Art* part : model.flatParts) {
    mesh.vertexCount += part->coord.value.count;
    mesh.indexCount += 3 * part->triangles.count;
  }
  mesh.vertices = g_device->createVertexBuffer(size_t(mesh.vertexCount) * 24, kPlainMeshFormat);
  mesh.indices = g_device->createIndexBuffer(size_t(mesh.indexCount) * 4, IndexFormat::index32);
  auto* v = static_cast<float*>(mesh.vertices->lock());
  auto* i = static_cast<uint32_t*>(mesh.indices->lock());
  uint32_t first = 0;
  for (Art* part : model.flatParts) {
    for (int k = 0; k < part->coord.value.count; ++k) {
      std::memcpy(v, &part->coord.value.data[k], 12);
      std::memcpy(v + 3, &part->normal.value.data[k], 12);
      v += 6;
    }
    for (const S_Triangle& t : part->triangles)
      for (int c = 2; c >= 0; --c) *i++ = first + uint32_t(t.corners[c].vertex);
    first += uint32_t(part->coord.value.count);
  }
  mesh.vertices->unlock();
  mesh.indices->unlock();
  return mesh;
}

void BM_PosedMillionTriangleModelFrame(benchmark::State& state) {
  auto window = openBenchDevice(state);
  if (!window) return;
  Ptr<Quiltex> model = bigModel();
  currentScene = new Scene();
  currentScene->children.value.append(model.get());
  PlainMesh plain = copyIntoPlainBuffers(*model);
  std::vector<uint32_t> pixels;
  renderFrame();  // builds the buffers once; the timed frames are steady ones

  double frameTotal = 0.0, plainTotal = 0.0;
  bool plainFirst = false;
  for (auto _ : state) {
    plainFirst = !plainFirst;
    if (plainFirst)
      plainTotal +=
          plainDraw(plain.vertices.get(), plain.indices.get(), plain.vertexCount, plain.indexCount, pixels);
    double frame = secondsOf([&] {
      renderFrame();
      g_device->readBackBuffer(pixels);
    });
    if (!plainFirst)
      plainTotal +=
          plainDraw(plain.vertices.get(), plain.indices.get(), plain.vertexCount, plain.indexCount, pixels);
    frameTotal += frame;
    state.SetIterationTime(frame);
  }
  state.counters["frame_vs_plain"] = frameTotal / plainTotal;
  closeBenchDevice();
}

void BM_MillionTriangleModelRebuild(benchmark::State& state) {
  auto window = openBenchDevice(state);
  if (!window) return;
  Ptr<Quiltex> model = bigModel();
  double rebuildTotal = 0.0, copyTotal = 0.0;
  for (auto _ : state) {
    double rebuild = secondsOf([&] { rebuildModelMesh(*model); });
    copyTotal += secondsOf([&] { benchmark::DoNotOptimize(copyIntoPlainBuffers(*model)); });
    rebuildTotal += rebuild;
    state.SetIterationTime(rebuild);
  }
  state.counters["rebuild_vs_copy"] = rebuildTotal / copyTotal;
  closeBenchDevice();
}

BENCHMARK(BM_PosedMillionTriangleModelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MillionTriangleModelRebuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
