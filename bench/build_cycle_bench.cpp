// The build cycle of a model of 50 bicubic patches, each tessellated by a Stem of 24 x 24 cells into
// a part of its own, against evaluating the same (u, v) points of the same patches with the kernel
// (nurbsSurfacePoint) in the same run. Both cycle modes are timed:
// - bnspe TRUE: the meshes stay and the generated vertices move onto the surfaces (counter
//   "bnspe_vs_kernel", goal 1.3 or less);
// - bnspe FALSE: the build list is replayed, every part's mesh made anew (counter
//   "replay_vs_kernel", goal 3 or less).
// The time shown is one cycle of the whole model; the counter "us_per_patch" gives it per patch.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/seconds_of.h"
#include "bench/stem_patch_model.h"

namespace {

constexpr int kPatches = 50;

template <class Cycle>
void timeAgainstKernel(benchmark::State& state, StemPatchModel& bench, const char* counter, Cycle cycle) {
  std::vector<Vec3<float>> kernelPoints(size_t(kPatches) * StemPatchModel::kVerticesPerPatch);
  double cycleTotal = 0, kernelTotal = 0;
  for (auto _ : state) {
    const double seconds = secondsOf([&] {
      cycle();
      benchmark::ClobberMemory();
    });
    kernelTotal += secondsOf([&] {
      bench.evaluateWithKernel(kernelPoints);
      benchmark::DoNotOptimize(kernelPoints.data());
      benchmark::ClobberMemory();
    });
    cycleTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters[counter] = cycleTotal / kernelTotal;
  state.counters["us_per_patch"] = 1e6 * cycleTotal / double(state.iterations()) / kPatches;
}

void BM_BuildCycleMovesGeneratedVertices(benchmark::State& state) {
  StemPatchModel bench(kPatches);
  bench.model->bnspe.set(true);
  bench.model->runBuildCycle();
  timeAgainstKernel(state, bench, "bnspe_vs_kernel", [&] { bench.model->runBuildCycle(); });
}

void BM_BuildCycleReplaysTheBuildList(benchmark::State& state) {
  StemPatchModel bench(kPatches);
  bench.model->runBuildCycle();
  timeAgainstKernel(state, bench, "replay_vs_kernel", [&] { bench.model->runBuildCycle(); });
}

BENCHMARK(BM_BuildCycleMovesGeneratedVertices)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildCycleReplaysTheBuildList)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
