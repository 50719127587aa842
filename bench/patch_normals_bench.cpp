// Surface points with normals on a 1002 x 1002 grid of a bicubic rational patch, through the path
// the Stems call (NurbsPatch::evaluateUVListWithNormals), against two baselines timed in the same
// run on the same grid:
//  - differences: the point and two neighbours by full kernel calls, their cross product as the
//    normal (three evaluations per point);
//  - analytic: a plain evaluation of the point and both partial derivatives from basis functions
//    and their derivatives worked out once per grid row and column, the cross product normalised.
// Counters: "vs_differences" = differences time / our time (3 or more meets the goal);
// "vs_analytic" = our time / analytic time (1.3 or less meets the goal), fastest runs compared.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/seconds_of.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/point_math.h"

namespace {

constexpr int kGridSide = 1002;
constexpr int kPoints = 10;  // three cubic segments each way
constexpr int kOrder = 4;
constexpr int kDegree = kOrder - 1;

struct Patch {
  NurbsPatch patch;

  Patch() {
    patch.uJoinEnds.value = false;
    patch.showAll.value = true;
    patch.order.value = {kOrder, kOrder};
    patch.dim.value = {kPoints, kPoints};
    for (int r = 0; r < kPoints; ++r)
      for (int c = 0; c < kPoints; ++c) {
        patch.designPoint.value.append({float(c), float(r), std::sin(0.7f * c) * std::cos(0.5f * r)});
        patch.weight.value.append(1.0f + 0.25f * float((r + c) % 3));
      }
    makeCubicBezierSplineKnots(patch.uKnot.value, kPoints);
    makeCubicBezierSplineKnots(patch.vKnot.value, kPoints);
    patch.weightPoints();
    patch.regenerate();
  }

