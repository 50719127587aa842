// Writing the POV-Ray text of a model of about one million triangles (a grid of 708 x 708
// vertices, each corner coloured), against printing the same numbers with snprintf into one
// buffer. "ratio" is the writer's time over the baseline's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/seconds_of.h"
#include "core/node_type_registry.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "nodes/render_buffers.h"

namespace {

// Times the model's POV-Ray writer against a bare snprintf loop within the same iterations, so
// both run under the same machine load. A grid model is built once outside the timing, then each
// iteration writes it out whole and prints a comparable amount of text into a preallocated buffer.
// The two times are summed over the iterations and divided at the end.
constexpr int kSide = 708;

Ptr<Quiltex> gridModel(Ptr<ColorEffect>& effect) {
  if (builtInTypeCount == 0) registerNodeTypes();
  effect = new ColorEffect();
  effect->name = "skin";
  Ptr<Part> part = new Part();
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      part->coord.value.append({float(x) / kSide, float(y) / kSide, 0.25f});
      part->normal.value.append({0, 0, 1});
      effect->color.value.append(Color3f{float(x) / kSide, float(y) / kSide, 0.5f});
    }
  for (int y = 0; y + 1 < kSide; ++y)
    for (int x = 0; x + 1 < kSide; ++x) {
      // Vertices are stored row by row, so the one below v is v + kSide. For the first cell the
      // triangles are 0, 1, 708 and 1, 709, 708, both wound the same way.
      const int v = y * kSide + x;
      S_Triangle first, second;
      const int a[3] = {v, v + 1, v + kSide}, b[3] = {v + 1, v + kSide + 1, v + kSide};
      for (int k = 0; k < 3; ++k) {
        // One colour was appended per vertex in the same order, so a single index serves for both.
        first.corners[k] = S_Corner{part.get(), a[k], a[k]};
        second.corners[k] = S_Corner{part.get(), b[k], b[k]};
      }
      part->triangles.append(first);
      part->triangles.append(second);
    }
  Ptr<Quiltex> model = new Quiltex();
  model->skeleton.value.append(part.get());
  model->effect.value = effect.get();
  model->rebuildParts();
  return model;
}

void BM_PovRayTextOfAMillionTriangles(benchmark::State& state) {
  Ptr<ColorEffect> effect;
  Ptr<Quiltex> model = gridModel(effect);
  const int vertices = kSide * kSide;
  const int triangles = 2 * (kSide - 1) * (kSide - 1);
  // A vertex prints about 119 characters and a triangle at most 44, so the unchecked advance of
  // the write pointer stays inside the buffer.
  std::vector<char> buffer(size_t(vertices) * 200 + size_t(triangles) * 80);
  double writerSeconds = 0, baselineSeconds = 0;
  for (auto _ : state) {
    writerSeconds += secondsOf([&] {
      // Fresh on every pass, so growing the string counts towards the writer's time.
      String text;
      M_<Effect*> declared;
      model->writePovRay(text, declared, Matrix{}, Matrix{});
      benchmark::DoNotOptimize(text.length());
    });
    baselineSeconds += secondsOf([&] {
      char* out = buffer.data();
      for (int i = 0; i < vertices; ++i) {
        const float x = float(i % kSide) / kSide, y = float(i / kSide) / kSide;
        out += std::snprintf(out, 64, "<%.6f,%.6f,%.6f>", x, y, -0.25f);
        out += std::snprintf(out, 64, "<%.6f,%.6f,%.6f>", 0.0f, 0.0f, -1.0f);
        out += std::snprintf(out, 96, "texture{pigment{rgb<%.6f,%.6f,%.6f>}finish{skin}}", x, y, 0.5f);
      }
      for (int t = 0; t < triangles; ++t)
        out += std::snprintf(out, 80, "<%d,%d,%d>,%d,%d,%d,", t, t + 1, t + 2, t, t + 1, t + 2);
      benchmark::DoNotOptimize(out);
    });
  }
  state.counters["ratio"] = writerSeconds / baselineSeconds;
}
BENCHMARK(BM_PovRayTextOfAMillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
