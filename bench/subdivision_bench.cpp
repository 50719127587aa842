// Subdivision of a cage of 1000 quads (a 40 x 25 sheet, gently curved) at cycle 3, 64000 output
// quads, against a plain loop in the same run that averages the four corner points of every output
// quad. The counter "subdivide_vs_average" is subdivision time / loop time; both count per output
// quad.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/seconds_of.h"
#include "builds/subdivision_build.h"
#include "model/color_effect.h"
#include "model/quiltex.h"

namespace {

// A first, untimed build of the cage yields the output mesh, from which the benchmark gathers the
// quads and points that the averaging loop reads. Each iteration then empties the part, times that
// loop over the stored mesh, and times a fresh doBuild. Only the build time is reported as the
// iteration's time, while the loop's goes into the ratio. Both totals therefore cover the same
// iterations and the same number of quads.
constexpr int kColumns = 40;
constexpr int kRows = 25;

struct Cage {
  Ptr<Quiltex> model = new Quiltex();
  Ptr<ColorEffect> colours = new ColorEffect();
  Ptr<Part> part = new Part();
  Ptr<Subdivision> build = new Subdivision();

  Cage() {
    build->point.value.resize(0);
    build->coordIndex.value.resize(0);
    for (int r = 0; r <= kRows; ++r)
      for (int c = 0; c <= kColumns; ++c)
        build->point.value.append({float(c), float(r), 0.5f * std::sin(0.2f * float(c + r))});
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const int a = r * (kColumns + 1) + c;
        // The corners run round the quad. A row holds 41 points, so r = 1, c = 2 gives a = 43 and
        // the corners 43, 44, 85, 84.
        for (int i : {a, a + 1, a + kColumns + 2, a + kColumns + 1}) build->coordIndex.value.append(i);
      }
    build->cycle.value = 3;
    build->part.value = part.get();
    model->effect.set(colours.get());
    model->skeleton.value.append(part.get());
    model->rebuildParts();
  }

  // Clears the vertices, triangles and colours together, so that a timed build starts from empty
  // lists.
  void reset() {
    part->coord.value.resize(0);
    part->triangles.resize(0);
    colours->color.value.resize(0);
  }
};

// The baseline: every output quad's four corners averaged into one point.
double averageQuads(const M_<Vec3<float>>& points, const M_<int>& quads, M_<Vec3<float>>& out) {
  // Sized before the clock starts, so that the timed part holds only the averaging.
  out.resize(quads.count / 4);
  return secondsOf([&] {
    for (int k = 0; k < out.count; ++k) {
      const int* q = quads.data + 4 * k;
      const Vec3<float>& a = points.data[q[0]];
      const Vec3<float>& b = points.data[q[1]];
      const Vec3<float>& c = points.data[q[2]];
      const Vec3<float>& d = points.data[q[3]];
      out.data[k] = {0.25f * (a.x + b.x + c.x + d.x), 0.25f * (a.y + b.y + c.y + d.y),
                     0.25f * (a.z + b.z + c.z + d.z)};
    }
    benchmark::ClobberMemory();
  });
}

void BM_SubdivisionCycle3Of1000Quads(benchmark::State& state) {
  Cage cage;
  cage.build->doBuild();
  M_<int> outputQuads;
  // Consecutive triangles are read as the halves of one quad: (a, b, c) and (a, c, d) give a, b,
  // c, d. Stepping by two needs an even triangle count.
  for (int t = 0; t < cage.part->triangles.count; t += 2) {
    const S_Triangle& first = cage.part->triangles.data[t];
    const S_Triangle& second = cage.part->triangles.data[t + 1];
    for (int v : {first.corners[0].vertex, first.corners[1].vertex, first.corners[2].vertex,
                  second.corners[2].vertex})
      outputQuads.append(v);
  }
  // Held in a list of its own, because reset empties the part's list before the baseline reads the
  // points.
  const M_<Vec3<float>> points = cage.part->coord.value;
  M_<Vec3<float>> averages;
  double buildTotal = 0, loopTotal = 0;
  for (auto _ : state) {
    cage.reset();
    loopTotal += averageQuads(points, outputQuads, averages);
    const double seconds = secondsOf([&] {
      cage.build->doBuild();
      benchmark::ClobberMemory();
    });
    buildTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["subdivide_vs_average"] = buildTotal / loopTotal;
  state.counters["output_quads"] = double(outputQuads.count / 4);
  state.SetItemsProcessed(state.iterations() * (outputQuads.count / 4));
}

BENCHMARK(BM_SubdivisionCycle3Of1000Quads)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
