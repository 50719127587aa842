// One patch-mode fuse of 10,000 vertices onto a bicubic rational patch (five surface evaluations per
// vertex, the pull and the point step) against five direct kernel evaluations (nurbsSurfacePoint) per
// vertex at the same parameters in the same run. The counter "fuse_vs_kernel" is fuse time / kernel
// time: 1.5 or less meets the goal.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/seconds_of.h"
#include "nurbs/bspline.h"
#include "nurbs/fuse_surface.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr int kPoints = 7;
constexpr int kVertices = 10000;

// Fills a 7 x 7 grid row by row, with x and y equal to column and row, and z a wave raised by
// lift. It appends, so the patch must be new. The points, weights and knots are all in place
// before weightPoints and regenerate run.
void makeSurface(NurbsPatch& patch, float lift) {
  patch.uJoinEnds.value = false;
  patch.showAll.value = true;
  patch.order.value = {4, 4};
  patch.dim.value = {kPoints, kPoints};
  for (int r = 0; r < kPoints; ++r)
    for (int c = 0; c < kPoints; ++c) {
      patch.designPoint.value.append({float(c), float(r), lift + 0.6f * std::sin(0.8f * c) * std::cos(0.6f * r)});
      // Weights cycle through 1, 1.2 and 1.4, for example 1.4 at r = 1, c = 2; being unequal, they
      // make the patch truly rational.
      patch.weight.value.append(1.0f + 0.2f * float((r * c) % 3));
    }
  makeCubicBezierSplineKnots(patch.uKnot.value, kPoints);
  makeCubicBezierSplineKnots(patch.vKnot.value, kPoints);
  patch.weightPoints();
  patch.regenerate();
}

void BM_FuseTenThousandVertices(benchmark::State& state) {
  Ptr<NurbsPatch> source = new NurbsPatch(), target = new NurbsPatch();
  makeSurface(*source, 0);
  makeSurface(*target, 0.5f);
  Ptr<FuseSurface> fusion = new FuseSurface();
  fusion->patch.value = target.get();
  fusion->coordChange.value = 0.001f;
  M_<Vec2<float>> base;
  M_<Vec3<float>> vertices;
  M_<float> heights;
  // A 100 x 100 grid of parameters: i = 250 gives u = 0.503 and v = 0.023. The 0.003 offset keeps
  // the samples one coordChange away inside 0 to 1, between 0.002 and 0.994.
  for (int i = 0; i < kVertices; ++i) {
    const float u = float(i % 100) / 100.0f + 0.003f, v = float(i / 100) / 100.0f + 0.003f;
    base.append({u, v});
    vertices.append({6 * u, 6 * v, 0.2f});
    heights.append(float(i % 7) / 14.0f);
  }
  double fuseTotal = 0, kernelTotal = 0;
  float sink = 0;
  for (auto _ : state) {
    // Every pass starts from the same inputs, and these copies stay outside the timed part.
    fusion->baseCoord.value = base;
    fusion->heights = heights;
    M_<Vec3<float>> points = vertices;
    const double seconds = secondsOf([&] {
      fusion->fuseOntoPatch(*source, points);
      benchmark::ClobberMemory();
    });
    fuseTotal += seconds;
    state.SetIterationTime(seconds);
    kernelTotal += secondsOf([&] {
      // Read from the fusion node, so changing coordChange there moves the baseline's samples too.
      const float c = fusion->coordChange.value;
      for (int i = 0; i < kVertices; ++i) {
        const Vec2<float> at = base.data[i];
        // The vertex's own parameters and one step to each side in u and v, which makes 50,000
        // evaluations per pass.
        const Vec2<float> uv[5] = {at, {at.x - c, at.y}, {at.x + c, at.y}, {at.x, at.y - c}, {at.x, at.y + c}};
        for (const Vec2<float>& p : uv) {
          Vec3<float> out{0, 0, 0};
          nurbsSurfacePoint(target->uKnot.value.data, target->vKnot.value.data, kPoints, kPoints, 4, 4,
                            target->point.value.data, target->weight.value.data, p.x, p.y, out);
          // Summing one coordinate gives each evaluation a visible use; without it the optimizer
          // could remove the loop and shrink the kernel time.
          sink += out.x;
        }
      }
      benchmark::DoNotOptimize(sink);
    });
  }
  state.counters["fuse_vs_kernel"] = fuseTotal / kernelTotal;
}

BENCHMARK(BM_FuseTenThousandVertices)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
