// Merging two 100 x 100 patches across their shared edge (the survivor's last row onto the other's
// first row, and its last column onto the other's first column, which turns both nets), against
// copying both patches' points, weights and control-point indices into one list each, in the same
// run. The counter "merge_vs_plain" is merge time / copy time: 3 or less meets the goal.

#include <benchmark/benchmark.h>

#include "bench/seconds_of.h"
#include "model/quiltex.h"
#include "modelling/patch_merge.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr int kSide = 100;

// Two flat patches, the second above (or beside) the first, each with its own shared points.
Ptr<Quiltex> twoPatches(bool beside) {
  Ptr<Quiltex> model = new Quiltex();
  for (int p = 0; p < 2; ++p) {
    Ptr<NurbsPatch> patch = new NurbsPatch();
    patch->dim.value = {float(kSide), float(kSide)};
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) {
        const float shift = float(p * (kSide - 1));
        const Vec3<float> point{float(c) + (beside ? shift : 0), float(r) + (beside ? 0 : shift), 0};
        patch->designPoint.value.append(point);
        patch->point.value.append(point);
        patch->weight.value.append(1);
      }
    makeQuadraticBezierSplineKnots(patch->uKnot.value, kSide);
    makeQuadraticBezierSplineKnots(patch->vKnot.value, kSide);
    model->build.value.append(patch.get());
  }
  model->rebuildBuildLists();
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
    Ptr<Quiltex> model = twoPatches(beside);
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
