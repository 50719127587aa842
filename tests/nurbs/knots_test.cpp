/*
 * Checks the knot vector builders, the classifier that recognises their layouts, the remake that
 * carries a layout over to a new point count, and the validation of splines. The pieces depend on
 * each other: a remake must first recognise the kind and then build it again, so builders and
 * classifier have to agree on exact float values. Expected vectors are therefore written out in
 * full and compared without tolerance. Impossible counts are reported by throwing a pointer to the
 * list, while the spline checks return a fault code.
 */
#include "nurbs/knots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Copies into a standard vector, which compares by element and prints its contents when a check
// fails.
std::vector<float> values(const M_<float>& knots) {
  return std::vector<float>(knots.begin(), knots.end());
}

M_<float> knotsOf(std::initializer_list<float> list) {
  M_<float> knots;
  for (float x : list) knots.append(x);
  return knots;
}

// Worked out in long double and rounded to float once, because the interior knots are compared for
// equality.
const float kThird = static_cast<float>(1.0L / 3.0L);
const float kTwoThirds = static_cast<float>(2.0L * (1.0L / 3.0L));

// A vector has points + degree + 1 knots: seven points give 10 for the quadratic and 11 for the
// cubic. Interior knots repeat as often as the degree, twice or three times, so the segments meet
// only at a shared point. One list serves all four calls, so no builder may depend on what the
// list held.
TEST(KnotBuilders, LayoutsOfTheFourKinds) {
  M_<float> knots;
  makeQuadraticBezierSplineKnots(knots, 7);
  EXPECT_EQ(values(knots), (std::vector<float>{0, 0, 0, kThird, kThird, kTwoThirds, kTwoThirds, 1, 1, 1}));
  makeCubicBezierSplineKnots(knots, 7);
  EXPECT_EQ(values(knots), (std::vector<float>{0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 1, 1, 1}));
  makeIntegerClampedKnots(4, knots);
  EXPECT_EQ(values(knots), (std::vector<float>{0, 0, 0, 1, 2, 2, 2}));
  makeBezierKnots(knots, 3);
  EXPECT_EQ(values(knots), (std::vector<float>{0, 0, 0, 1, 1, 1}));
}

TEST(KnotBuilders, SmallAndUnevenCounts) {
  M_<float> knots;
  // The end value is the count less 2, so two points give only zeros and a single point ends in
  // -1.
  makeIntegerClampedKnots(2, knots);
  EXPECT_EQ(values(knots), (std::vector<float>{0, 0, 0, 0, 0}));
  makeIntegerClampedKnots(1, knots);
  EXPECT_EQ(values(knots), (std::vector<float>{0, 0, -1, -1}));
  EXPECT_THROW(makeIntegerClampedKnots(0, knots), M_<float>*);

  // Six points do not fit the quadratic layout: the entry between the interior pair and the ones
  // keeps what it held, a new entry is 0.
  knots = knotsOf({9, 9, 9, 9, 9, 9, 9});
  // Nine knots are needed and the list had seven. The two segments that fit give the pair 0.5, and
  // index 5 belongs neither to that pair nor to the closing ones, so the old 9 shows through.
  makeQuadraticBezierSplineKnots(knots, 6);
  EXPECT_EQ(values(knots), (std::vector<float>{0, 0, 0, 0.5f, 0.5f, 9, 1, 1, 1}));
  knots = M_<float>();
  makeQuadraticBezierSplineKnots(knots, 6);
  EXPECT_EQ(knots[5u], 0.0f);
  EXPECT_THROW(makeCubicBezierSplineKnots(knots, -2), M_<float>*);
}

TEST(KnotBuilders, AppendSharesOneArray) {
  M_<float> knots;
  appendIntegerClampedKnots(knots, 3, 0);
  // The third argument is where writing starts. Three points fill six knots, so the second curve
  // begins at index 6 and its values restart from 0.
  appendIntegerClampedKnots(knots, 4, knots.count);
  EXPECT_EQ(values(knots), (std::vector<float>{0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 2, 2, 2}));
}

// The order of the tests decides where a vector fits more than one kind, as the last case shows.
// An empty vector and one whose end is a single float step above 1 both fall to the integer kind.
TEST(KnotClassify, FirstMatchWins) {
  M_<float> quadratic, cubic;
  makeQuadraticBezierSplineKnots(quadratic, 7);
  makeCubicBezierSplineKnots(cubic, 7);
  struct Case {
    M_<float> knots;
    int points;
    KnotKind kind;
  } cases[] = {
      {M_<float>(), 5, kIntegerClampedKnots},
      {knotsOf({0, 0, 0, 1, 2, 2, 2}), 4, kIntegerClampedKnots},
      {knotsOf({0, 0, 0, 0.5f, 0.5f, 1.0000001f}), 5, kIntegerClampedKnots},
      {quadratic, 7, kQuadraticBezierSplineKnots},
      {cubic, 7, kCubicBezierSplineKnots},
      {knotsOf({0, 0, 0, 0, 1, 1, 1, 1}), 4, kBezierSegmentKnots},
      {knotsOf({0, 0, 0, 1, 1, 1}), 3, kQuadraticBezierSplineKnots},  // three points: not a segment
  };
  for (const Case& c : cases) EXPECT_EQ(classifyKnotVector(c.knots, c.points), c.kind) << c.knots.count;
  // The classifier takes its list as const and throws a const pointer, so a handler for the
  // builders' plain pointer would not catch it.
  EXPECT_THROW(classifyKnotVector(knotsOf({0, 0, 1}), 3), const M_<float>*);
}

