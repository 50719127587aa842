// A hair of 2,000 strands of eight points built into its part (every strand's tube made and
// tessellated by its Stem, 8 staves and 28 bands), against evaluating the same tube points (those the
// Stem moulds) with the kernel (nurbsSurfacePoint) in the same run. Counter "build_vs_kernel": goal 3
// or less; "us_per_strand" gives the build per strand.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/seconds_of.h"
#include "builds/hair.h"
#include "model/quiltex.h"
#include "nurbs/bspline.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr int kStrands = 2000;
constexpr int kPoints = 8;
constexpr int kStaves = 8;
constexpr int kBands = 4;

struct HairModel {
  Ptr<Quiltex> model = new Quiltex();
  Ptr<Hair> hair = new Hair();

  HairModel() {
    Ptr<Part> part = new Part();
    model->skeleton.value.append(part.get());
    hair->part.set(part.get());
    hair->staves.value = kStaves;
    hair->bands.value = kBands;
    hair->radius.value = 0.01f;
    for (int s = 0; s < kStrands; ++s) {
      Ptr<Strand> strand = new Strand();
      for (int i = 0; i < kPoints; ++i)
        strand->point.value.append({float(s % 50) + 0.2f * std::sin(0.5f * float(i)), float(i) * 0.3f,
                                    float(s / 50) + 0.1f * float(i % 3)});
      strand->update();
      hair->strand.value.append(strand.get());
    }
    model->build.value.append(hair.get());
    model->rebuildParts();
    hair->update();
  }

  // The points the Stems generate on each tube, by the kernel: the wrapped grid of `staves` columns
  // on every row but the last, and the tip.
  void evaluateWithKernel(std::vector<Vec3<float>>& out) {
    const int rows = (kPoints - 1) * kBands;
    size_t k = 0;
    for (int s = 0; s < kStrands; ++s) {
      NurbsPatch& tube = hair->strandAt(s)->tube();
      const float* U = tube.uKnot.value.data;
      const float* V = tube.vKnot.value.data;
      const float uEnd = U[tube.uKnot.value.count - 3], vEnd = V[tube.vKnot.value.count - 3];
      const auto at = [&](float u, float v) {
        nurbsSurfacePoint(U, V, 9, kPoints, 3, 3, tube.point.value.data, tube.weight.value.data, u, v,
                          out[k++]);
      };
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kStaves; ++c) at(uEnd * float(c) / kStaves, vEnd * float(r) / float(rows));
      at(0, vEnd);
    }
  }

  static constexpr size_t kPointsPerTube = kStaves * (kPoints - 1) * kBands + 1;
};

void BM_HairBuildTubesEveryStrand(benchmark::State& state) {
  HairModel bench;
  std::vector<Vec3<float>> kernelPoints(size_t(kStrands) * HairModel::kPointsPerTube);
  Art& part = *asPart(bench.hair->part.value.get());
  // One build before the timing: the kernel's output list is allocated and written before its runs,
  // so both sides then write into memory they already hold (a first build page-faults the part's
  // fresh lists, which on a loaded machine costs ten builds).
  part.resetForBuild();
  bench.hair->doBuild();
  double buildTotal = 0, kernelTotal = 0;
  for (auto _ : state) {
    part.resetForBuild();  // as the build cycle empties a part before its builds
    const double seconds = secondsOf([&] {
      bench.hair->doBuild();
      benchmark::ClobberMemory();
    });
    kernelTotal += secondsOf([&] {
      bench.evaluateWithKernel(kernelPoints);
      benchmark::DoNotOptimize(kernelPoints.data());
      benchmark::ClobberMemory();
    });
    buildTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["build_vs_kernel"] = buildTotal / kernelTotal;
  state.counters["us_per_strand"] = 1e6 * buildTotal / double(state.iterations()) / kStrands;
}

BENCHMARK(BM_HairBuildTubesEveryStrand)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
