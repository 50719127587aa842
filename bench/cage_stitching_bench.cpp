// Regenerating a model of 1,000 quadratic spline patches (5 x 5 points, laid edge to edge in a
// 40 x 25 grid, neighbours sharing their border points) with its border faces stitched, against
// laying the same table and regenerating the patches unstitched, in the same run. The counter
// "stitched_vs_unstitched" is stitched time / unstitched time: 3 or less meets the goal.

#include <benchmark/benchmark.h>

#include "bench/seconds_of.h"
#include "model/cage_table.h"
#include "model/quiltex.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr int kAcross = 40, kUp = 25, kSize = 5;

NurbsPatch& patchAt(Quiltex& model, int i, int j) {
  return *model.patches.data[j * kAcross + i];
}

Ptr<Quiltex> sharedGridModel() {
  Ptr<Quiltex> model = new Quiltex();
  for (int j = 0; j < kUp; ++j)
    for (int i = 0; i < kAcross; ++i) {
      Ptr<NurbsPatch> patch = new NurbsPatch();
      patch->dim.value = {float(kSize), float(kSize)};
      patch->uJoinEnds.value = false;
      for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
          const Vec3<float> p{float(i * (kSize - 1) + c), float(j * (kSize - 1) + r), float((c * r) % 3)};
          patch->designPoint.value.append(p);
          patch->point.value.append(p);
          patch->weight.value.append(1);
        }
      makeQuadraticBezierSplineKnots(patch->uKnot.value, kSize);
      makeQuadraticBezierSplineKnots(patch->vKnot.value, kSize);
      model->build.value.append(patch.get());
    }
  model->rebuildBuildLists();
  model->gatherControlPoints();
  for (int j = 0; j < kUp; ++j)
    for (int i = 0; i < kAcross; ++i) {
      NurbsPatch& patch = patchAt(*model, i, j);
      patch.inCage = true;
      for (int k = 0; k < kSize; ++k) {
        if (i > 0)
          patch.cpIndex.value[unsigned(k * kSize)] =
              patchAt(*model, i - 1, j).cpIndex.value[unsigned(k * kSize + kSize - 1)];
        if (j > 0)
          patch.cpIndex.value[unsigned(k)] = patchAt(*model, i, j - 1).cpIndex.value[unsigned((kSize - 1) * kSize + k)];
      }
    }
  return model;
}

void BM_StitchedRegeneration(benchmark::State& state) {
  Ptr<Quiltex> model = sharedGridModel();
  double stitchedTotal = 0, unstitchedTotal = 0;
  for (auto _ : state) {
    model->autoStitch.value = true;
    const double seconds = secondsOf([&] {
      model->rebuildCageVertexTable();
      model->regeneratePatches();
    });
    benchmark::DoNotOptimize(model->cageTable.data);
    model->autoStitch.value = false;
    unstitchedTotal += secondsOf([&] {
      model->rebuildCageVertexTable();
      model->regeneratePatches();
    });
    benchmark::DoNotOptimize(model->cageTable.data);
    benchmark::ClobberMemory();
    stitchedTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["stitched_vs_unstitched"] = stitchedTotal / unstitchedTotal;
  g_selectedCageFaces.resize(0);
}

BENCHMARK(BM_StitchedRegeneration)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
