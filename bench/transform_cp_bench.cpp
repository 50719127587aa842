// The control-point transform tool re-placing 100,000 selected control points of a patch from their
// starts (matrix, weights, enabled axes, the model's shared points), against one matrix transform of
// the same start positions in the same run. "effect_vs_baseline" of 2 or less meets the goal.

#include <benchmark/benchmark.h>

#include "bench/effect_ratio.h"
#include "commands/transform_cp_update.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "model/quiltex.h"
#include "nodes/option_tools.h"
#include "nurbs/nurbs_patch.h"
#include "view/hover_state.h"

namespace {

constexpr int kColumns = 400, kRows = 250;

struct SelectedPatch {
  Ptr<Quiltex> model = new Quiltex;
  Ptr<NurbsPatch> patch = new NurbsPatch;

  explicit SelectedPatch(const M_<Vec3<float>>& starts) {
    const int n = starts.count;
    patch->dim.value = {float(kColumns), float(kRows)};
    patch->model = model.get();
    patch->designPoint.value = starts;
    patch->weight.value.resize(n);
    patch->cpIndex.value.resize(n);
    for (int i = 0; i < n; ++i) {
      patch->weight.value.data[i] = i % 7 == 0 ? 2.0f : 1.0f;
      patch->cpIndex.value.data[i] = i;
    }
    patch->weightPoints();
    model->cp.value = patch->point.value;
    selectedControlPoints.resize(0);
    for (int i = 0; i < n; ++i) selectedControlPoints.append(ControlPoint{patch.get(), i});
    selectedControlPointStarts = starts;
  }
  ~SelectedPatch() {
    selectedControlPoints.resize(0);
    selectedControlPointStarts.resize(0);
  }
};

void BM_TransformCPUpdate(benchmark::State& state) {
  const M_<Vec3<float>> starts = spreadPoints(kColumns * kRows, 0, 2);
  SelectedPatch selected(starts);
  Ptr<TransformCP> tool = new TransformCP;
  tool->pivotPoint.value = {0, 1, 0};
  tool->scale.value = {1.5f, 1, 0.5f};
  tool->rotation.value = {0, 1, 0, 0.4f};
  tool->translation.value = {0.1f, 0.2f, 0};
  tool->zTug.value = false;
  const Matrix m = transformMatrix(tool->transform());
  timeEffectAgainstBaseline(
      state, starts, [&](M_<Vec3<float>>&) { placeSelectedControlPoints(*tool); },
      [&](M_<Vec3<float>>& points) { Matrix::transformPoints(m, points); });
}

BENCHMARK(BM_TransformCPUpdate)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
