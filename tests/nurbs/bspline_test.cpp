/*
 * Checks the spline evaluators against answers known in closed form and against each other. Span
 * search and basis functions come first, then single curve points, then samplers that fill a
 * caller's buffer, then surface points. Control points are passed already multiplied by their
 * weights, so the helpers build them that way before an evaluator divides the weight sum out
 * again. The samplers have no closed form here: their expected values come from the one-point
 * evaluators, and partial resampling is held to a full sampling bit for bit.
 */
#include "nurbs/bspline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "nurbs/knots.h"
#include "nurbs/point_math.h"

namespace {

// The weight of the corner point in a 90 degree rational quadratic arc, the cosine of 45 degrees;
// other weights there would give an ellipse or another conic.
const float kHalfRoot2 = 0.70710678f;

// The tolerance is absolute and applies to each coordinate by itself. A NaN coordinate fails,
// since no comparison with NaN holds.
void expectPoint(const Vec3<float>& p, float x, float y, float z, float tolerance = 1e-6f) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
  EXPECT_NEAR(p.z, z, tolerance);
}

void expectPoint(const Vec2<float>& p, float x, float y, float tolerance = 1e-6f) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
}

// Zero tolerance turns the near check into equality, though 0 and -0 still count as equal.
void expectSame(const Vec3<float>& a, const Vec3<float>& b) {
  expectPoint(a, b.x, b.y, b.z, 0.0f);
}
void expectSame(const Vec2<float>& a, const Vec2<float>& b) {
  expectPoint(a, b.x, b.y, 0.0f);
}

// Gives the premultiplied form the evaluators take: (1, 2, 3) with weight 2 is stored as (2, 4,
// 6). The list w must be at least as long as design, as it is indexed without a check.
std::vector<Vec3<float>> weighted(const std::vector<Vec3<float>>& design, const std::vector<float>& w) {
  std::vector<Vec3<float>> out;
  for (size_t i = 0; i < design.size(); ++i) out.push_back(scaled(design[i], w[i]));
  return out;
}

// The unit circle as a rational quadratic of nine points, with the builder's own knot vector.
struct UnitCircle {
  // Premultiplied, so a corner such as (1, 1, 0) is held as about (0.707, 0.707, 0).
  std::vector<Vec3<float>> points;
  std::vector<float> weights;
  M_<float> knots;
  UnitCircle() {
    // Even entries lie on the circle and odd ones are corners of the square around it.
    // Neighbouring quarters share a point, and the first point is repeated at the end to close the
    // curve.
    const std::vector<Vec3<float>> design = {{1, 0, 0},   {1, 1, 0},  {0, 1, 0},  {-1, 1, 0}, {-1, 0, 0},
                                             {-1, -1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 0, 0}};
    for (int i = 0; i < 9; ++i) weights.push_back(i % 2 ? kHalfRoot2 : 1.0f);
    points = weighted(design, weights);
    // Nine points make four quadratic segments, so the quarters meet at u = 0.25, 0.5 and 0.75.
    makeQuadraticBezierSplineKnots(knots, 9);
  }
};

// The first argument is the index of the last control point, not the count. A span k covers U[k]
// <= u < U[k+1], so 1 belongs to span 3 while the float just below it stays in span 2. The range's
// end and anything past it are held to the last span, and anything below the start to the first.
TEST(KnotSpan, AtAndJustBelowAKnot) {
  const float U[] = {0, 0, 0, 1, 2, 2, 2};  // four points, degree 2
  struct Case {
    float u;
    int span;
  } cases[] = {{0.0f, 2}, {0.999f, 2}, {std::nextafter(1.0f, 0.0f), 2}, {1.0f, 3}, {1.5f, 3}, {2.0f, 3},
               {5.0f, 3}, {-1.0f, 2}};
  for (const Case& c : cases) EXPECT_EQ(findKnotSpan(3, 2, U, c.u), c.span) << "u = " << c.u;
}

