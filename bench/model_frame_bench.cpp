// A posed model of a million triangles in four parts, each turned, with a bent coordinate group:
// - steady frames against a plain vertex-buffer draw of the same triangles on the same device in the
//   same run (counter "frame_vs_plain": frame time / plain draw time; both read the frame back);
// - its mesh rebuild against copying its arrays into new buffers (counter "rebuild_vs_copy").
// Needs a display (xvfb-run).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "bench/seconds_of.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "nodes/render_buffers.h"
#include "platform/window.h"
#include "render/geometry_drawing.h"
#include "render/model_mesh.h"
#include "render/renderer.h"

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

double plainDraw(PlainMesh& mesh, std::vector<uint32_t>& pixels) {
  return secondsOf([&] {
    g_device->clear(clearTarget | clearZBuffer, 0xFF000000, 1.0f);
    g_device->beginScene();
    g_device->setTransform(TransformState::world, deviceIdentity());
    g_device->setStreamSource(mesh.vertices.get(), 24);
    g_device->setVertexFormat(kPlainMeshFormat);
    g_device->setIndices(mesh.indices.get(), 0);
    g_device->drawIndexedPrimitive(PrimitiveType::triangleList, 0, mesh.vertexCount, 0, mesh.indexCount / 3);
    g_device->endScene();
    g_device->present();
    g_device->readBackBuffer(pixels);
  });
}

std::unique_ptr<MainWindow> openDevice(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run)");
    return nullptr;
  }
  setenv("LP_NUM_THREADS", "1", 0);
  WindowOptions options;
  options.clientWidth = 64;
  options.clientHeight = 64;
  options.visible = false;
  auto window = MainWindow::create(options);
  g_mainWindow = window.get();
  if (!window || !InitRender()) {
    state.SkipWithError("no device");
    return nullptr;
  }
  return window;
}

void closeDevice() {
  currentScene = Ptr<Scene>();
  shutdownRenderer();
  g_mainWindow = nullptr;
}

void BM_PosedMillionTriangleModelFrame(benchmark::State& state) {
  auto window = openDevice(state);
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
    if (plainFirst) plainTotal += plainDraw(plain, pixels);
    double frame = secondsOf([&] {
      renderFrame();
      g_device->readBackBuffer(pixels);
    });
    if (!plainFirst) plainTotal += plainDraw(plain, pixels);
    frameTotal += frame;
    state.SetIterationTime(frame);
  }
  state.counters["frame_vs_plain"] = frameTotal / plainTotal;
  closeDevice();
}

void BM_MillionTriangleModelRebuild(benchmark::State& state) {
  auto window = openDevice(state);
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
  closeDevice();
}

BENCHMARK(BM_PosedMillionTriangleModelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MillionTriangleModelRebuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