// Both conditions must hold: four zeros and ones are too short, and a single 0.5 among seven knots
// is enough to refuse.
TEST(KnotClassify, BezierVectorsNeedSixZerosOrOnes) {
  EXPECT_TRUE(isBezierKnotVector(knotsOf({0, 0, 0, 1, 1, 1})));
  EXPECT_FALSE(isBezierKnotVector(knotsOf({0, 0, 1, 1})));
  EXPECT_FALSE(isBezierKnotVector(knotsOf({0, 0, 0, 0.5f, 1, 1, 1})));
}

TEST(KnotRemake, RebuildsTheSameKindForTheNewCount) {
  // Passed by reference and changed only in the Bezier case, where the order equals the number of
  // points.
  int order = 3;
  M_<float> knots;
  makeQuadraticBezierSplineKnots(knots, 5);
  remakeKnotVector(knots, 7, order);
  EXPECT_EQ(values(knots), (std::vector<float>{0, 0, 0, kThird, kThird, kTwoThirds, kTwoThirds, 1, 1, 1}));
  EXPECT_EQ(order, 3);

  makeIntegerClampedKnots(4, knots);
  remakeKnotVector(knots, 5, order);
  EXPECT_EQ(values(knots), (std::vector<float>{0, 0, 0, 1, 2, 3, 3, 3}));

  knots = knotsOf({0, 0, 0, 0, 1, 1, 1, 1});
  // The old point count is given explicitly here. Going from 4 to 6 points keeps a single segment,
  // so the order rises from 3 to 6 and the knots become six zeros and six ones.
  remakeKnotVectorFrom(4, knots, 6, order);
  EXPECT_EQ(values(knots), (std::vector<float>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(order, 6);
}

TEST(SplineCheck, HostileOrdersKnotsAndWeightsAreRefused) {
  const float good[] = {0, 0, 0, 1, 2, 2, 2};
  const float falling[] = {0, 0, 0, 2, 1, 2, 2};
  const float withNan[] = {0, 0, 0, NAN, 2, 2, 2};
  struct Case {
    // A float, so that fractions and NaN can reach the check as an order.
    float order;
    int points;
    const float* knots;
    int knotCount;
    SplineFault fault;
  } cases[] = {
      {3, 4, good, 7, SplineFault::none},
      {1, 4, good, 7, SplineFault::orderOutOfRange},
      {17, 20, good, 7, SplineFault::orderOutOfRange},
      {2.5f, 4, good, 7, SplineFault::orderOutOfRange},
      {NAN, 4, good, 7, SplineFault::orderOutOfRange},
      {-3, 4, good, 7, SplineFault::orderOutOfRange},
      {3, 2, good, 7, SplineFault::orderAbovePoints},
      {3, 5, good, 7, SplineFault::tooFewKnots},
      {3, 4, falling, 7, SplineFault::knotsDecrease},
      {3, 4, withNan, 7, SplineFault::knotsDecrease},
  };
  // Faults are tested in a fixed sequence: order 17 with 20 points also lacks knots, yet the order
  // is what gets reported. Enough knots means points + order, so four points of order 3 just pass
  // with 7 and five points do not. The NaN knot counts as a decrease, because it does not compare
  // as greater or equal.
  for (const Case& c : cases)
    EXPECT_EQ(checkSplineDirection(c.order, c.points, c.knots, c.knotCount), c.fault)
        << c.order << " " << c.points;

  const float weights[] = {1, 0.5f, 2};
  const float zero[] = {1, 0, 2};
  const float negative[] = {1, -1, 2};
  const float infinite[] = {1, INFINITY, 2};
  EXPECT_EQ(checkSplineWeights(3, weights, 3), SplineFault::none);
  EXPECT_EQ(checkSplineWeights(4, weights, 3), SplineFault::weightCountMismatch);
  EXPECT_EQ(checkSplineWeights(3, zero, 3), SplineFault::weightNotPositive);
  EXPECT_EQ(checkSplineWeights(3, negative, 3), SplineFault::weightNotPositive);
  EXPECT_EQ(checkSplineWeights(3, infinite, 3), SplineFault::weightNotPositive);
  // In a longer list each bad weight is found wherever it stands; the largest float is a weight.
  for (const float bad : {0.0f, -0.0f, -1.0f, INFINITY, NAN}) {
    for (int at = 0; at < 9; ++at) {
      // Rebuilt on each pass, so exactly one entry is bad and an earlier one cannot hide a miss.
      // Trying all nine places covers the ends as well as the middle of the list.
      float list[9] = {1, 2, 0.5f, 3, 1, 1, std::numeric_limits<float>::max(), 1e-30f, 4};
      EXPECT_EQ(checkSplineWeights(9, list, 9), SplineFault::none);
      list[at] = bad;
      EXPECT_EQ(checkSplineWeights(9, list, 9), SplineFault::weightNotPositive) << bad << " at " << at;
    }
  }
  EXPECT_STRNE(splineFaultText(SplineFault::tooFewKnots), "");
  EXPECT_STREQ(splineFaultText(SplineFault::none), "");
}

}  // namespace