TEST(KnotSpan, SkipsRepeatedInteriorKnots) {
  const float U[] = {0, 0, 0, 0.5f, 0.5f, 1, 1, 1};  // five points, degree 2
  EXPECT_EQ(findKnotSpan(4, 2, U, 0.25f), 2);
  // U[3] and U[4] are both 0.5, so span 3 is empty and the search must land on span 4; an empty
  // span would put a zero knot difference under the basis functions.
  EXPECT_EQ(findKnotSpan(4, 2, U, 0.5f), 4);
  EXPECT_EQ(findKnotSpan(4, 2, U, 1.0f), 4);
}

// At degree p, only p + 1 functions are nonzero on a span, and the call writes just those, N[0] to
// N[p]. Their sum is 1 anywhere in the range, which is what lets a curve with equal weights skip a
// division.
TEST(BasisFunctions, SumToOneAndRefuseDegreesPastTheScratchArrays) {
  const float U[] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};  // six points, degree 3
  float N[16];
  for (float u : {0.0f, 0.3f, 1.0f, 2.7f}) {
    ASSERT_TRUE(basisFunctions(findKnotSpan(5, 3, U, u), u, 3, U, N));
    EXPECT_NEAR(N[0] + N[1] + N[2] + N[3], 1.0f, 1e-6f) << "u = " << u;
  }
  // Degree 16 would need 17 values. The marker 42 shows that a refused call writes nothing, so a
  // caller's array is not left half filled.
  float untouched[17];
  for (float& x : untouched) x = 42.0f;
  EXPECT_FALSE(basisFunctions(16, 0.5f, 16, U, untouched));
  EXPECT_FALSE(basisFunctions(2, 0.5f, -1, U, untouched));
  for (float x : untouched) EXPECT_EQ(x, 42.0f);
}

// Clamped knots leave one nonzero basis function at either end. At u = 0 the result is the stored
// (2, 4, 6) over weight 2, which is (1, 2, 3); a missed division would show because no weight is
// 1.
TEST(CurvePoint, ClampedQuadraticEndsAreTheEndPoints) {
  const float U[] = {0, 0, 0, 1, 1, 1};
  const std::vector<float> w = {2.0f, 0.5f, 4.0f};
  const auto P = weighted({{1, 2, 3}, {5, 5, 5}, {-1, 0, 7}}, w);
  const Vec3<float> start = nurbsCurvePoint3(2, 2, U, P.data(), w.data(), 0.0f);
  const Vec3<float> end = nurbsCurvePoint3(2, 2, U, P.data(), w.data(), 1.0f);
  expectPoint(start, 1, 2, 3);
  expectPoint(end, -1, 0, 7);
}

TEST(CurvePoint, RationalQuadraticIsAnExactCircle) {
  const UnitCircle circle;
  for (int i = 0; i <= 64; ++i) {
    // Steps of 1/64 are exact in float, so the walk hits the double knots 0.25, 0.5 and 0.75 as
    // well as both ends.
    const float u = i / 64.0f;
    const Vec3<float> p =
        nurbsCurvePoint3(8, 2, circle.knots.data, circle.points.data(), circle.weights.data(), u);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0f, 2e-6f) << "u = " << u;
    EXPECT_EQ(p.z, 0.0f);
  }
  // Each quarter is symmetric, so its middle lies at 45 degrees.
  const Vec3<float> mid =
      nurbsCurvePoint3(8, 2, circle.knots.data, circle.points.data(), circle.weights.data(), 0.125f);
  // At the middle of the first span the basis is 0.25, 0.5, 0.25. The weight sum is 0.25 + 0.3536
  // + 0.25 = 0.8536 and the x sum 0.25 + 0.3536 = 0.6036, whose quotient is 0.7071.
  EXPECT_NEAR(mid.x, kHalfRoot2, 1e-6f);
  EXPECT_NEAR(mid.y, kHalfRoot2, 1e-6f);
}

