// Stem grids of about a million triangles laid by a ColorEffect (vertices, white entries and
// triangles), against a plain loop in the same run that appends the same numbers of vertices,
// entries and triangles. The counters "grid_vs_loop" and "cell_grid_vs_loop" are build time / loop
// time.

#include <benchmark/benchmark.h>

#include "bench/seconds_of.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "model/stem_layout.h"

namespace {

struct Target {
  Ptr<ColorEffect> colours = new ColorEffect();
  Ptr<Part> part = new Part();

  Target() { part->effectiveEffect = colours.get(); }

  void reset() {
    part->coord.value.resize(0);
    part->triangles.resize(0);
    colours->color.value.resize(0);
  }
};

// The baseline: the same counts appended one by one, each triangle's corners naming nearby vertices.
double appendPlainly(Target& target, int vertices, int triangles) {
  target.reset();
  return secondsOf([&] {
    Art& part = *target.part;
    M_<Vec3<float>>& coord = part.coord.value;
    M_<Color3f>& entries = target.colours->color.value;
    for (int i = 0; i < vertices; ++i) {
      coord.append({float(i & 1023), float(i >> 10), 0});
      entries.append({1, 1, 1});
    }
    for (int t = 0; t < triangles; ++t) {
      const int a = (t >> 1) % (vertices - 2);
      S_Triangle triangle;
      triangle.corners[0] = {&part, a, a};
      triangle.corners[1] = {&part, a + 1, a + 1};
      triangle.corners[2] = {&part, a + 2, a + 2};
      part.triangles.append(triangle);
    }
    benchmark::ClobberMemory();
  });
}

void runAgainstLoop(benchmark::State& state, Stem& stem, void (*build)(Stem&, int, Art&),
                    const char* counter) {
  Target target;
  build(stem, 0, *target.part);
  const int vertices = target.part->coord.value.count, triangles = target.part->triangles.count;
  double buildTotal = 0, loopTotal = 0;
  for (auto _ : state) {
    loopTotal += appendPlainly(target, vertices, triangles);
    target.reset();
    const double seconds = secondsOf([&] {
      build(stem, 0, *target.part);
      benchmark::ClobberMemory();
    });
    buildTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters[counter] = buildTotal / loopTotal;
  state.counters["triangles"] = double(triangles);
  state.SetItemsProcessed(state.iterations() * triangles);
}

void BM_StemGridOfAMillionTriangles(benchmark::State& state) {
  Ptr<Stem> stem = new Stem();
  stem->staves.value = M_<int>{707};
  stem->xDistance.value = M_<float>{1};
  stem->bands.value = M_<int>{707};
  stem->yDistance.value = M_<float>{1};
  runAgainstLoop(state, *stem, buildStemGrid, "grid_vs_loop");
}

void BM_StemCellGridOfAMillionTriangles(benchmark::State& state) {
  Ptr<Stem> stem = new Stem();
  stem->cells.set({10, 10});
  for (int& n : stem->staves.value) n = 70;
  for (int& n : stem->bands.value) n = 70;
  runAgainstLoop(state, *stem, buildStemCellGrid, "cell_grid_vs_loop");
}

BENCHMARK(BM_StemGridOfAMillionTriangles)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StemCellGridOfAMillionTriangles)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
