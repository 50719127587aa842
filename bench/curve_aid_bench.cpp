// The planar NURBS curve aid on a curve of 100 control points, against computing its 1,000 curve
// points with the NURBS kernel in a plain loop in the same run. The counter "aid_vs_kernel" is aid
// time / kernel time: 1.3 or less meets the goal.

#include <benchmark/benchmark.h>

#include <vector>

#include "aids/curve_aids.h"
#include "bench/aid_pieces.h"
#include "bench/seconds_of.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "render/gizmo_scene.h"

namespace {

constexpr int kPoints = 100, kSamples = 1000, kDegree = 2;

struct BenchCurve {
  M_<Vec2<float>> points;
  M_<float> weights, knots;
};

BenchCurve wavyCurve() {
  BenchCurve c;
  for (int i = 0; i < kPoints; ++i) {
    c.points.append({float(i) / kPoints, float(i % 7) / 7});
    c.weights.append(1);
  }
  makeIntegerClampedKnots(kPoints, c.knots);
  return c;
}

// The kernel alone: the 1,000 samples the aid takes, into a plain array.
void kernelSamples(const BenchCurve& c, float u0, float u1, std::vector<Vec2<float>>& out) {
  out.resize(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    const float u = u0 + (float(i) / float(kSamples + 1)) * (u1 - u0);
    out[size_t(i)] = nurbsCurvePoint2(kPoints - 1, kDegree, c.knots.data, c.points.data, c.weights.data, u);
  }
}

void BM_NurbsCurveAid(benchmark::State& state) {
  currentScene = new Scene();
  makeAidPieces();
  const BenchCurve c = wavyCurve();
  const float u0 = c.knots[unsigned(kDegree)], u1 = c.knots[unsigned(c.knots.count - kDegree)];
  std::vector<Vec2<float>> plain;
  double aidTotal = 0, kernelTotal = 0;
  for (auto _ : state) {
    const double seconds = secondsOf(
        [&] { showNurbsCurveAid(c.points, c.points, c.weights, c.knots, 50, u0, u1, kDegree, 1, Matrix{}); });
    kernelTotal += secondsOf([&] { kernelSamples(c, u0, u1, plain); });
    benchmark::DoNotOptimize(plain.data());
    benchmark::ClobberMemory();
    aidTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["aid_vs_kernel"] = aidTotal / kernelTotal;
  dropAidPieces();
  currentScene.release();
}

BENCHMARK(BM_NurbsCurveAid)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