// The evaluator returns a point and no status, so failure is reported through a point that is not
// finite; callers have to test it with isFinitePoint.
TEST(CurvePoint, ZeroWeightSumAndHugeDegreeGiveNoFinitePoint) {
  const float U[] = {0, 0, 0, 1, 1, 1};
  const std::vector<Vec3<float>> P = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const std::vector<float> zero = {0, 0, 0};
  EXPECT_FALSE(isFinitePoint(nurbsCurvePoint3(2, 2, U, P.data(), zero.data(), 0.5f)));
  const std::vector<float> one = {1, 1, 1};
  EXPECT_FALSE(isFinitePoint(nurbsCurvePoint3(2, 16, U, P.data(), one.data(), 0.5f)));
  // The same points and knots with usable weights and degree, so the two failures above come from
  // the changed argument alone.
  EXPECT_TRUE(isFinitePoint(nurbsCurvePoint3(2, 2, U, P.data(), one.data(), 0.5f)));
}

// With two points u is the share of the first one, so the curve runs backwards: u = 0 gives P[1]
// and u = 1 gives P[0]. At 0.25, x is 0.25 * 1 + 0.75 * 5 = 4 and y is 0.25 * 2 + 0.75 * 6 = 5.
// This path reads neither knots nor weights, hence the null pointers.
TEST(CurvePoint2, TwoPointsBlendWithoutKnotsOrWeights) {
  const Vec2<float> P[] = {{1, 2}, {5, 6}};
  const Vec2<float> atZero = nurbsCurvePoint2(1, 1, nullptr, P, nullptr, 0.0f);
  const Vec2<float> atOne = nurbsCurvePoint2(1, 1, nullptr, P, nullptr, 1.0f);
  const Vec2<float> atQuarter = nurbsCurvePoint2(1, 1, nullptr, P, nullptr, 0.25f);
  expectSame(atZero, P[1]);
  expectSame(atOne, P[0]);
  expectPoint(atQuarter, 4, 5);
}

// The points are used as they stand, without premultiplying, because only agreement matters. It
// has to be exact, so both evaluators must do their arithmetic in the same order.
TEST(CurvePoint2, MatchesTheThreeDimensionalEvaluator) {
  const float U[] = {0, 0, 0, 1, 2, 2, 2};
  const float w[] = {1, 2, 0.5f, 1};
  const Vec2<float> P2[] = {{0, 0}, {2, 4}, {1, 0.5f}, {3, 3}};
  const Vec3<float> P3[] = {{0, 0, 0}, {2, 4, 0}, {1, 0.5f, 0}, {3, 3, 0}};
  for (float u : {0.0f, 0.4f, 1.0f, 1.7f, 2.0f}) {
    const Vec2<float> a = nurbsCurvePoint2(3, 2, U, P2, w, u);
    const Vec3<float> b = nurbsCurvePoint3(3, 2, U, P3, w, u);
    expectSame(a, Vec2<float>{b.x, b.y});
  }
}

// The last two arguments are u and s, and the number of points decides which one counts. With
// three points s blends the first two: 0.25 * (0, 0) + 0.75 * (4, 8) = (3, 6). The third point,
// put far off at (100, 100), must not pull on the result.
TEST(CurvePoint2Harmonic, ThreePointsFollowSFourPointsFollowU) {
  const float U3[] = {0, 0, 0, 1, 1, 1};
  const float w[] = {1, 1, 1, 1};
  const Vec2<float> three[] = {{0, 0}, {4, 8}, {100, 100}};
  const Vec2<float> a = nurbsCurvePoint2Harmonic(2, 2, U3, three, w, 0.9f, 0.25f);
  const Vec2<float> b = nurbsCurvePoint2Harmonic(2, 2, U3, three, w, 0.1f, 0.25f);
  expectPoint(a, 3, 6);
  expectSame(a, b);

  const float U4[] = {0, 0, 0, 1, 2, 2, 2};
  const Vec2<float> four[] = {{0, 0}, {4, 8}, {6, 1}, {9, 9}};
  const Vec2<float> c = nurbsCurvePoint2Harmonic(3, 2, U4, four, w, 1.3f, 0.1f);
  const Vec2<float> d = nurbsCurvePoint2Harmonic(3, 2, U4, four, w, 1.3f, 0.9f);
  const Vec2<float> e = nurbsCurvePoint2(3, 2, U4, four, w, 1.3f);
  // With four points s drops out, and the result is the ordinary curve point at u.
  expectSame(c, d);
  expectSame(c, e);
}

