// The build cycle of a model of 50 bicubic patches, each tessellated by a Stem of 24 x 24 cells into
// a part of its own, against evaluating the same (u, v) points of the same patches with the kernel
// (nurbsSurfacePoint) in the same run. Both cycle modes are timed:
// - bnspe TRUE: the meshes stay and the generated vertices move onto the surfaces (counter
//   "bnspe_vs_kernel", goal 1.3 or less);
// - bnspe FALSE: the build list is replayed, every part's mesh made anew (counter
//   "replay_vs_kernel", goal 3 or less).
// The time shown is one cycle of the whole model; the counter "us_per_patch" gives it per patch.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/seconds_of.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr int kPatches = 50;
constexpr int kCells = 24;  // staves and bands of each Stem: 25 x 25 vertices a patch

struct PatchModel {
  Ptr<Quiltex> model = new Quiltex();
  std::vector<NurbsPatch*> patches;

  PatchModel() {
    for (int p = 0; p < kPatches; ++p) {
      Ptr<NurbsPatch> patch = new NurbsPatch();
      patch->uJoinEnds.value = false;
      patch->showAll.value = true;
      patch->order.value = {4, 4};
      patch->dim.value = {4, 4};
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
          patch->designPoint.value.append(
              {float(c + 4 * p), float(r), 0.3f * std::sin(0.9f * float(c + p)) * std::cos(0.7f * float(r))});
          patch->weight.value.append(1.0f + 0.25f * float((r + c) % 3));
        }
      makeCubicBezierSplineKnots(patch->uKnot.value, 4);
      makeCubicBezierSplineKnots(patch->vKnot.value, 4);
      patch->weightPoints();
      Ptr<Part> part = new Part();
      Ptr<Stem> stem = new Stem();
      stem->staves.value = M_<int>{kCells};
      stem->bands.value = M_<int>{kCells};
      stem->xDistance.value = M_<float>{1};
      stem->yDistance.value = M_<float>{1};
      stem->height.value = M_<float>{0, 1};
      stem->xCentred.value = false;
      stem->part.value.append(part.get());
      patch->stem.value.append(stem.get());
      model->skeleton.value.append(part.get());
      model->build.value.append(patch.get());
      patches.push_back(patch.get());
    }
    model->rebuildParts();
    model->rebuildBuildLists();
    model->gatherControlPoints();
    for (NurbsPatch* patch : patches) patch->regenerate();
  }

  // Every generated (u, v) evaluated by the kernel, each patch's points in order.
  void evaluateWithKernel(std::vector<Vec3<float>>& out) const {
    size_t k = 0;
    for (NurbsPatch* patch : patches) {
      const float* U = patch->uKnot.value.data;
      const float* V = patch->vKnot.value.data;
      for (int r = 0; r <= kCells; ++r)
        for (int c = 0; c <= kCells; ++c)
          nurbsSurfacePoint(U, V, 4, 4, 4, 4, patch->point.value.data, patch->weight.value.data,
                            float(c) / kCells, float(r) / kCells, out[k++]);
    }
  }
};

template <class Cycle>
void timeAgainstKernel(benchmark::State& state, PatchModel& bench, const char* counter, Cycle cycle) {
  std::vector<Vec3<float>> kernelPoints(size_t(kPatches) * (kCells + 1) * (kCells + 1));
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
  PatchModel bench;
  bench.model->bnspe.set(true);
  bench.model->runBuildCycle();
  timeAgainstKernel(state, bench, "bnspe_vs_kernel", [&] { bench.model->runBuildCycle(); });
}

void BM_BuildCycleReplaysTheBuildList(benchmark::State& state) {
  PatchModel bench;
  bench.model->runBuildCycle();
  timeAgainstKernel(state, bench, "replay_vs_kernel", [&] { bench.model->runBuildCycle(); });
}

BENCHMARK(BM_BuildCycleMovesGeneratedVertices)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildCycleReplaysTheBuildList)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
