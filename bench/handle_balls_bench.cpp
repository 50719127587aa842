// 2,000 handle balls drawn in one frame, each from the ball's own buffers at its own place, against
// the same triangles pre-transformed into one vertex buffer and drawn with one call, on the same
// device in the same run. The counter "balls_vs_plain" is ball time / plain time. Both read the
// frame back, so each time covers the finished drawing. Needs a display (xvfb-run).

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/device_bench.h"
#include "nodes/render_buffers.h"
#include "render/gizmo_scene.h"
#include "render/handle_drawing.h"

namespace {

constexpr int kBalls = 2000;

struct ColoredVertex {
  Vec3<float> position, normal;
  uint32_t color;
};

Vec3<float> ballPlace(int i) {
  return {-0.9f + 1.8f * float(i % 50) / 49, -0.9f + 1.8f * float(i / 50) / 39, 0};
}

// Every ball's vertices moved to its place, in one buffer, and its triangles in one index list.
void preTransformedBalls(const RenderBuffers& ball, std::unique_ptr<VertexBuffer>& vertices,
                         std::unique_ptr<IndexBuffer>& indices) {
  const auto* source = reinterpret_cast<const ColoredVertex*>(ball.vertexBuffer->data());
  vertices = g_device->createVertexBuffer(size_t(kBalls) * ball.vertexCount * sizeof(ColoredVertex),
                                          kColoredMeshFormat);
  indices = g_device->createIndexBuffer(size_t(kBalls) * ball.indexCount * 4, IndexFormat::index32);
  auto* out = static_cast<ColoredVertex*>(vertices->lock());
  auto* index = static_cast<uint32_t*>(indices->lock());
  for (int b = 0; b < kBalls; ++b) {
    const Vec3<float> at = ballPlace(b);
    for (int v = 0; v < ball.vertexCount; ++v) {
      ColoredVertex vertex = source[v];
      vertex.position = {vertex.position.x + at.x, vertex.position.y + at.y, vertex.position.z + at.z};
      out[b * ball.vertexCount + v] = vertex;
    }
    for (int k = 0; k < ball.indexCount; ++k)
      index[b * ball.indexCount + k] = uint32_t(b * ball.vertexCount) + ball.indexBuffer->at(size_t(k));
  }
  vertices->unlock();
  indices->unlock();
}

void BM_TwoThousandHandleBalls(benchmark::State& state) {
  auto window = openBenchDevice(state);
  if (!window) return;
  setHandleUnitFromWindowHeight(64);
  buildGizmoScene();
  recreateGizmoBuffers();
  const RenderBuffers& ball = *g_redBall->renderBuffers;
  std::unique_ptr<VertexBuffer> vertices;
  std::unique_ptr<IndexBuffer> indices;
  preTransformedBalls(ball, vertices, indices);
  std::vector<uint32_t> pixels;

  auto drawBalls = [&] {
    g_device->clear(clearTarget | clearZBuffer, 0xFF000000, 1.0f);
    g_device->beginScene();
    setupHandleDrawing();
    for (int i = 0; i < kBalls; ++i) drawBall(*g_redBall, ballPlace(i));
    g_device->endScene();
    g_device->present();
    g_device->readBackBuffer(pixels);
  };
  auto drawPlain = [&] {
    g_device->clear(clearTarget | clearZBuffer, 0xFF000000, 1.0f);
    g_device->beginScene();
    setupHandleDrawing();
    g_device->setTransform(TransformState::world, deviceIdentity());
    g_device->setStreamSource(vertices.get(), sizeof(ColoredVertex));
    g_device->setVertexFormat(kColoredMeshFormat);
    g_device->setIndices(indices.get(), 0);
    g_device->drawIndexedPrimitive(PrimitiveType::triangleList, 0, kBalls * ball.vertexCount, 0,
                                   kBalls * ball.indexCount / 3);
    g_device->endScene();
    g_device->present();
    g_device->readBackBuffer(pixels);
  };
  drawBalls();
  drawPlain();

  double ballTotal = 0.0, plainTotal = 0.0;
  bool plainFirst = false;
  // Whichever of the two runs second in a pass profits from the first, so they take turns.
  for (auto _ : state) {
    plainFirst = !plainFirst;
    if (plainFirst) plainTotal += secondsOf(drawPlain);
    const double balls = secondsOf(drawBalls);
    if (!plainFirst) plainTotal += secondsOf(drawPlain);
    ballTotal += balls;
    state.SetIterationTime(balls);
  }
  state.counters["balls_vs_plain"] = ballTotal / plainTotal;
  releaseGizmoScene();
  g_handleUnit = 0.01f;
  closeBenchDevice();
}

BENCHMARK(BM_TwoThousandHandleBalls)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