// Curves for the whole-curve samplers: every point and weight differs, so a wrong control index
// or basis coefficient shows.
struct SampledCase {
  const char* name;
  int degree;
  std::vector<float> knots;
};

// Derives a whole curve from degree and knots alone, so a new case needs no control points written
// out.
struct SampledCurve {
  int n, p;
  std::vector<float> U, w;
  std::vector<Vec3<float>> P3;
  std::vector<Vec2<float>> P2;
  explicit SampledCurve(const SampledCase& c) : p(c.degree), U(c.knots) {
    // A curve has n + p + 2 knots when n is the last point's index. The polyline has 7 knots and
    // degree 1, so n is 4 and it gets five points.
    n = int(U.size()) - p - 2;
    for (int i = 0; i <= n; ++i) {
      // Weights cycle through 0.5, 1.25 and 2, so adjacent points differ in weight and none is
      // zero.
      w.push_back(0.5f + float(i % 3) * 0.75f);
      const Vec3<float> design{3 * std::cos(1.3f * float(i)) + float(i), 2 * std::sin(0.7f * float(i)),
                               0.5f * float(i) - 1};
      P3.push_back(scaled(design, w.back()));
      // Takes x and y from the premultiplied point, so the 2-D curve shares the weights and is the
      // 3-D one seen along z.
      P2.push_back({P3.back().x, P3.back().y});
    }
  }
};

// The allowance grows with the size of the wanted point: for (3, 4, 0) it is 2e-5 * 8 = 1.6e-4.
void expectClose(const Vec3<float>& got, const Vec3<float>& want, const char* name, int i) {
  // The power form rounds differently from the basis sums: the points agree to float tolerance.
  const float tolerance = 2e-5f * (1 + std::fabs(want.x) + std::fabs(want.y) + std::fabs(want.z));
  EXPECT_NEAR(got.x, want.x, tolerance) << name << ", sample " << i;
  EXPECT_NEAR(got.y, want.y, tolerance) << name << ", sample " << i;
  EXPECT_NEAR(got.z, want.z, tolerance) << name << ", sample " << i;
}

// The curves the samplers are tried on: empty spans, uneven and double knots, and a degree taken
// point by point.
const std::vector<SampledCase>& sampledCases() {
  // Knots must suit the degree, since the point count follows from the two: the quintic has 12
  // knots and so 12 - 5 - 1 = 6 points.
  static const std::vector<SampledCase> cases = {
      {"polyline", 1, {0, 0, 1, 2, 3, 4, 4}},
      {"quadratic spline with empty spans", 2, {0, 0, 0, 1, 1, 2, 2, 3, 3, 3}},
      {"cubic, uneven knots", 3, {0, 0, 0, 0, 0.5f, 1.5f, 1.7f, 4, 4, 4, 4}},
      {"quartic with a double knot", 4, {0, 0, 0, 0, 0, 1, 1, 3, 3, 3, 3, 3}},
      {"quintic Bezier", 5, {0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2}},
      {"degree 7, point by point", 7, {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2}},
  };
  return cases;
}

// Scale factors and offsets differ between the axes, so a mix-up of two axes in the carried
// sampler changes the result.
Matrix sampleCarry() {
  Matrix carry;
  carry.setTransform({1, -2, 3}, Rotation{0.3f, 1, 0.2f, 0.8f}, {2, 0.5f, 1.5f});
  return carry;
}

