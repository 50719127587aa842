// Whole curves sampled span by span: the samplers declared in nurbs/bspline.h.
//
// A knot span of a rational curve is a pair of polynomials in the span's own parameter: the weighted
// points' sum and the weight sum. Each span is turned into power form once (in double), and every
// sample inside it is then a few multiply-adds by Horner's rule and one division, four or eight
// samples to a vector. Where a matrix carries the points, it is applied to the polynomials' coefficients
// (it is linear in the homogeneous sums), so carrying costs nothing per sample.

#include <algorithm>
#include <cstring>
#include <limits>

#include "nurbs/bspline.h"
#include "nurbs/float_lanes.h"

namespace {

constexpr int kTerms = kMaxPolynomialSpanDegree + 1;

// Eight floats, used only inside functions built for processors that have eight-lane arithmetic.
typedef float Wide __attribute__((vector_size(32)));

// P below is the degree when known at compile time (the loops then unroll), -1 to take p as given.

// The p + 1 basis functions that are non-zero on span i as polynomials of t = (u - U[i]) / h,
// h = U[i+1] - U[i]: the kernel's Cox-de Boor triangle with polynomials in place of numbers. In
// double, so the power form adds no rounding worth the name; b[k][m] is the t^m coefficient of N[k].
template <int P>
void basisPolynomials(int i, int p, const float* U, double (&b)[kTerms][kTerms]) {
  if constexpr (P >= 0) p = P;
  const double a = U[i], h = double(U[i + 1]) - a;
  for (int k = 0; k <= p; ++k)
    for (int m = 0; m <= p; ++m) b[k][m] = 0.0;
  b[0][0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    double saved[kTerms] = {};
    for (int r = 0; r < j; ++r) {
      // right = high - u = (high - a) - h t and left = u - low = (a - low) + h t.
      const double low = U[i + 1 - j + r], high = U[i + r + 1];
      const double reciprocal = 1.0 / (high - low);
      double temp[kTerms] = {};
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

// The matrix that carries the homogeneous sums (x*w, y*w, z*w, w): column k holds what the sum's
// lane k adds to each lane, so the weight lane stays the weight. Off for points that stay put.
struct Carry {
  bool on = false;
  Lanes column[4];
};

Carry carryOf(const Matrix* m) {
  Carry carry;
  if (!m) return carry;
  carry.on = true;
  const float* e = m->m;
  for (int k = 0; k < 4; ++k) carry.column[k] = Lanes{e[4 * k], e[4 * k + 1], e[4 * k + 2], k == 3 ? 1.0f : 0.0f};
  return carry;
}

// The curve as the span builder reads it: control point k as x*w, y*w, z*w and w.
struct Control {
  const float* x;
  const float* y;  // both strided through the caller's points
  const float* z;  // null for 2-D points
  const float* w;
  int stride;  // floats from one point to the next
  Lanes homogeneous(int k) const { return Lanes{x[k * stride], y[k * stride], z ? z[k * stride] : 0.0f, w[k]}; }
};

// One span's sums as polynomials of its own parameter: c[0..3][m] are the t^m coefficients of x*w,
// y*w, z*w and w, carried when the carry is on.
struct SpanPolynomial {
  int span = -1;
  float start = 0.0f, inverseLength = 0.0f;
  float c[4][kTerms];
};

// False for an empty span, whose samples take the kernel's point. The basis is taken in double; the
// few sums over the control points and the carry, a vector of four each, need no more than float.
template <int P>
bool buildSpanPolynomial(int span, int p, const float* U, const Control& control, const Carry& carry,
                         SpanPolynomial& poly) {
  const float length = U[span + 1] - U[span];
  if (!(length > 0.0f)) return false;
  if constexpr (P >= 0) p = P;
  double b[kTerms][kTerms];
  basisPolynomials<P>(span, p, U, b);
  Lanes points[kTerms];
  for (int k = 0; k <= p; ++k) points[k] = control.homogeneous(span - p + k);
  for (int m = 0; m <= p; ++m) {
    Lanes sum = {};
    for (int k = 0; k <= p; ++k) sum += float(b[k][m]) * points[k];
    if (carry.on)
      sum = sum[0] * carry.column[0] + sum[1] * carry.column[1] + sum[2] * carry.column[2] + sum[3] * carry.column[3];
    for (int c = 0; c < 4; ++c) poly.c[c][m] = sum[c];
  }
  poly.span = span;
  poly.start = U[span];
  poly.inverseLength = 1.0f / length;
  return true;
}

// A span's coefficients, each spread over all lanes of V, held by the evaluating loop itself: the
// points it stores cannot alias them, so they stay in registers.
template <class V>
struct SpreadPolynomial {
  V c[4][kTerms];
};

template <int P, class V>
[[gnu::always_inline]] inline void spreadPolynomial(const SpanPolynomial& poly, int p, SpreadPolynomial<V>& out) {
  if constexpr (P >= 0) p = P;
  for (int c = 0; c < 4; ++c)
    for (int m = 0; m <= p; ++m)
      for (size_t lane = 0; lane < sizeof(V) / sizeof(float); ++lane) out.c[c][m][lane] = poly.c[c][m];
}

// The four sums at the lanes' t by Horner's rule, x, y and z divided by w.
template <int P, class V>
[[gnu::always_inline]] inline void pointsAt(const SpreadPolynomial<V>& poly, int p, const V& t, V (&out)[3]) {
  if constexpr (P >= 0) p = P;
  V sums[4];
#pragma GCC unroll 4
  for (int c = 0; c < 4; ++c) {
    sums[c] = poly.c[c][p];
#pragma GCC unroll 8
    for (int m = p - 1; m >= 0; --m) sums[c] = sums[c] * t + poly.c[c][m];
  }
  const V inverse = 1.0f / sums[3];
  for (int c = 0; c < 3; ++c) out[c] = sums[c] * inverse;
}

static_assert(sizeof(Vec3<float>) == 3 * sizeof(float) && sizeof(Vec2<float>) == 2 * sizeof(float));

// Four points' x, y and z lanes interleaved into x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3 with eight
// shuffles, the order of four stored Vec3s.
[[gnu::always_inline]] inline void storeFour(const Lanes (&q)[3], Vec3<float>* out) {
  const Lanes xyLow = __builtin_shufflevector(q[0], q[1], 0, 4, 1, 5);   // x0 y0 x1 y1
  const Lanes xyHigh = __builtin_shufflevector(q[0], q[1], 2, 6, 3, 7);  // x2 y2 x3 y3
  const Lanes zx = __builtin_shufflevector(q[2], q[0], 0, 0, 5, 5);      // z0 z0 x1 x1
  const Lanes yz = __builtin_shufflevector(q[1], q[2], 1, 2, 5, 6);      // y1 y2 z1 z2
  const Lanes zxy = __builtin_shufflevector(q[2], xyHigh, 2, 3, 6, 7);   // z2 z3 x3 y3
  const Lanes rows[3] = {__builtin_shufflevector(xyLow, zx, 0, 1, 4, 6),
                         __builtin_shufflevector(yz, xyHigh, 0, 2, 4, 5),
                         __builtin_shufflevector(zxy, zxy, 0, 2, 3, 1)};
  for (int r = 0; r < 3; ++r) std::memcpy(&out[0].x + 4 * r, &rows[r], sizeof(Lanes));
}

[[gnu::always_inline]] inline void storeFour(const Lanes (&q)[3], Vec2<float>* out) {
  const Lanes rows[2] = {__builtin_shufflevector(q[0], q[1], 0, 4, 1, 5),
                         __builtin_shufflevector(q[0], q[1], 2, 6, 3, 7)};
  for (int r = 0; r < 2; ++r) std::memcpy(&out[0].x + 4 * r, &rows[r], sizeof(Lanes));
}

void storeSome(const Lanes (&q)[3], int count, Vec3<float>* out) {
  for (int k = 0; k < count; ++k) out[k] = {q[0][k], q[1][k], q[2][k]};
}

void storeSome(const Lanes (&q)[3], int count, Vec2<float>* out) {
  for (int k = 0; k < count; ++k) out[k] = {q[0][k], q[1][k]};
}

// Where a run's lanes stand: sample i of the run [from, to) has t = t0 + (i - from) * scale, taken
// from the run's first parameter so that it needs no subtraction of nearly equal numbers.
struct Run {
  float t0, scale;
  int from, to;
};

// The samples from i to the run's end, four at a time.
template <int P, class Point>
void evaluateRun(const SpanPolynomial& poly, int p, const Run& run, int i, Point* out) {
  SpreadPolynomial<Lanes> spread;
  spreadPolynomial<P>(poly, p, spread);
  const Lanes scale = Lanes{} + run.scale, t0 = Lanes{} + run.t0;
  Lanes k = Lanes{0, 1, 2, 3} + float(i - run.from);
  Lanes q[3];
  for (; i + 4 <= run.to; i += 4, k += 4.0f) {
    pointsAt<P>(spread, p, k * scale + t0, q);
    storeFour(q, out + i);
  }
  if (i == run.to) return;
  pointsAt<P>(spread, p, k * scale + t0, q);
  storeSome(q, run.to - i, out + i);
}

// Eight points stored as storeFour stores four, both halves of the lanes at once: the same eight
// shuffles within each half, then three exchanges of halves put the rows in memory order.
[[gnu::always_inline, gnu::target("avx2")]] inline void storeEight(const Wide (&q)[3], Vec3<float>* out) {
  const Wide xyLow = __builtin_shufflevector(q[0], q[1], 0, 8, 1, 9, 4, 12, 5, 13);
  const Wide xyHigh = __builtin_shufflevector(q[0], q[1], 2, 10, 3, 11, 6, 14, 7, 15);
  const Wide zx = __builtin_shufflevector(q[2], q[0], 0, 0, 9, 9, 4, 4, 13, 13);
  const Wide yz = __builtin_shufflevector(q[1], q[2], 1, 2, 9, 10, 5, 6, 13, 14);
  const Wide zxy = __builtin_shufflevector(q[2], xyHigh, 2, 3, 10, 11, 6, 7, 14, 15);
  const Wide first = __builtin_shufflevector(xyLow, zx, 0, 1, 8, 10, 4, 5, 12, 14);
  const Wide second = __builtin_shufflevector(yz, xyHigh, 0, 2, 8, 9, 4, 6, 12, 13);
  const Wide third = __builtin_shufflevector(zxy, zxy, 0, 2, 3, 1, 4, 6, 7, 5);
  const Wide rows[3] = {__builtin_shufflevector(first, second, 0, 1, 2, 3, 8, 9, 10, 11),
                        __builtin_shufflevector(third, first, 0, 1, 2, 3, 12, 13, 14, 15),
                        __builtin_shufflevector(second, third, 4, 5, 6, 7, 12, 13, 14, 15)};
  for (int r = 0; r < 3; ++r) std::memcpy(&out[0].x + 8 * r, &rows[r], sizeof(Wide));
}

[[gnu::always_inline, gnu::target("avx2")]] inline void storeEight(const Wide (&q)[3], Vec2<float>* out) {
  const Wide low = __builtin_shufflevector(q[0], q[1], 0, 8, 1, 9, 4, 12, 5, 13);
  const Wide high = __builtin_shufflevector(q[0], q[1], 2, 10, 3, 11, 6, 14, 7, 15);
  const Wide rows[2] = {__builtin_shufflevector(low, high, 0, 1, 2, 3, 8, 9, 10, 11),
                        __builtin_shufflevector(low, high, 4, 5, 6, 7, 12, 13, 14, 15)};
  for (int r = 0; r < 2; ++r) std::memcpy(&out[0].x + 8 * r, &rows[r], sizeof(Wide));
}

// The same sums eight samples at a time on processors with eight-lane arithmetic.
template <int P, class Point>
[[gnu::target("avx2")]] void evaluateRunWide(const SpanPolynomial& poly, int p, const Run& run, Point* out) {
  SpreadPolynomial<Wide> spread;
  spreadPolynomial<P>(poly, p, spread);
  const Wide scale = Wide{} + run.scale, t0 = Wide{} + run.t0;
  Wide k = {0, 1, 2, 3, 4, 5, 6, 7};
  int i = run.from;
  for (; i + 8 <= run.to; i += 8, k += 8.0f) {
    Wide q[3];
    pointsAt<P>(spread, p, k * scale + t0, q);
    storeEight(q, out + i);
  }
  if (i < run.to) evaluateRun<P>(poly, p, run, i, out);
}

bool hasWideLanes() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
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

// The knot spans a walk writes the samples of: all of them, or the spans a moved control point reaches.
struct SpanWindow {
  int first = 0;
  int last = std::numeric_limits<int>::max();
};

// The first sample of the window's first span: the first parameter at or past the span's start, as the
// run before it ends there; the first span reaches outwards from sample 0.
int firstSampleOf(const SpanWindow& window, int p, const float* U, const EvenParameters& at, float step) {
  if (window.first <= p) return 0;
  const float start = U[window.first];
  int first = 0, last = at.count;
  while (first < last) {
    const int middle = first + (last - first) / 2;
    if (at.u0 + float(middle) * step < start)
      first = middle + 1;
    else
      last = middle;
  }
  return first;
}

// A span's polynomial is built when a parameter enters it and serves the run of parameters inside
// it; the first and last spans reach on outwards, as findKnotSpan's answers do. alone(i, u) takes
// the kernel's point where an empty span leaves no polynomial. A run always starts at its span's
// first sample, so a window's samples come out as a walk over every span gives them.
template <int P, class Point, class Alone>
void walkSpans(int n, int p, const float* U, const Control& control, const Carry& carry,
               const EvenParameters& at, const SpanWindow& window, Point* out, const Alone& alone) {
  constexpr float kEndless = std::numeric_limits<float>::infinity();
  const float step = at.step();
  SpanPolynomial poly;
  for (int i = firstSampleOf(window, p, U, at, step); i < at.count;) {
    const float entry = at.u0 + float(i) * step;
    const int span = findKnotSpan(n, p, U, entry);
    if (span > window.last) return;
    if (!buildSpanPolynomial<P>(span, p, U, control, carry, poly)) {
      alone(i++, entry);
      continue;
    }
    const float low = poly.span == p ? -kEndless : poly.start;
    const float high = poly.span == n ? kEndless : U[poly.span + 1];
    const Run run{(entry - poly.start) * poly.inverseLength, step * poly.inverseLength, i,
                  runEnd(at, step, i, low, high)};
    if (hasWideLanes())
      evaluateRunWide<P>(poly, p, run, out);
    else
      evaluateRun<P>(poly, p, run, i, out);
    i = run.to;
  }
}

// The degree-dispatched walk; false when the degree takes the kernel's point for every sample.
template <class Point, class Alone>
bool sampleBySpans(int n, int p, const float* U, const Control& control, const Matrix* m,
                   const EvenParameters& at, Point* out, const Alone& alone, const SpanWindow& window = {}) {
  const Carry carry = carryOf(m);
  switch (p) {
    case 1: walkSpans<1>(n, p, U, control, carry, at, window, out, alone); return true;
    case 2: walkSpans<2>(n, p, U, control, carry, at, window, out, alone); return true;
    case 3: walkSpans<3>(n, p, U, control, carry, at, window, out, alone); return true;
    default:
      if (p < 0 || p > kMaxPolynomialSpanDegree) return false;
      walkSpans<-1>(n, p, U, control, carry, at, window, out, alone);
      return true;
  }
}

Control controlOf(const Vec2<float>* P, const float* w) {
  return {&P[0].x, &P[0].y, nullptr, w, 2};
}

Control controlOf(const Vec3<float>* P, const float* w) {
  return {&P[0].x, &P[0].y, &P[0].z, w, 3};
}

}  // namespace

void sampleNurbsCurve2(int n, int p, const float* U, const Vec2<float>* P, const float* w,
                       const EvenParameters& at, Vec2<float>* out) {
  if (at.count <= 0) return;
  const auto alone = [&](int i, float u) { out[i] = nurbsCurvePoint2(n, p, U, P, w, u); };
  if (n != 1 && sampleBySpans(n, p, U, controlOf(P, w), nullptr, at, out, alone)) return;
  for (int i = 0; i < at.count; ++i) alone(i, at.at(i));
}

void sampleNurbsCurve3(int n, int p, const float* U, const Vec3<float>* P, const float* w,
                       const EvenParameters& at, Vec3<float>* out) {
  if (at.count <= 0) return;
  const auto alone = [&](int i, float u) { out[i] = nurbsCurvePoint3(n, p, U, P, w, u); };
  if (sampleBySpans(n, p, U, controlOf(P, w), nullptr, at, out, alone)) return;
  for (int i = 0; i < at.count; ++i) alone(i, at.at(i));
}

namespace {

auto carriedAlone(int n, int p, const float* U, const Vec2<float>* P, const float* w, const Matrix& m,
                  Vec3<float>* out) {
  return [=, &m](int i, float u) {
    const Vec2<float> point = nurbsCurvePoint2(n, p, U, P, w, u);
    Matrix::transformPoint(out[i], m, point.x, point.y, 0.0f);
  };
}

}  // namespace

void sampleNurbsCurve2Carried(int n, int p, const float* U, const Vec2<float>* P, const float* w,
                              const Matrix& m, const EvenParameters& at, Vec3<float>* out) {
  if (at.count <= 0) return;
  const auto alone = carriedAlone(n, p, U, P, w, m, out);
  if (n != 1 && sampleBySpans(n, p, U, controlOf(P, w), &m, at, out, alone)) return;
  for (int i = 0; i < at.count; ++i) alone(i, at.at(i));
}

bool resampleNurbsCurve2CarriedSpans(int n, int p, const float* U, const Vec2<float>* P, const float* w,
                                     const Matrix& m, const EvenParameters& at, int firstSpan, int lastSpan,
                                     Vec3<float>* out) {
  if (n == 1 || p < 1 || p > kMaxPolynomialSpanDegree) return false;
  if (at.count <= 0 || firstSpan > lastSpan) return true;
  sampleBySpans(n, p, U, controlOf(P, w), &m, at, out, carriedAlone(n, p, U, P, w, m, out),
                SpanWindow{firstSpan, lastSpan});
  return true;
}
