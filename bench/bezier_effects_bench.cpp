// BezierScale over a million points with a four-segment cubic profile, per point, against one matrix
// transform of the same points in the same run. The counter "effect_vs_baseline" is effect time /
// baseline time: 8 or less meets the goal.

#include <benchmark/benchmark.h>

#include "bench/effect_ratio.h"
#include "effects/bezier_effects.h"

namespace {

constexpr int kPoints = 1 << 20;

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
  Matrix m;
  m.setRotation(0, 1, 0, 0.3f);
  // Points over the profile's heights and somewhat beyond.
  timeEffectAgainstBaseline(
      state, spreadPoints(kPoints, -0.2f, 2.4f), [&](M_<Vec3<float>>& points) { scale->apply(points, 0); },
      [&](M_<Vec3<float>>& points) { Matrix::transformPoints(m, points); });
}

BENCHMARK(BM_BezierScale)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