// Each curve is walked rising over its range to the exact end, falling, and reaching past both
// ends (where the end spans carry on), in 2-D, 3-D and carried by a matrix.
TEST(SampleNurbsCurve, AgreesWithThePointsOneByOne) {
  const Matrix carry = sampleCarry();
  for (const SampledCase& c : sampledCases()) {
    const SampledCurve curve(c);
    // The curve is defined from U[p] to U[n+1]; knots outside these only shape the end functions.
    const float first = curve.U[size_t(curve.p)], last = curve.U[size_t(curve.n + 1)];
    // The fields are start, end, number of steps and number of samples. With 256 steps, 257
    // samples land on the end itself, while 100 samples of 100 steps stop one step short of it.
    const EvenParameters walks[] = {{first, last, 256, 257}, {last, first, 100, 100}, {first - 0.5f, last + 0.5f, 64, 65}};
    for (const EvenParameters& at : walks) {
      // The samplers write into the caller's storage, which must hold at.count points.
      std::vector<Vec3<float>> points3(size_t(at.count)), carried(size_t(at.count));
      std::vector<Vec2<float>> points2(size_t(at.count));
      const float* U = curve.U.data();
      sampleNurbsCurve3(curve.n, curve.p, U, curve.P3.data(), curve.w.data(), at, points3.data());
      sampleNurbsCurve2(curve.n, curve.p, U, curve.P2.data(), curve.w.data(), at, points2.data());
      sampleNurbsCurve2Carried(curve.n, curve.p, U, curve.P2.data(), curve.w.data(), carry, at, carried.data());
      for (int i = 0; i < at.count; ++i) {
        const float u = at.at(i);
        const size_t k = size_t(i);
        expectClose(points3[k], nurbsCurvePoint3(curve.n, curve.p, U, curve.P3.data(), curve.w.data(), u), c.name, i);
        const Vec2<float> plane = nurbsCurvePoint2(curve.n, curve.p, U, curve.P2.data(), curve.w.data(), u);
        expectClose({points2[k].x, points2[k].y, 0}, {plane.x, plane.y, 0}, c.name, i);
        Vec3<float> moved;
        // The reference is evaluated in the plane first and moved afterwards with z = 0; the
        // carried sampler has to give the same point in one call.
        Matrix::transformPoint(moved, carry, plane.x, plane.y, 0);
        expectClose(carried[k], moved, c.name, i);
      }
    }
  }
}

// After one control point moves, resampling the spans it reaches over the old samples gives exactly
// the samples of a whole new sampling, for every point of each curve, over the range and past its
// ends. A degree the sampler takes point by point is left to the whole sampling.
TEST(SampleNurbsCurve, ResamplingTheMovedPointsSpansGivesTheWholeSampling) {
  const Matrix carry = sampleCarry();
  for (const SampledCase& c : sampledCases()) {
    const SampledCurve curve(c);
    // Such degrees have no per-span polynomial to redo, so the call returns false and the caller
    // must sample the whole curve.
    if (c.degree > kMaxPolynomialSpanDegree) {
      Vec3<float> out[4];
      EXPECT_FALSE(resampleNurbsCurve2CarriedSpans(curve.n, curve.p, curve.U.data(), curve.P2.data(),
                                                   curve.w.data(), carry, EvenParameters{0, 2, 5, 4}, 0, 7, out));
      continue;
    }
    const float first = curve.U[size_t(curve.p)], last = curve.U[size_t(curve.n + 1)];
    for (const EvenParameters& at : {EvenParameters{first, last, 1001, 1000}, EvenParameters{first - 0.5f, last + 0.5f, 64, 65}}) {
      for (int k = 0; k <= curve.n; ++k) {
        std::vector<Vec2<float>> moved = curve.P2;
        // Position and weight change together. The weight also alters the divisor, but only where
        // this point's basis function is nonzero.
        moved[size_t(k)] = {moved[size_t(k)].x + 0.7f, moved[size_t(k)].y - 1.1f};
        std::vector<float> weights = curve.w;
        weights[size_t(k)] *= 1.5f;
        std::vector<Vec3<float>> kept(size_t(at.count)), whole(size_t(at.count));
        const float* U = curve.U.data();
        // The buffer must first hold the old curve's samples, because the next call overwrites
        // just those in the named spans.
        sampleNurbsCurve2Carried(curve.n, curve.p, U, curve.P2.data(), curve.w.data(), carry, at, kept.data());
        // Point k acts on spans k to k + p and nowhere else: in a cubic, point 2 reaches spans 2
        // to 5. A narrower range would leave stale samples behind.
        ASSERT_TRUE(resampleNurbsCurve2CarriedSpans(curve.n, curve.p, U, moved.data(), weights.data(), carry, at, k,
                                                    k + curve.p, kept.data()));
        sampleNurbsCurve2Carried(curve.n, curve.p, U, moved.data(), weights.data(), carry, at, whole.data());
        for (size_t i = 0; i < whole.size(); ++i) {
          // Compared without tolerance, so that a curve edited many times does not drift from a
          // fresh sampling.
          ASSERT_EQ(kept[i].x, whole[i].x) << c.name << ", point " << k << ", sample " << i;
          ASSERT_EQ(kept[i].y, whole[i].y) << c.name << ", point " << k << ", sample " << i;
          ASSERT_EQ(kept[i].z, whole[i].z) << c.name << ", point " << k << ", sample " << i;
        }
      }
    }
  }
}

