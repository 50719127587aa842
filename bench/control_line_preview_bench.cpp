// One mouse move of the row and column insert tool over a model of 200 side-by-side 9 x 9 patches
// (quadratic spline knots, each with its ring of cage faces along its borders; the mouse on no
// segment, so every offered segment and then every cage face edge is tried), against
// projecting every cage segment of the model once in a plain loop and testing it with the same
// one-pixel test, in the same run. The counter "preview_vs_plain" is preview time / plain time: 2
// or less meets the goal.

#include <benchmark/benchmark.h>

#include "bench/seconds_of.h"
#include "bench/side_by_side_patches.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "nodes/viewpoint.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "view/control_line_preview.h"
#include "view/curve_point_inserts.h"
#include "view/edit_drag_state.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

namespace {

constexpr int kPatches = 200, kSide = 9;

// Every segment of every row and column, projected and tested once; the hits are counted.
int plainSegmentPass(Quiltex& model) {
  const bool perspective = perspectiveView != 0;
  const Vec2<float> mouse = pickProjection(mouseViewPosition, perspective);
  int hits = 0;
  for (NurbsPatch* patch : model.patches) {
    const Matrix toView = patchViewMatrix(*patch);
    const M_<Vec3<float>>& points = patch->designPoint.value;
    const auto test = [&](int i, int j) {
      Vec2<float> foot;
      hits +=
          projectPointOntoSegment2D(foot, mouse, pickProjection(carried(toView, points.data[i]), perspective),
                                    pickProjection(carried(toView, points.data[j]), perspective));
    };
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c + 1 < kSide; ++c) test(r * kSide + c, r * kSide + c + 1);
    for (int c = 0; c < kSide; ++c)
      for (int r = 0; r + 1 < kSide; ++r) test(r * kSide + c, (r + 1) * kSide + c);
  }
  return hits;
}

void BM_InsertPreviewMove(benchmark::State& state) {
  currentScene = new Scene();
  currentScene->mode.value = 0x4;
  Ptr<Quiltex> model = sideBySidePatches(kPatches, kSide);
  for (NurbsPatch* patch : model->patches) patch->addCageVertexRuns();
  mouseViewPosition = {0.5f, 0.5f, 0};
  double previewTotal = 0, plainTotal = 0;
  for (auto _ : state) {
    const double seconds = secondsOf([&] { insertPreviewPass(*model); });
    benchmark::DoNotOptimize(editDragState.previewFound);
    int hits = 0;
    plainTotal += secondsOf([&] { hits = plainSegmentPass(*model); });
    benchmark::DoNotOptimize(hits);
    previewTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["preview_vs_plain"] = previewTotal / plainTotal;
  editDragState = EditDragState();
  mouseViewPosition = {};
  currentScene.release();
}

BENCHMARK(BM_InsertPreviewMove)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
