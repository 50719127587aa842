#include "nurbs/bspline.h"

#include <cmath>

namespace {

constexpr int kScratchSize = kMaxNurbsDegree + 1;

bool isSupportedDegree(int p) {
  return p >= 0 && p <= kMaxNurbsDegree;
}

// The basis functions without the degree test; callers have checked it. Kept inline so the
// surface evaluator's two calls compile into its own loop.
inline void fillBasis(int i, float u, int p, const float* U, float* N) {
  float left[kScratchSize];
  float right[kScratchSize];
  N[0] = 1.0f;
  for (int j = 1; j <= p; ++j) {
    left[j] = u - U[i + 1 - j];
    right[j] = U[i + j] - u;
    float saved = 0.0f;
    for (int r = 0; r < j; ++r) {
      const float temp = N[r] / (right[r + 1] + left[j - r]);
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
}

Vec3<float> notFinite3() {
  const float nan = std::nanf("");
  return Vec3<float>{nan, nan, nan};
}

Vec2<float> notFinite2() {
  const float nan = std::nanf("");
  return Vec2<float>{nan, nan};
}

}  // namespace

int findKnotSpan(int n, int p, const float* U, float u) {
  if (u >= U[n + 1]) return n;
  // Below the range the binary search would never settle; the first valid span is the answer.
  if (u < U[p]) return p;
  int low = p;
  int high = n + 1;
  int mid = (low + high) / 2;
  while (u < U[mid] || u >= U[mid + 1]) {
    if (u < U[mid])
      high = mid;
    else
      low = mid;
    mid = (low + high) / 2;
  }
  return mid;
}

bool basisFunctions(int i, float u, int p, const float* U, float* N) {
  if (!isSupportedDegree(p)) return false;
  fillBasis(i, u, p, U, N);
  return true;
}

Vec3<float> nurbsCurvePoint3(int n, int p, const float* U, const Vec3<float>* P, const float* w, float u) {
  if (!isSupportedDegree(p)) return notFinite3();
  const int span = findKnotSpan(n, p, U, u);
  float N[kScratchSize];
  fillBasis(span, u, p, U, N);
  float sx = 0.0f, sy = 0.0f, sz = 0.0f, weightSum = 0.0f;
  for (int k = 0; k <= p; ++k) {
    const int idx = span - p + k;
    sx += N[k] * P[idx].x;
    sy += N[k] * P[idx].y;
    sz += N[k] * P[idx].z;
    weightSum += N[k] * w[idx];
  }
  const float inverse = 1.0f / weightSum;
  return Vec3<float>{sx * inverse, sy * inverse, sz * inverse};
}

Vec2<float> nurbsCurvePoint2(int n, int p, const float* U, const Vec2<float>* P, const float* w, float u) {
  // Two points are a straight blend; note that u weighs the first point.
  if (n == 1) return Vec2<float>{u * P[0].x + (1.0f - u) * P[1].x, u * P[0].y + (1.0f - u) * P[1].y};
  if (!isSupportedDegree(p)) return notFinite2();
  const int span = findKnotSpan(n, p, U, u);
  float N[kScratchSize];
  fillBasis(span, u, p, U, N);
  float sx = 0.0f, sy = 0.0f, weightSum = 0.0f;
  for (int k = 0; k <= p; ++k) {
    const int idx = span - p + k;
    sx += N[k] * P[idx].x;
    sy += N[k] * P[idx].y;
    weightSum += N[k] * w[idx];
  }
  const float inverse = 1.0f / weightSum;
  return Vec2<float>{sx * inverse, sy * inverse};
}

Vec2<float> nurbsCurvePoint2Harmonic(int n, int p, const float* U, const Vec2<float>* P, const float* w,
                                     float u, float s) {
  if (n == 2) return Vec2<float>{s * P[0].x + (1.0f - s) * P[1].x, s * P[0].y + (1.0f - s) * P[1].y};
  return nurbsCurvePoint2(n, p, U, P, w, u);
}

bool knotBasisAt(int n, int p, const float* U, float u, KnotBasis& basis) {
  if (!isSupportedDegree(p)) return false;
  basis.span = findKnotSpan(n, p, U, u);
  fillBasis(basis.span, u, p, U, basis.N);
  return true;
}

Vec3<float> surfacePointFromBasis(const KnotBasis& bu, int p, const KnotBasis& bv, int q, int dimU,
                                  const Vec3<float>* P, const float* w) {
  float sx = 0.0f, sy = 0.0f, sz = 0.0f, weightSum = 0.0f;
  const int firstColumn = bu.span - p;
  for (int l = 0; l <= q; ++l) {
    const int rowStart = (bv.span - q + l) * dimU + firstColumn;
    const Vec3<float>* row = P + rowStart;
    for (int k = 0; k <= p; ++k) {
      const float b = bv.N[l] * bu.N[k];
      sx += b * row[k].x;
      sy += b * row[k].y;
      sz += b * row[k].z;
      if (w) weightSum += b * w[rowStart + k];
    }
  }
  if (w) {
    const float inverse = 1.0f / weightSum;
    sx *= inverse;
    sy *= inverse;
    sz *= inverse;
  }
  return Vec3<float>{sx, sy, sz};
}

bool nurbsSurfacePoint(const float* U, const float* V, int dimU, int dimV, int orderU, int orderV,
                       const Vec3<float>* P, const float* w, float u, float v, Vec3<float>& result) {
  const int p = orderU - 1;
  const int q = orderV - 1;
  if (!isSupportedDegree(p) || !isSupportedDegree(q)) return false;
  if (u < U[p] || u > U[dimU] || v < V[q] || v > V[dimV]) return false;
  KnotBasis bu, bv;
  knotBasisAt(dimU - 1, p, U, u, bu);
  knotBasisAt(dimV - 1, q, V, v, bv);
  result = surfacePointFromBasis(bu, p, bv, q, dimU, P, w);
  return true;
}

bool isFinitePoint(const Vec3<float>& point) {
  return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

bool isFinitePoint(const Vec2<float>& point) {
  return std::isfinite(point.x) && std::isfinite(point.y);
}