// What the point of its own does on its special cases, the samplers do too: two 2-D points blend
// without knots, an unsupported degree and a curve whose only span is empty give no finite point.
TEST(SampleNurbsCurve, SpecialCasesAreThePointsOwn) {
  const Vec2<float> two[] = {{1, 2}, {5, 6}};
  Vec2<float> blend[3];
  // Three samples over two steps fall at u = 0, 0.5 and 1. They run from the second point to the
  // first, as in the one-point blend, with (3, 4) halfway.
  sampleNurbsCurve2(1, 1, nullptr, two, nullptr, EvenParameters{0, 1, 2, 3}, blend);
  expectSame(blend[0], two[1]);
  expectPoint(blend[1], 3, 4);
  expectSame(blend[2], two[0]);

  const float U[] = {0, 0, 0, 1, 1, 1};
  const float flat[] = {1, 1, 1, 1, 1, 1};
  const Vec3<float> P[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float w[] = {1, 1, 1};
  Vec3<float> out[2];
  sampleNurbsCurve3(2, 16, U, P, w, EvenParameters{0, 1, 1, 2}, out);
  EXPECT_FALSE(isFinitePoint(out[0]));
  // The range runs from flat[2] to flat[3], both 1, so it has no width and both samples fall on
  // the same parameter.
  sampleNurbsCurve3(2, 2, flat, P, w, EvenParameters{1, 1, 1, 2}, out);
  EXPECT_FALSE(isFinitePoint(out[0]));
  EXPECT_FALSE(isFinitePoint(out[1]));
}

// A bilinear patch: orders 2 x 2 on a 2 x 2 grid.
struct BilinearPatch {
  const float U[4] = {0, 0, 1, 1};
  const float V[4] = {0, 0, 1, 1};
  // Stored row by row with u running fastest. The last z is 7 where a flat patch would have 1 + 2
  // = 3, so z is u + 2v + 4uv and an evaluator that loses the mixed term is caught.
  const Vec3<float> P[4] = {{0, 0, 0}, {2, 0, 1}, {0, 3, 2}, {2, 3, 7}};
  Vec3<float> closedForm(float u, float v) const {
    return plus(plus(scaled(P[0], (1 - u) * (1 - v)), scaled(P[1], u * (1 - v))),
                plus(scaled(P[2], (1 - u) * v), scaled(P[3], u * v)));
  }
};

TEST(SurfacePoint, BilinearPatchMatchesItsClosedForm) {
  const BilinearPatch patch;
  const float w[] = {1, 1, 1, 1};
  for (float u : {0.0f, 0.25f, 0.5f, 1.0f})
    for (float v : {0.0f, 0.1f, 0.9f, 1.0f}) {
      Vec3<float> plain, rational;
      // Null weights select the plain sum. With weights of 1 the premultiplied points equal the
      // plain ones, so one array serves both calls.
      ASSERT_TRUE(nurbsSurfacePoint(patch.U, patch.V, 2, 2, 2, 2, patch.P, nullptr, u, v, plain));
      ASSERT_TRUE(nurbsSurfacePoint(patch.U, patch.V, 2, 2, 2, 2, patch.P, w, u, v, rational));
      const Vec3<float> expected = patch.closedForm(u, v);
      expectPoint(plain, expected.x, expected.y, expected.z);
      expectPoint(rational, plain.x, plain.y, plain.z);
    }
}

// Unlike the curve functions, which hold or extend the parameter, this one refuses it and returns
// false. The limits are exact: one float step outside 0 to 1 is already too far.
TEST(SurfacePoint, OutsideTheKnotRangeLeavesTheResultAlone) {
  const BilinearPatch patch;
  const Vec3<float> marker{9, 9, 9};
  for (auto [u, v] :
       {std::pair{std::nextafter(0.0f, -1.0f), 0.5f}, std::pair{0.5f, std::nextafter(1.0f, 2.0f)},
        std::pair{1.5f, 0.5f}, std::pair{0.5f, -0.1f}}) {
    Vec3<float> result = marker;
    EXPECT_FALSE(nurbsSurfacePoint(patch.U, patch.V, 2, 2, 2, 2, patch.P, nullptr, u, v, result));
    expectSame(result, marker);
  }
  Vec3<float> result = marker;
  // Here both parameters are in range and the size 17 alone causes the refusal.
  EXPECT_FALSE(nurbsSurfacePoint(patch.U, patch.V, 2, 2, 17, 2, patch.P, nullptr, 0.5f, 0.5f, result));
  EXPECT_EQ(result.x, 9);
}

// The end of the range belongs to no half-open span, so it must be taken into the last one. At u =
// 1 only the third column counts, and v = 0.5 averages (2, 0, 0) and (2, 1, 4) to (2, 0.5, 2).
TEST(SurfacePoint, EndOfTheRangeIsTheLastColumnsBorder) {
  // Three columns of quadratic in u, two rows linear in v.
  const float U[] = {0, 0, 0, 1, 1, 1};
  const float V[] = {0, 0, 1, 1};
  const Vec3<float> P[] = {{0, 0, 0}, {1, 0, 5}, {2, 0, 0}, {0, 1, 0}, {1, 1, 5}, {2, 1, 4}};
  Vec3<float> p;
  ASSERT_TRUE(nurbsSurfacePoint(U, V, 3, 2, 3, 2, P, nullptr, 1.0f, 0.5f, p));
  expectPoint(p, 2, 0.5f, 2);
  ASSERT_TRUE(nurbsSurfacePoint(U, V, 3, 2, 3, 2, P, nullptr, 1.0f, 1.0f, p));
  expectPoint(p, 2, 1, 4);
}

TEST(SurfacePoint, RationalCylinderKeepsItsRadius) {
  // A quarter circle in u swept along z in v.
  const float U[] = {0, 0, 0, 1, 1, 1};
  const float V[] = {0, 0, 1, 1};
  // Both rows carry the same weights, so the weight sum does not depend on v; that keeps z at
  // exactly linear 2v while the radius stays 1.
  const std::vector<float> w = {1, kHalfRoot2, 1, 1, kHalfRoot2, 1};
  const auto P = weighted({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}}, w);
  for (float u : {0.0f, 0.2f, 0.5f, 0.77f, 1.0f})
    for (float v : {0.0f, 0.5f, 1.0f}) {
      Vec3<float> p;
      ASSERT_TRUE(nurbsSurfacePoint(U, V, 3, 2, 3, 2, P.data(), w.data(), u, v, p));
      EXPECT_NEAR(std::hypot(p.x, p.y), 1.0f, 2e-6f);
      EXPECT_NEAR(p.z, 2 * v, 1e-6f);
    }
}

}  // namespace
