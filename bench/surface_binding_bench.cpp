// Binding 100 control points to the nearest surface point of a curved patch (bindNearest) against
// the very same surface evaluations made directly (evaluatePatchPoint) in the same run. The
// evaluations are recorded once by running the same walk with a recording distance. The counter
// "bind_vs_direct" is binding time / direct time: 1.2 or less meets the goal.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/seconds_of.h"
#include "modelling/surface_binding.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr int kNet = 7;
constexpr int kBound = 100;

struct Surfaces {
  NurbsPatch surface;
  NurbsPatch points;

  Surfaces() {
    surface.uJoinEnds.value = false;
    surface.order.value = {3, 3};
    surface.dim.value = {kNet, kNet};
    for (int r = 0; r < kNet; ++r)
      for (int c = 0; c < kNet; ++c) {
        surface.designPoint.value.append(
            {float(c), float(r), 0.6f * std::sin(0.8f * c) * std::cos(0.6f * r)});
        surface.weight.value.append(1);
      }
    makeQuadraticBezierSplineKnots(surface.uKnot.value, kNet);
    makeQuadraticBezierSplineKnots(surface.vKnot.value, kNet);
    surface.weightPoints();
    surface.regenerate();
    for (int i = 0; i < kBound; ++i) {
      const float a = float(i % 10) / 10, b = float(i / 10) / 10;
      points.designPoint.value.append({0.3f + 5.5f * a, 0.2f + 5.6f * b, 0.5f * std::sin(3.0f * a + b)});
    }
  }
};

void BM_BindNearest(benchmark::State& state) {
  Surfaces s;
  PatchEvalContext context;
  capturePatchEvalContext(s.surface, context);
  M_<Vec2<float>> evaluated;
  for (int i = 0; i < kBound; ++i) {
    const Vec3<float> p = s.points.designPoint.value[unsigned(i)];
    searchSurfaceUV(
        [&](float u, float v) {
          evaluated.append({u, v});
          return surfaceDistance(context, p, u, v);
        },
        true);
  }
  M_<SurfaceBinding> bindings;
  double bindTotal = 0, directTotal = 0;
  for (auto _ : state) {
    bindings.resize(0);
    const double seconds = secondsOf([&] {
      for (int i = 0; i < kBound; ++i) bindNearest(s.surface, s.points, i, bindings);
    });
    benchmark::DoNotOptimize(bindings.data);
    Vec3<float> sum{0, 0, 0};
    directTotal += secondsOf([&] {
      PatchEvalContext direct;
      capturePatchEvalContext(s.surface, direct);
      for (const Vec2<float>& uv : evaluated) {
        Vec3<float> out;
        evaluatePatchPoint(direct, uv.x, uv.y, out);
        sum.x += out.x;
      }
    });
    benchmark::DoNotOptimize(sum);
    bindTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["bind_vs_direct"] = bindTotal / directTotal;
  state.counters["evaluations"] = double(evaluated.count);
}

BENCHMARK(BM_BindNearest)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
