#include "nurbs/bspline.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>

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

// Four floats handled as one: x, y, z and w of a homogeneous point. Each lane's arithmetic is the
// scalar arithmetic of that component, so sums taken this way round as the scalar sums do.
typedef float Lanes __attribute__((vector_size(16)));

Lanes lanesOf(const HomogeneousPoint& h) {
  Lanes lanes;
  std::memcpy(&lanes, &h, sizeof lanes);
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
    for (int k = 0; k <= p; ++k) {
      const Lanes h = lanesOf(row[k]);
      s += (bv.N[l] * bu.N[k]) * h;
      su += (bv.N[l] * bu.dN[k]) * h;
      sv += (bv.dN[l] * bu.N[k]) * h;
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

// ---------------------------------------------------------------------------
// Whole curves, span by span

namespace {

constexpr int kPolynomialTerms = kMaxPolynomialSpanDegree + 1;

// A control point as the span polynomials are built from it: x*w, y*w, z*w and w.
struct Homogeneous {
  double v[4];
};

// P is the degree when known at compile time, so that the loops unroll, -1 to take p as given.
//
// The p + 1 basis functions that are non-zero on span i as polynomials of t = (u - U[i]) / h,
// h = U[i+1] - U[i]: fillBasis's triangle with polynomials in place of numbers. In double, so the
// power form adds no rounding worth the name; b[k][m] is the coefficient of t^m in N[k].
template <int P>
void basisPolynomials(int i, int p, const float* U, double (&b)[kPolynomialTerms][kPolynomialTerms]) {
  if constexpr (P >= 0) p = P;
  const double a = U[i], h = double(U[i + 1]) - a;
  for (int k = 0; k <= p; ++k)
    for (int m = 0; m <= p; ++m) b[k][m] = 0.0;
  b[0][0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    double saved[kPolynomialTerms] = {};
    for (int r = 0; r < j; ++r) {
      // right = high - u = (high - a) - h t and left = u - low = (a - low) + h t.
      const double low = U[i + 1 - j + r], high = U[i + r + 1];
      const double reciprocal = 1.0 / (high - low);
      double temp[kPolynomialTerms] = {};
      for (int m = 0; m < j; ++m) temp[m] = b[r][m] * reciprocal;
      for (int m = 0; m <= j; ++m) {
        const double shifted = m > 0 ? h * temp[m - 1] : 0.0;
        b[r][m] = saved[m] + (high - a) * temp[m] - shifted;
        saved[m] = (a - low) * temp[m] + shifted;
      }
    }
    for (int m = 0; m <= j; ++m) b[j][m] = saved[m];
  }
}

// One span's sums as polynomials of its own parameter: x[m], y[m], z[m] and w[m] are the t^m
// coefficients of x*w, y*w, z*w and w (carried by the matrix when there is one).
struct SpanPolynomial {
  int span = -1;
  float start = 0.0f, inverseLength = 0.0f;
  float x[kPolynomialTerms], y[kPolynomialTerms], z[kPolynomialTerms], w[kPolynomialTerms];
};

void carryHomogeneous(const Matrix& matrix, double (&s)[4]) {
  const float* e = matrix.m;
  const double x = s[0], y = s[1], z = s[2], w = s[3];
  s[0] = x * e[0] + y * e[4] + z * e[8] + w * e[12];
  s[1] = x * e[1] + y * e[5] + z * e[9] + w * e[13];
  s[2] = x * e[2] + y * e[6] + z * e[10] + w * e[14];
}

// False for an empty span, whose samples take the point of their own.
template <int P, class Control>
bool buildSpanPolynomial(int span, int p, const float* U, const Control& control, const Matrix* carry,
                         SpanPolynomial& poly) {
  const float length = U[span + 1] - U[span];
  if (!(length > 0.0f)) return false;
  if constexpr (P >= 0) p = P;
  double b[kPolynomialTerms][kPolynomialTerms];
  basisPolynomials<P>(span, p, U, b);
  // The span's control points a coordinate to an array, so the sums below read plain numbers.
  double points[4][kPolynomialTerms];
  for (int k = 0; k <= p; ++k) {
    const Homogeneous h = control(span - p + k);
    for (int c = 0; c < 4; ++c) points[c][k] = h.v[c];
  }
  for (int m = 0; m <= p; ++m) {
    double s[4] = {};
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k <= p; ++k) s[c] += b[k][m] * points[c][k];
    if (carry) carryHomogeneous(*carry, s);
    poly.x[m] = float(s[0]);
    poly.y[m] = float(s[1]);
    poly.z[m] = float(s[2]);
    poly.w[m] = float(s[3]);
  }
  poly.span = span;
  poly.start = U[span];
  poly.inverseLength = 1.0f / length;
  return true;
}

// Four samples, one to a lane: the points' coordinates after the division by the weight sum.
struct FourPoints {
  Lanes x, y, z;
};

// P is the degree when known at compile time (Horner's loop then unrolls), -1 to take p as given.
template <int P>
Lanes hornerAt(const float* c, int p, const Lanes& t) {
  if constexpr (P >= 0) p = P;
  Lanes v = Lanes{} + c[p];
  for (int m = p - 1; m >= 0; --m) v = v * t + c[m];
  return v;
}

template <int P>
FourPoints pointsAt(const SpanPolynomial& poly, int p, const Lanes& t) {
  const Lanes inverse = 1.0f / hornerAt<P>(poly.w, p, t);
  return {hornerAt<P>(poly.x, p, t) * inverse, hornerAt<P>(poly.y, p, t) * inverse,
          hornerAt<P>(poly.z, p, t) * inverse};
}

// The parameters run one way, so those from i on that stay inside [low, high) end at the first one
// outside, found by halving; parameter i itself lies inside.
int runEnd(const EvenParameters& at, float step, int i, float low, float high) {
  const auto inside = [&](int k) {
    const float u = at.u0 + float(k) * step;
    return u >= low && u < high;
  };
  int first = i + 1, last = at.count;
  while (first < last) {
    const int middle = first + (last - first) / 2;
    if (inside(middle))
      first = middle + 1;
    else
      last = middle;
  }
  return first;
}

// The samples [from, to) of one span, four at a time. A lane's t is taken from the run's first
// parameter, t0 + k * step / length, so it needs no subtraction of nearly equal numbers.
// Flattened: the evaluation and the stores are this loop's own body.
template <int P, class Write>
[[gnu::flatten]] void evaluateRun(const SpanPolynomial& poly, int p, const EvenParameters& at, float step,
                                  int from, int to, const Write& write) {
  const float t0 = (at.u0 + float(from) * step - poly.start) * poly.inverseLength;
  const float scale = step * poly.inverseLength;
  Lanes k = {0, 1, 2, 3};
  int i = from;
  for (; i + 4 <= to; i += 4, k += 4.0f) write(i, 4, pointsAt<P>(poly, p, k * scale + t0));
  if (i < to) write(i, to - i, pointsAt<P>(poly, p, k * scale + t0));
}

// Calls write(i, count, points) for up to four samples from i on, or alone(i, u) where an empty span
// leaves no polynomial. A span's polynomial is built when a parameter enters it and serves the run of
// parameters inside it; the first and last spans reach on outwards, as findKnotSpan's answers do.
template <int P, class Control, class Write, class Alone>
void walkSpans(int n, int p, const float* U, const Control& control, const Matrix* carry,
               const EvenParameters& at, const Write& write, const Alone& alone) {
  constexpr float kEndless = std::numeric_limits<float>::infinity();
  const float step = at.step();
  SpanPolynomial poly;
  for (int i = 0; i < at.count;) {
    const float entry = at.u0 + float(i) * step;
    if (!buildSpanPolynomial<P>(findKnotSpan(n, p, U, entry), p, U, control, carry, poly)) {
      alone(i++, entry);
      continue;
    }
    const float low = poly.span == p ? -kEndless : poly.start;
    const float high = poly.span == n ? kEndless : U[poly.span + 1];
    const int end = runEnd(at, step, i, low, high);
    evaluateRun<P>(poly, p, at, step, i, end, write);
    i = end;
  }
}

// The degree-dispatched walk; false when the degree takes the point of its own for every sample.
template <class Control, class Write, class Alone>
bool sampleBySpans(int n, int p, const float* U, const Control& control, const Matrix* carry,
                   const EvenParameters& at, const Write& write, const Alone& alone) {
  switch (p) {
    case 1: walkSpans<1>(n, p, U, control, carry, at, write, alone); return true;
    case 2: walkSpans<2>(n, p, U, control, carry, at, write, alone); return true;
    case 3: walkSpans<3>(n, p, U, control, carry, at, write, alone); return true;
    default:
      if (p < 0 || p > kMaxPolynomialSpanDegree) return false;
      walkSpans<-1>(n, p, U, control, carry, at, write, alone);
      return true;
  }
}

typedef int LaneIndices __attribute__((vector_size(16)));
static_assert(sizeof(Vec3<float>) == 3 * sizeof(float) && sizeof(Vec2<float>) == 2 * sizeof(float));

// Four points' x, y and z lanes interleaved into x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3 with eight
// shuffles, the order of four stored Vec3s.
void storePoints(const FourPoints& q, int count, Vec3<float>* out) {
  if (count < 4) {
    for (int k = 0; k < count; ++k) out[k] = {q.x[k], q.y[k], q.z[k]};
    return;
  }
  const Lanes xyLow = __builtin_shuffle(q.x, q.y, LaneIndices{0, 4, 1, 5});   // x0 y0 x1 y1
  const Lanes xyHigh = __builtin_shuffle(q.x, q.y, LaneIndices{2, 6, 3, 7});  // x2 y2 x3 y3
  const Lanes zx = __builtin_shuffle(q.z, q.x, LaneIndices{0, 0, 5, 5});      // z0 z0 x1 x1
  const Lanes yz = __builtin_shuffle(q.y, q.z, LaneIndices{1, 2, 5, 6});      // y1 y2 z1 z2
  const Lanes zxy = __builtin_shuffle(q.z, xyHigh, LaneIndices{2, 3, 6, 7});  // z2 z3 x3 y3
  const Lanes first = __builtin_shuffle(xyLow, zx, LaneIndices{0, 1, 4, 6});
  const Lanes second = __builtin_shuffle(yz, xyHigh, LaneIndices{0, 2, 4, 5});
  const Lanes third = __builtin_shuffle(zxy, LaneIndices{0, 2, 3, 1});
  float* to = &out[0].x;
  std::memcpy(to, &first, sizeof first);
  std::memcpy(to + 4, &second, sizeof second);
  std::memcpy(to + 8, &third, sizeof third);
}

void storePoints(const FourPoints& q, int count, Vec2<float>* out) {
  if (count < 4) {
    for (int k = 0; k < count; ++k) out[k] = {q.x[k], q.y[k]};
    return;
  }
  const Lanes first = __builtin_shuffle(q.x, q.y, LaneIndices{0, 4, 1, 5});
  const Lanes second = __builtin_shuffle(q.x, q.y, LaneIndices{2, 6, 3, 7});
  float* to = &out[0].x;
  std::memcpy(to, &first, sizeof first);
  std::memcpy(to + 4, &second, sizeof second);
}

}  // namespace

void sampleNurbsCurve2(int n, int p, const float* U, const Vec2<float>* P, const float* w,
                       const EvenParameters& at, Vec2<float>* out) {
  const auto alone = [&](int i, float u) { out[i] = nurbsCurvePoint2(n, p, U, P, w, u); };
  const auto control = [&](int k) { return Homogeneous{{P[k].x, P[k].y, 0.0, w[k]}}; };
  const auto write = [&](int i, int count, const FourPoints& q) { storePoints(q, count, out + i); };
  if (n != 1 && sampleBySpans(n, p, U, control, nullptr, at, write, alone)) return;
  for (int i = 0; i < at.count; ++i) alone(i, at.at(i));
}

void sampleNurbsCurve3(int n, int p, const float* U, const Vec3<float>* P, const float* w,
                       const EvenParameters& at, Vec3<float>* out) {
  const auto alone = [&](int i, float u) { out[i] = nurbsCurvePoint3(n, p, U, P, w, u); };
  const auto control = [&](int k) { return Homogeneous{{P[k].x, P[k].y, P[k].z, w[k]}}; };
  const auto write = [&](int i, int count, const FourPoints& q) { storePoints(q, count, out + i); };
  if (sampleBySpans(n, p, U, control, nullptr, at, write, alone)) return;
  for (int i = 0; i < at.count; ++i) alone(i, at.at(i));
}

void sampleNurbsCurve2Carried(int n, int p, const float* U, const Vec2<float>* P, const float* w,
                              const Matrix& m, const EvenParameters& at, Vec3<float>* out) {
  const auto alone = [&](int i, float u) {
    const Vec2<float> point = nurbsCurvePoint2(n, p, U, P, w, u);
    Matrix::transformPoint(out[i], m, point.x, point.y, 0.0f);
  };
  const auto control = [&](int k) { return Homogeneous{{P[k].x, P[k].y, 0.0, w[k]}}; };
  const auto write = [&](int i, int count, const FourPoints& q) { storePoints(q, count, out + i); };
  if (n != 1 && sampleBySpans(n, p, U, control, &m, at, write, alone)) return;
  for (int i = 0; i < at.count; ++i) alone(i, at.at(i));
}
