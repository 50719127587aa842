// Handle drags and curve aids timed against the work they cannot avoid, in the same run:
// - a NURBS lathe's profile point dragged once per frame (the drag, the lathe's regeneration and its
//   aid) against regenerating the lathe alone; the counter "drag_vs_regenerate" should stay at 1.5
//   or less;
// - the curve aid of a 100-point NURBS curve, shown in a plane that moves each time so that it samples
//   the whole curve, against computing its 1,000 curve points with the kernel in a plain loop; the
//   counter "aid_vs_kernel" should stay at 1.3 or less.

#include <benchmark/benchmark.h>

#include <vector>

#include "aids/curve_aids.h"
#include "aids/visual_aids.h"
#include "app/node_classes.h"
#include "bench/aid_gizmo.h"
#include "bench/seconds_of.h"
#include "builds/nurbs_lathe.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"

namespace {

void BM_NurbsLatheProfileDrag(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  installVisualAids();
  currentScene = new Scene();
  makeAidGizmo();
  Ptr<Quiltex> model = new Quiltex();
  Ptr<Part> part = new Part();
  model->skeleton.value.append(part.get());
  Ptr<NurbsLathe> lathe = new NurbsLathe();
  model->build.value.append(lathe.get());
  lathe->part.set(part.get());
  (*lathe->fieldInts())[0] = 3;
  double dragTotal = 0, regenerateTotal = 0;
  int frame = 0;
  for (auto _ : state) {
    const float x = 0.3f + 0.001f * float(frame++ % 100);
    const double seconds = secondsOf([&] { lathe->dragHandle(x, 0.5f, 0); });
    benchmark::DoNotOptimize(lathe->patch().point.value.data);
    regenerateTotal += secondsOf([&] { lathe->update(); });
    benchmark::DoNotOptimize(lathe->patch().point.value.data);
    benchmark::ClobberMemory();
    dragTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["drag_vs_regenerate"] = dragTotal / regenerateTotal;
  dropAidGizmo();
  currentScene.release();
}

BENCHMARK(BM_NurbsLatheProfileDrag)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_NurbsCurveAid(benchmark::State& state) {
  currentScene = new Scene();
  makeAidGizmo();
  constexpr int kPoints = 100, kSamples = 1000;
  M_<Vec2<float>> points;
  M_<float> weights;
  for (int i = 0; i < kPoints; ++i) {
    points.append({float(i), float((i * 37) % 11)});
    weights.append(1);
  }
  M_<float> knots;
  makeIntegerClampedKnots(kPoints, knots);
  const float u0 = knots[2u], u1 = knots[unsigned(knots.count - 2)];
  std::vector<Vec2<float>> plain(kSamples);
  double aidTotal = 0, kernelTotal = 0;
  int frame = 0;
  for (auto _ : state) {
    // The curve's plane moves every time, so each showing samples the whole curve anew.
    Matrix place;
    place.setTranslation(0, 0, float(frame++ % 2));
    const double seconds =
        secondsOf([&] { showNurbsCurveAid(points, points, weights, knots, 0, u0, u1, 2, 1, place); });
    kernelTotal += secondsOf([&] {
      for (int i = 0; i < kSamples; ++i) {
        const float u = u0 + (float(i) / float(kSamples + 1)) * (u1 - u0);
        plain[size_t(i)] = nurbsCurvePoint2(kPoints - 1, 2, knots.data, points.data, weights.data, u);
      }
    });
    benchmark::DoNotOptimize(plain.data());
    benchmark::ClobberMemory();
    aidTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["aid_vs_kernel"] = aidTotal / kernelTotal;
  dropAidGizmo();
  currentScene.release();
}

BENCHMARK(BM_NurbsCurveAid)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
