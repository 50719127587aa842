// Nearest-(u, v) searches on a bicubic rational patch (findNearestPatchUV) against the very same
// surface evaluations made by direct kernel calls (nurbsSurfacePoint) in the same run. The
// evaluations of each search are recorded once by a replica of the search that calls the kernel;
// the replica must end where the search ends, so both make the same evaluations. The counter
// "search_vs_kernel" is search time / kernel time per evaluation: 1.2 or less meets the goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/seconds_of.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_evaluation.h"

namespace {

constexpr int kPoints = 7;  // a 7 x 7 net: two cubic segments each way
constexpr int kSearches = 2000;

struct Patch {
  NurbsPatch patch;

  Patch() {
    patch.uJoinEnds.value = false;
    patch.showAll.value = true;
    patch.order.value = {4, 4};
    patch.dim.value = {kPoints, kPoints};
    for (int r = 0; r < kPoints; ++r)
      for (int c = 0; c < kPoints; ++c) {
        patch.designPoint.value.append({float(c), float(r), 0.6f * std::sin(0.8f * c) * std::cos(0.6f * r)});
        patch.weight.value.append(1.0f + 0.2f * float((r * c) % 3));
      }
    makeCubicBezierSplineKnots(patch.uKnot.value, kPoints);
    makeCubicBezierSplineKnots(patch.vKnot.value, kPoints);
    patch.weightPoints();
    patch.regenerate();
  }

  // The kernel's point at normalised (u, v), held to the parameter range as the search holds it.
  bool kernelPoint(float u, float v, Vec3<float>& out) const {
    u = std::clamp(u, 0.0f, 1.0f);
    v = std::clamp(v, 0.0f, 1.0f);
    return nurbsSurfacePoint(patch.uKnot.value.data, patch.vKnot.value.data, kPoints, kPoints, 4, 4,
                             patch.point.value.data, patch.weight.value.data, u, v, out);
  }
};

// The search with every evaluation handed to evaluate(u, v) -> distance.
template <class Evaluate>
Vec2<float> compassSearch(Vec2<float> c, Evaluate evaluate) {
  float step = 0.001f;
  for (int n = 0; n < 200; ++n) {
    const Vec2<float> candidates[4] = {
        {c.x - step, c.y}, {c.x + step, c.y}, {c.x, c.y - step}, {c.x, c.y + step}};
    const float here = evaluate(c);
    int best = 0;
    float bestDistance = evaluate(candidates[0]);
    for (int k = 1; k < 4; ++k) {
      const float d = evaluate(candidates[k]);
      if (d < bestDistance) {
        bestDistance = d;
        best = k;
      }
    }
    if (bestDistance < here) {
      c = candidates[best];
      step *= 2;
      continue;
    }
    step *= 0.5f;
    if (step == 0) break;
  }
  return {std::clamp(c.x, 0.0f, 1.0f), std::clamp(c.y, 0.0f, 1.0f)};
}

struct Search {
  Vec3<float> target;
  Vec2<float> start;
};

void BM_NearestUVSearch(benchmark::State& state) {
  Patch surface;
  std::vector<Search> searches;
  for (int i = 0; i < kSearches; ++i) {
    const float u = float((i * 37) % 101) / 100, v = float((i * 53) % 103) / 102;
    Vec3<float> target = surface.patch.pointAtUV(u, v);
    target.z += 0.05f * float(i % 7);
    searches.push_back({target, {std::min(1.0f, u + 0.07f), std::max(0.0f, v - 0.05f)}});
  }
  // The evaluations each search makes, recorded by the replica.
  std::vector<Vec2<float>> evaluations;
  for (const Search& s : searches) {
    const Vec2<float> end = compassSearch(s.start, [&](Vec2<float> p) {
      evaluations.push_back(p);
      Vec3<float> out{0, 0, 0};
      surface.kernelPoint(p.x, p.y, out);
      const float dx = out.x - s.target.x, dy = out.y - s.target.y, dz = out.z - s.target.z;
      return std::sqrt(dx * dx + dy * dy + dz * dz);
    });
    float u = s.start.x, v = s.start.y;
    findNearestPatchUV(surface.patch, s.target, u, v, false, false);
    if (std::fabs(u - end.x) > 1e-6f || std::fabs(v - end.y) > 1e-6f) {
      state.SkipWithError("the replica of the search ends elsewhere than the search");
      return;
    }
  }

  double searchTotal = 0, kernelTotal = 0;
  std::vector<Vec3<float>> points(evaluations.size());
  for (auto _ : state) {
    const double seconds = secondsOf([&] {
      for (const Search& s : searches) {
        float u = s.start.x, v = s.start.y;
        findNearestPatchUV(surface.patch, s.target, u, v, false, false);
        benchmark::DoNotOptimize(u);
        benchmark::DoNotOptimize(v);
      }
    });
    kernelTotal += secondsOf([&] {
      for (size_t k = 0; k < evaluations.size(); ++k)
        surface.kernelPoint(evaluations[k].x, evaluations[k].y, points[k]);
      benchmark::DoNotOptimize(points.data());
      benchmark::ClobberMemory();
    });
    searchTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["search_vs_kernel"] = searchTotal / kernelTotal;
  state.counters["ns_per_evaluation"] =
      1e9 * searchTotal / double(state.iterations()) / double(evaluations.size());
  state.counters["evaluations"] = double(evaluations.size());
}

BENCHMARK(BM_NearestUVSearch)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
