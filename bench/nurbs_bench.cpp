// Tessellation of a bicubic rational patch into a grid of a million surface points, with the
// evaluation kernel and, as the baseline in the same run, a straightforward de Boor evaluation
// (the triangular scheme on homogeneous points, rows first, then once across them).
// The counter "kernel_speedup" is baseline time / kernel time: 1 or more meets the goal.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/point_math.h"

namespace {

constexpr int kGridSide = 1000;  // 1000 x 1000 samples
constexpr int kPoints = 10;      // control points per row and per column
constexpr int kOrder = 4;

struct BicubicPatch {
  M_<float> knots;
  std::vector<Vec3<float>> weighted;
  std::vector<float> weights;

  BicubicPatch() {
    makeCubicBezierSplineKnots(knots, kPoints);  // 10 points: three full cubic segments
    for (int r = 0; r < kPoints; ++r)
      for (int c = 0; c < kPoints; ++c) {
        const float w = 1.0f + 0.25f * static_cast<float>((r + c) % 3);
        const Vec3<float> design{static_cast<float>(c), static_cast<float>(r),
                                 std::sin(0.7f * c) * std::cos(0.5f * r)};
        weighted.push_back(scaled(design, w));
        weights.push_back(w);
      }
  }
};

struct Homogeneous {
  float x, y, z, w;
};

Homogeneous lerp(const Homogeneous& a, const Homogeneous& b, float t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w)};
}

// de Boor's algorithm on p + 1 homogeneous points of span k.
Homogeneous deBoor(int k, float u, int p, const float* U, Homogeneous* d) {
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const int i = j + k - p;
      const float alpha = (u - U[i]) / (U[i + 1 + p - r] - U[i]);
      d[j] = lerp(d[j - 1], d[j], alpha);
    }
  return d[p];
}

Vec3<float> deBoorSurfacePoint(const BicubicPatch& patch, float u, float v) {
  const float* U = patch.knots.data;
  const int p = kOrder - 1;
  const int spanU = findKnotSpan(kPoints - 1, p, U, u);
  const int spanV = findKnotSpan(kPoints - 1, p, U, v);
  Homogeneous column[kOrder];
  for (int l = 0; l <= p; ++l) {
    Homogeneous row[kOrder];
    for (int k = 0; k <= p; ++k) {
      const int idx = (spanV - p + l) * kPoints + spanU - p + k;
      const Vec3<float>& P = patch.weighted[idx];
      row[k] = {P.x, P.y, P.z, patch.weights[idx]};
    }
    column[l] = deBoor(spanU, u, p, U, row);
  }
  const Homogeneous h = deBoor(spanV, v, p, U, column);
  return Vec3<float>{h.x / h.w, h.y / h.w, h.z / h.w};
}

template <class Evaluate>
double tessellateSeconds(Evaluate evaluate, std::vector<Vec3<float>>& out) {
  const auto start = std::chrono::steady_clock::now();
  const float step = 1.0f / static_cast<float>(kGridSide - 1);
  Vec3<float>* target = out.data();
  for (int r = 0; r < kGridSide; ++r)
    for (int c = 0; c < kGridSide; ++c) *target++ = evaluate(c * step, r * step);
  benchmark::DoNotOptimize(out.data());
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TessellateBicubicPatch(benchmark::State& state) {
  const BicubicPatch patch;
  std::vector<Vec3<float>> kernelPoints(kGridSide * kGridSide), baselinePoints(kGridSide * kGridSide);
  const auto kernel = [&](float u, float v) {
    Vec3<float> point;
    nurbsSurfacePoint(patch.knots.data, patch.knots.data, kPoints, kPoints, kOrder, kOrder,
                      patch.weighted.data(), patch.weights.data(), u, v, point);
    return point;
  };
  const auto baseline = [&](float u, float v) { return deBoorSurfacePoint(patch, u, v); };
  double kernelTotal = 0.0, baselineTotal = 0.0;
  for (auto _ : state) {
    const double kernelTime = tessellateSeconds(kernel, kernelPoints);
    baselineTotal += tessellateSeconds(baseline, baselinePoints);
    kernelTotal += kernelTime;
    state.SetIterationTime(kernelTime);
  }
  state.counters["kernel_speedup"] = baselineTotal / kernelTotal;
  state.SetItemsProcessed(state.iterations() * kGridSide * kGridSide);
}

BENCHMARK(BM_TessellateBicubicPatch)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
