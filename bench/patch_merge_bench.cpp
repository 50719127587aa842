// Merging two 100 x 100 patches across an edge (the survivor's last row onto the other's first row,
// and its last column onto the other's first column, which turns both nets), against
// copying both patches' points, weights and control-point indices into one list each, in the same
// run. The counter "merge_vs_plain" is merge time / copy time: 3 or less meets the goal.

#include <benchmark/benchmark.h>

#include "bench/seconds_of.h"
#include "bench/side_by_side_patches.h"
#include "model/quiltex.h"
#include "modelling/patch_merge.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr int kSide = 100;

// Two side-by-side flat patches, each with its own shared points (the merge takes the sides it is
// given, wherever the patches lie).
Ptr<Quiltex> twoPatches() {
  Ptr<Quiltex> model = sideBySidePatches(2, kSide);
  model->gatherControlPoints();
  return model;
}

template <class T>
void copyBoth(M_<T>& into, const M_<T>& a, const M_<T>& b) {
  into.resize(0);
  into.appendArray(a);
  into.appendArray(b);
}

void mergeAgainstCopy(benchmark::State& state, bool beside) {
  double mergeTotal = 0, plainTotal = 0;
  M_<Vec3<float>> points;
  M_<float> weights;
  M_<int> indices;
  for (auto _ : state) {
    Ptr<Quiltex> model = twoPatches();
    NurbsPatch& a = *model->patches.data[0];
    NurbsPatch& b = *model->patches.data[1];
    plainTotal += secondsOf([&] {
      copyBoth(points, a.point.value, b.point.value);
      copyBoth(weights, a.weight.value, b.weight.value);
      copyBoth(indices, a.cpIndex.value, b.cpIndex.value);
    });
    benchmark::DoNotOptimize(points.data);
    M_<NurbsPatch*> absorbed;
    const double seconds = secondsOf([&] { mergePatchInto(absorbed, b, a, beside ? 2 : 3, beside ? 4 : 1); });
    benchmark::DoNotOptimize(a.point.value.data);
    mergeTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["merge_vs_plain"] = mergeTotal / plainTotal;
}

void BM_MergeRowsOntoRows(benchmark::State& state) {
  mergeAgainstCopy(state, false);
}
void BM_MergeColumnsOntoColumns(benchmark::State& state) {
  mergeAgainstCopy(state, true);
}

BENCHMARK(BM_MergeRowsOntoRows)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeColumnsOntoColumns)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