  const float* knots() const { return patch.uKnot.value.data; }
  float domainEnd() const { return knots()[kPoints]; }
};

void fillGrid(M_<Vec3<float>>& list) {
  list.resize(kGridSide * kGridSide);
  const float step = 1.0f / float(kGridSide - 1);
  int i = 0;
  for (int r = 0; r < kGridSide; ++r)
    for (int c = 0; c < kGridSide; ++c) list[unsigned(i++)] = {c * step, r * step, 0};
}

Vec3<float> unit(const Vec3<float>& a) {
  Vec3<float> n;
  Vec3<float>::normalize(n, a);
  return n;
}

// Three kernel evaluations per point: the point, one step along u and v, one step along v.
void differenceNormals(const Patch& p, std::vector<Vec3<float>>& points, std::vector<Vec3<float>>& normals) {
  const float* U = p.knots();
  const Vec3<float>* P = p.patch.point.value.data;
  const float* w = p.patch.weight.value.data;
  const float end = p.domainEnd(), h = 0.0001f * end;
  const float step = end / float(kGridSide - 1);
  size_t i = 0;
  for (int r = 0; r < kGridSide; ++r)
    for (int c = 0; c < kGridSide; ++c, ++i) {
      const float u = std::fmin(c * step, end - h), v = std::fmin(r * step, end - h);
      Vec3<float> p0, p1, p2;
      nurbsSurfacePoint(U, U, kPoints, kPoints, kOrder, kOrder, P, w, c * step, r * step, p0);
      nurbsSurfacePoint(U, U, kPoints, kPoints, kOrder, kOrder, P, w, u + h, v + h, p1);
      nurbsSurfacePoint(U, U, kPoints, kPoints, kOrder, kOrder, P, w, u, v + h, p2);
      points[i] = p0;
      normals[i] = unit(cross(minus(p1, p0), minus(p2, p0)));
    }
}

// The basis functions and their derivatives at t (The NURBS Book's algorithm A2.3, first derivative).
struct RowBasis {
  int span;
  float N[kOrder], dN[kOrder];
};

RowBasis basisAt(const float* U, float t) {
  RowBasis b;
  b.span = findKnotSpan(kPoints - 1, kDegree, U, t);
  float ndu[kOrder][kOrder], left[kOrder], right[kOrder];
  ndu[0][0] = 1.0f;
  for (int j = 1; j <= kDegree; ++j) {
    left[j] = t - U[b.span + 1 - j];
    right[j] = U[b.span + j] - t;
    float saved = 0.0f;
    for (int r = 0; r < j; ++r) {
      ndu[j][r] = right[r + 1] + left[j - r];
      const float temp = ndu[r][j - 1] / ndu[j][r];
      ndu[r][j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j][j] = saved;
  }
  for (int j = 0; j <= kDegree; ++j) b.N[j] = ndu[j][kDegree];
  for (int r = 0; r <= kDegree; ++r) {
    float d = 0.0f;
    if (r >= 1) d += ndu[r - 1][kDegree - 1] / ndu[kDegree][r - 1];
    if (r <= kDegree - 1) d -= ndu[r][kDegree - 1] / ndu[kDegree][r];
    b.dN[r] = kDegree * d;
  }
  return b;
}

void analyticNormals(const Patch& p, std::vector<Vec3<float>>& points, std::vector<Vec3<float>>& normals) {
  const float* U = p.knots();
  const Vec3<float>* P = p.patch.point.value.data;
  const float* w = p.patch.weight.value.data;
  const float step = p.domainEnd() / float(kGridSide - 1);
  std::vector<RowBasis> bases(kGridSide);
  for (int i = 0; i < kGridSide; ++i) bases[size_t(i)] = basisAt(U, i * step);
  size_t i = 0;
  for (int r = 0; r < kGridSide; ++r) {
    const RowBasis& bv = bases[size_t(r)];
    for (int c = 0; c < kGridSide; ++c, ++i) {
      const RowBasis& bu = bases[size_t(c)];
      float s[4] = {}, su[4] = {}, sv[4] = {};
      for (int l = 0; l <= kDegree; ++l)
        for (int k = 0; k <= kDegree; ++k) {
          const int idx = (bv.span - kDegree + l) * kPoints + bu.span - kDegree + k;
          const float h[4] = {P[idx].x, P[idx].y, P[idx].z, w[idx]};
          const float b = bv.N[l] * bu.N[k], bdu = bv.N[l] * bu.dN[k], bdv = bv.dN[l] * bu.N[k];
          for (int j = 0; j < 4; ++j) {
            s[j] += b * h[j];
            su[j] += bdu * h[j];
            sv[j] += bdv * h[j];
          }
        }
      const Vec3<float> point{s[0] / s[3], s[1] / s[3], s[2] / s[3]};
      const Vec3<float> du{su[0] - su[3] * point.x, su[1] - su[3] * point.y, su[2] - su[3] * point.z};
      const Vec3<float> dv{sv[0] - sv[3] * point.x, sv[1] - sv[3] * point.y, sv[2] - sv[3] * point.z};
      points[i] = point;
      normals[i] = unit(cross(du, dv));
    }
  }
}

// Each way is timed once per iteration; the counters compare the fastest run of each, which a
// busy machine disturbs least.
void BM_PatchPointsWithNormals(benchmark::State& state) {
  Patch patch;
  M_<Vec3<float>> grid, points, normals;
  fillGrid(grid);
  std::vector<Vec3<float>> basePoints(grid.count), baseNormals(grid.count);
  double ours = 1e9, differences = 1e9, analytic = 1e9;
  for (auto _ : state) {
    points = grid;
    const double seconds = secondsOf([&] { patch.patch.evaluateUVListWithNormals(points, normals, 0); });
    benchmark::DoNotOptimize(normals.data);
    differences =
        std::min(differences, secondsOf([&] { differenceNormals(patch, basePoints, baseNormals); }));
    benchmark::DoNotOptimize(baseNormals.data());
    analytic = std::min(analytic, secondsOf([&] { analyticNormals(patch, basePoints, baseNormals); }));
    benchmark::DoNotOptimize(baseNormals.data());
    ours = std::min(ours, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["vs_differences"] = differences / ours;
  state.counters["vs_analytic"] = ours / analytic;
  state.SetItemsProcessed(state.iterations() * grid.count);
}

BENCHMARK(BM_PatchPointsWithNormals)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
