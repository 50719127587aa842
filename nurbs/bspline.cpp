#include "nurbs/bspline.h"

#include <cmath>
#include <cstring>

#include "nurbs/float_lanes.h"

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

// fillBasis, keeping the degree p - 1 functions of its last round to take the derivatives from:
// N'[r] = p * (M[r-1] / (U[i+r] - U[i+r-p]) - M[r] / (U[i+r+1] - U[i+r+1-p])) with M the degree
// p - 1 functions on span i, a term with an empty knot interval being 0.
inline void fillBasisWithDerivative(int i, float u, int p, const float* U, float* N, float* dN) {
  if (p == 0) {
    N[0] = 1.0f;
    dN[0] = 0.0f;
    return;
  }
  fillBasis(i, u, p - 1, U, N);
  float lower[kScratchSize];
  for (int r = 0; r < p; ++r) lower[r] = N[r];
  // The last round of fillBasis, as it is written there, so that N comes out the same.
  float left[kScratchSize];
  float right[kScratchSize];
  for (int j = 1; j <= p; ++j) {
    left[j] = u - U[i + 1 - j];
    right[j] = U[i + j] - u;
  }
  float saved = 0.0f;
  for (int r = 0; r < p; ++r) {
    const float temp = N[r] / (right[r + 1] + left[p - r]);
    N[r] = saved + right[r + 1] * temp;
    saved = left[p - r] * temp;
  }
  N[p] = saved;
  const float degree = static_cast<float>(p);
  for (int r = 0; r <= p; ++r) {
    float d = 0.0f;
    if (r >= 1) {
      const float span = U[i + r] - U[i + r - p];
      if (span != 0.0f) d += lower[r - 1] / span;
    }
    if (r < p) {
      const float span = U[i + r + 1] - U[i + r + 1 - p];
      if (span != 0.0f) d -= lower[r] / span;
    }
    dN[r] = degree * d;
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

bool knotBasisWithDerivativeAt(int n, int p, const float* U, float u, KnotBasisWithDerivative& basis) {
  if (!isSupportedDegree(p)) return false;
  basis.span = findKnotSpan(n, p, U, u);
  fillBasisWithDerivative(basis.span, u, p, U, basis.N, basis.dN);
  return true;
}

namespace {

// A homogeneous point's x, y, z and w as four lanes: sums taken this way round as the scalar sums do.

Lanes lanesOf(const HomogeneousPoint& h) {
  Lanes lanes;
  std::memcpy(&lanes, &h, sizeof lanes);
  return lanes;
}

// The first four of a basis' functions.
Lanes lanesOf(const float (&functions)[kScratchSize]) {
  Lanes lanes;
  std::memcpy(&lanes, functions, sizeof lanes);
  return lanes;
}

// The sums of the point and both tangents over the (p + 1) x (q + 1) points. P and Q are the
// degrees when known at compile time (the loops then unroll), -1 to take p and q as given. The
// point's terms are surfacePointFromBasis's, in its order.
template <int P, int Q>
SurfacePointAndTangents tangentSums(const KnotBasisWithDerivative& bu, int p,
                                    const KnotBasisWithDerivative& bv, int q, int dimU,
                                    const HomogeneousPoint* points) {
  if constexpr (P >= 0) p = P;
  if constexpr (Q >= 0) q = Q;
  Lanes s = {0, 0, 0, 0}, su = s, sv = s;
  const int firstColumn = bu.span - p;
  for (int l = 0; l <= q; ++l) {
    const HomogeneousPoint* row = points + (bv.span - q + l) * dimU + firstColumn;
    if constexpr (P == 3) {
      // The four columns' products with the row's functions, taken four at a time.
      const Lanes n = lanesOf(bu.N), dn = lanesOf(bu.dN);
      const Lanes b = bv.N[l] * n, bdu = bv.N[l] * dn, bdv = bv.dN[l] * n;
      for (int k = 0; k <= 3; ++k) {
        const Lanes h = lanesOf(row[k]);
        s += b[k] * h;
        su += bdu[k] * h;
        sv += bdv[k] * h;
      }
    } else {
      for (int k = 0; k <= p; ++k) {
        const Lanes h = lanesOf(row[k]);
        s += (bv.N[l] * bu.N[k]) * h;
        su += (bv.N[l] * bu.dN[k]) * h;
        sv += (bv.dN[l] * bu.N[k]) * h;
      }
    }
  }
  const float inverse = 1.0f / s[3];
  SurfacePointAndTangents result;
  result.point = {s[0] * inverse, s[1] * inverse, s[2] * inverse};
  const Vec3<float>& S = result.point;
  // The quotient rule: S' = (A' - w' S) / w.
  result.du = {(su[0] - su[3] * S.x) * inverse, (su[1] - su[3] * S.y) * inverse,
               (su[2] - su[3] * S.z) * inverse};
  result.dv = {(sv[0] - sv[3] * S.x) * inverse, (sv[1] - sv[3] * S.y) * inverse,
               (sv[2] - sv[3] * S.z) * inverse};
  return result;
}

}  // namespace

SurfacePointAndTangents surfacePointAndTangentsFromBasis(const KnotBasisWithDerivative& bu, int p,
                                                         const KnotBasisWithDerivative& bv, int q, int dimU,
                                                         const HomogeneousPoint* points) {
  // Bicubic and biquadratic nets are what models are made of; other degrees take the plain loops.
  if (p == 3 && q == 3) return tangentSums<3, 3>(bu, p, bv, q, dimU, points);
  if (p == 2 && q == 2) return tangentSums<2, 2>(bu, p, bv, q, dimU, points);
  return tangentSums<-1, -1>(bu, p, bv, q, dimU, points);
}

Vec3<float> surfaceTwistFromBasis(const KnotBasisWithDerivative& bu, int p, const KnotBasisWithDerivative& bv,
                                  int q, int dimU, const Vec3<float>* P, const float* w,
                                  const SurfacePointAndTangents& s) {
  Vec3<float> auv{0, 0, 0};
  float weightSum = 0.0f, wu = 0.0f, wv = 0.0f, wuv = 0.0f;
  const int firstColumn = bu.span - p;
  for (int l = 0; l <= q; ++l) {
    const int rowStart = (bv.span - q + l) * dimU + firstColumn;
    const Vec3<float>* row = P + rowStart;
    for (int k = 0; k <= p; ++k) {
      const float b = bv.dN[l] * bu.dN[k];
      auv.x += b * row[k].x;
      auv.y += b * row[k].y;
      auv.z += b * row[k].z;
      if (!w) continue;
      const float weight = w[rowStart + k];
      weightSum += bv.N[l] * bu.N[k] * weight;
      wu += bv.N[l] * bu.dN[k] * weight;
      wv += bv.dN[l] * bu.N[k] * weight;
      wuv += b * weight;
    }
  }
  if (!w) return auv;
  // S_uv = (A_uv - w_uv S - w_u S_v - w_v S_u) / w
  const float inverse = 1.0f / weightSum;
  return {(auv.x - wuv * s.point.x - wu * s.dv.x - wv * s.du.x) * inverse,
          (auv.y - wuv * s.point.y - wu * s.dv.y - wv * s.du.y) * inverse,
          (auv.z - wuv * s.point.z - wu * s.dv.z - wv * s.du.z) * inverse};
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
