// BezierScale over a million points with a four-segment cubic profile, per point, against one matrix
// transform of the same points in the same run. The counter "effect_vs_baseline" is effect time /
// baseline time: 8 or less meets the goal.

#include <benchmark/benchmark.h>

#include "bench/seconds_of.h"
#include "effects/bezier_effects.h"

namespace {

constexpr int kPoints = 1 << 20;

// Points spread over x, z in [-1, 1] and y over the profile's heights and somewhat beyond.
M_<Vec3<float>> spreadPoints() {
  M_<Vec3<float>> points;
  points.resize(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const float a = float(i % 1021) / 1021, b = float(i % 997) / 997, c = float(i % 1013) / 1013;
    points.data[i] = {2 * a - 1, -0.2f + 2.4f * b, 2 * c - 1};
  }
  return points;
}

Ptr<BezierScale> profiledScale() {
  Ptr<BezierScale> scale = new BezierScale;
  M_<Vec2<float>> points;
  for (int i = 0; i <= 12; ++i) points.append({0.5f + 0.2f * float(i % 3), float(i) / 6});
  scale->nopfs.value = {4, 4, 4, 4};
  scale->location.set({0, 0, 0});
  scale->orientation.set({0, 1, 0, 0.3f});
  scale->point.set(points);
  scale->bNegX.value = scale->bPosX.value = scale->bNegZ.value = scale->bPosZ.value = true;
  return scale;
}

void BM_BezierScale(benchmark::State& state) {
  const Ptr<BezierScale> scale = profiledScale();
  const M_<Vec3<float>> start = spreadPoints();
  Matrix m;
  m.setRotation(0, 1, 0, 0.3f);
  M_<Vec3<float>> points;
  double effectTotal = 0, baselineTotal = 0;
  for (auto _ : state) {
    points = start;
    const double seconds = secondsOf([&] { scale->apply(points, 0); });
    benchmark::DoNotOptimize(points.data);
    points = start;
    baselineTotal += secondsOf([&] { Matrix::transformPoints(m, points); });
    benchmark::DoNotOptimize(points.data);
    benchmark::ClobberMemory();
    effectTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["effect_vs_baseline"] = effectTotal / baselineTotal;
  state.counters["ns_per_point"] = 1e9 * effectTotal / double(state.iterations()) / kPoints;
}

BENCHMARK(BM_BezierScale)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
