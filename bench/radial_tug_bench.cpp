// One radial-tug step over a part of a million vertices (the self-mirrored soft move, every vertex
// tested against the radius), against a plain loop moving the same points by the same raised-cosine
// falloff in the same run. The counter "effect_vs_baseline" is tug time / loop time: 1.5 or less
// meets the goal.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "bench/effect_ratio.h"
#include "view/part_mirror.h"

namespace {

constexpr int kPoints = 1 << 20;

void BM_RadialTugStep(benchmark::State& state) {
  const M_<Vec3<float>> start = spreadPoints(kPoints, -1, 2);
  const Vec3<float> grab{0.25f, 0, 0}, mirroredGrab{-0.25f, 0, 0}, d{0.1f, 0.2f, 0},
      mirroredD{-0.1f, 0.2f, 0};
  const float r = 0.8f;
  timeEffectAgainstBaseline(
      state, start,
      [&](M_<Vec3<float>>& points) { softMoveMirrored(grab, mirroredGrab, d, mirroredD, r, 1, points); },
      [&](M_<Vec3<float>>& points) {
        for (int i = 0; i < points.count; ++i) {
          Vec3<float>& p = points.data[i];
          const bool negative = p.x < 0;
          const Vec3<float>& c = negative ? mirroredGrab : grab;
          const Vec3<float>& m = negative ? mirroredD : d;
          const float dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
          const float at = std::sqrt(dx * dx + dy * dy + dz * dz);
          if (!(at < r)) continue;
          const float w = (1 + std::cos(std::numbers::pi_v<float> * at / r)) / 2;
          p = {p.x + m.x * w, p.y + m.y * w, p.z + m.z * w};
        }
      });
}

}  // namespace

BENCHMARK(BM_RadialTugStep)->UseManualTime()->Unit(benchmark::kMillisecond);
