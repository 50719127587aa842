/*
 * Runs the regeneration step on bare grids and checks the points, degrees, caches and faults it
 * leaves behind. Regeneration derives the degrees from the orders, applies the seam, pole and
 * junction rules to the points, and records in the fault field whether the spline data can be
 * evaluated. The flags decide which rules apply: showAll turns off the smoothing, and inCage keeps
 * the border lines. The last tests cover the conversion between design points and weighted points,
 * which must agree before regeneration is called.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "nurbs/patch_net.h"
#include "nurbs/point_math.h"
#include "test_patch.h"

namespace {

using V3 = Vec3<float>;

TEST(Regenerate, EmptyPointListOnlySetsTheDegrees) {
  TestPatch patch;
  patch.order = {4, 2};
  // The stale value 9 shows that the degrees are set from the orders even when there are no
  // points, and that no default grid is made up for an empty list.
  patch.uDegree = patch.vDegree = 9;
  regeneratePatchNet(patch.net);
  EXPECT_EQ(patch.uDegree, 3);
  EXPECT_EQ(patch.vDegree, 1);
  EXPECT_EQ(patch.designPoints.count, 0);
  EXPECT_EQ(patch.lastColumnPoints.count, 0);
}

TEST(Regenerate, SeamCopyWithAllPointsShown) {
  TestPatch patch;
  patch.makeGrid(4, 3, [](int c, int r) { return float(c * c + r); });
  patch.uJoinEnds = true;
  patch.showAll = true;
  regeneratePatchNet(patch.net);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(patch.weighted(r, 3), patch.weighted(r, 0));
    EXPECT_EQ(patch.design(r, 3), patch.design(r, 0));
    EXPECT_EQ(patch.design(r, 1), (V3{1, float(r), float(1 + r)}));  // nothing smoothed
    // The last-column cache must be filled after the seam copy, or it would still hold the old
    // last column.
    EXPECT_EQ(patch.lastColumnPoints[unsigned(r)], patch.weighted(r, 0));
  }
}

TEST(Regenerate, BeginPoleOnAClosedPatchTakesColumnOne) {
  TestPatch patch;
  patch.makeGrid(5, 3, [](int c, int r) { return float(c + 10 * r); });
  // Every point gets a different weight, so the weighted list has to be rebuilt before
  // regenerating.
  for (int i = 0; i < 15; ++i) patch.weights[unsigned(i)] = 1.0f + 0.1f * i;
  weightPoints(patch.net);
  patch.uJoinEnds = patch.beginSP = true;
  patch.showAll = false;
  // The edit point starts inside the pole row, at column 3. All points of that row are about to
  // coincide, so it is moved to column 1, whose point the row takes.
  patch.fieldInts[0u] = 3;
  const V3 representative = patch.designPoints[1u];
  regeneratePatchNet(patch.net);
  EXPECT_EQ(patch.fieldInts[0u], 1);
  for (int c = 0; c < 5; ++c) {
    // A tolerance is needed because the shared point is multiplied and divided by differing
    // weights on its way back to a design point.
    EXPECT_NEAR(patch.design(0, c).x, representative.x, 1e-6f) << c;
    EXPECT_NEAR(patch.design(0, c).z, representative.z, 1e-6f) << c;
  }
  // Row 1 is not a pole: its seam points are the midpoint of columns 1 and 3.
  EXPECT_EQ(patch.design(1, 0), midpoint(patch.design(1, 1), patch.design(1, 3)));
  EXPECT_EQ(patch.design(1, 4), patch.design(1, 0));
}

TEST(Regenerate, EndPoleMovesTheEditPointOutOfTheLastRow) {
  TestPatch patch;
  patch.makeGrid(3, 3, [](int c, int) { return float(c); });
  patch.endSP = true;
  patch.showAll = false;
  patch.fieldInts[0u] = 8;
  regeneratePatchNet(patch.net);
  // On an open patch the pole is represented by column 0, so the edit point moves from entry 8 to
  // 2 * 3 + 0 = 6.
  EXPECT_EQ(patch.fieldInts[0u], 6);
  EXPECT_EQ(patch.design(2, 2), patch.design(2, 0));
  // Only the last row collapses; the row before it keeps its point.
  EXPECT_EQ(patch.design(1, 2), (V3{2, 1, 2}));
}

TEST(Regenerate, QuadraticSplineKnotsTieTheJunctions) {
  TestPatch patch;
  patch.makeGrid(7, 5, [](int c, int r) { return float(c * c * r); });
  // These knots make every second interior line a junction between two quadratic pieces: columns 2
  // and 4 of seven, and row 2 of five.
  makeQuadraticBezierSplineKnots(patch.uKnot, 7);
  makeQuadraticBezierSplineKnots(patch.vKnot, 5);
  patch.showAll = false;
  regeneratePatchNet(patch.net);
  for (int r = 0; r < 5; ++r) {
    // For example, in row 1 the heights of columns 1 and 3 are 1 and 9, so column 2 moves from 4
    // to 5.
    EXPECT_EQ(patch.design(r, 2), midpoint(patch.design(r, 1), patch.design(r, 3))) << r;
    EXPECT_EQ(patch.design(r, 4), midpoint(patch.design(r, 3), patch.design(r, 5))) << r;
    EXPECT_EQ(patch.design(r, 6), (V3{6, float(r), float(36 * r)})) << r;  // the last column stays
  }
  for (int c = 0; c < 7; ++c)
    EXPECT_EQ(patch.design(2, c), midpoint(patch.design(1, c), patch.design(3, c))) << c;
  EXPECT_EQ(patch.weighted(2, 4), patch.design(2, 4));  // weight 1
}

TEST(Regenerate, InsideACageTheBorderRowsAndColumnsKeepTheirPoints) {
  const auto height = [](int c, int r) { return float(c * c + r * r * r); };
  TestPatch original;
  original.makeGrid(5, 5, height);

  TestPatch seams;
  seams.makeGrid(5, 5, height);
  seams.uJoinEnds = true;
  seams.showAll = false;
  seams.inCage = true;
  regeneratePatchNet(seams.net);
  for (int r : {0, 4}) {
    EXPECT_EQ(seams.design(r, 0), original.design(r, 0)) << r;
    EXPECT_EQ(seams.design(r, 4), original.design(r, 0)) << r;  // only the seam copy
  }
  // An interior row still gets the smoothed seam: heights 9 and 17 in columns 1 and 3 give 13.
  EXPECT_EQ(seams.design(2, 0), midpoint(original.design(2, 1), original.design(2, 3)));

  TestPatch junctions;
  junctions.makeGrid(5, 5, height);
  makeQuadraticBezierSplineKnots(junctions.uKnot, 5);
  makeQuadraticBezierSplineKnots(junctions.vKnot, 5);
  junctions.showAll = false;
  junctions.inCage = true;
  regeneratePatchNet(junctions.net);
  // Column 2 and row 2 are the junction lines here, yet where they meet the border of the grid the
  // points stay.
  EXPECT_EQ(junctions.design(0, 2), original.design(0, 2));
  EXPECT_EQ(junctions.design(4, 2), original.design(4, 2));
  EXPECT_EQ(junctions.design(2, 0), original.design(2, 0));
  EXPECT_EQ(junctions.design(2, 4), original.design(2, 4));
  // Inside the border the junctions are tied as usual: in row 1 heights 2 and 10 give 6 instead of
  // 5, and in column 1 heights 2 and 28 give 15 instead of 9.
  EXPECT_EQ(junctions.design(1, 2), midpoint(original.design(1, 1), original.design(1, 3)));
  EXPECT_EQ(junctions.design(2, 1), midpoint(junctions.design(1, 1), junctions.design(3, 1)));
}

TEST(Regenerate, DimensionsDisagreeingWithThePointsResetAFlatGrid) {
  TestPatch patch;
  patch.makeGrid(2, 2);
  // Six points are expected but only four exist, so the point list is replaced by a flat grid one
  // unit wide, centred on x = 0, with y running from 0 to 1.
  patch.dim = {3, 2};
  // The weights keep their length, so the last-column cache runs past them after the reset.
  EXPECT_THROW(regeneratePatchNet(patch.net), M_<float>*);
  const V3 expected[] = {{-0.5f, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}, {-0.5f, 1, 0}, {0, 1, 0}, {0.5f, 1, 0}};
  ASSERT_EQ(patch.points.count, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(patch.points[unsigned(i)], expected[i]) << i;
  EXPECT_EQ(patch.weights.count, 4);
  // The fault is already recorded when the exception leaves, so a caller that catches it can still
  // read the reason.
  EXPECT_EQ(patch.fault, SplineFault::tooFewKnots);

  TestPatch closed;
  closed.makeGrid(2, 2);
  closed.dim = {3, 2};
  closed.uJoinEnds = true;
  // With joined ends the failure comes from a point list and not from the weights.
  EXPECT_THROW(regeneratePatchNet(closed.net), M_<Vec3<float>>*);
}

TEST(Regenerate, HostileSplineDataIsRecordedAsAFault) {
  // Each case spoils one thing in a valid 4 x 3 grid, so the recorded fault can be traced to that
  // change. The first case changes nothing and must give no fault.
  struct Case {
    const char* name;
    void (*spoil)(TestPatch&);
    SplineFault fault;
  } cases[] = {
      {"valid", [](TestPatch&) {}, SplineFault::none},
      {"order 17", [](TestPatch& p) { p.order.x = 17; }, SplineFault::orderOutOfRange},
      {"order 1", [](TestPatch& p) { p.order.y = 1; }, SplineFault::orderOutOfRange},
      {"order above points", [](TestPatch& p) { p.order.x = 5; }, SplineFault::orderAbovePoints},
      {"short knots", [](TestPatch& p) { p.vKnot.resize(5); }, SplineFault::tooFewKnots},
      {"falling knots", [](TestPatch& p) { p.uKnot[3u] = 5; }, SplineFault::knotsDecrease},
      {"zero weight", [](TestPatch& p) { p.weights[4u] = 0; }, SplineFault::weightNotPositive},
      {"missing weight", [](TestPatch& p) { p.weights.resize(11); }, SplineFault::weightCountMismatch},
      {"huge grid",
       [](TestPatch& p) {
         // Each side fits an int, but their product of 1e18 does not fit a 32-bit one.
         p.dim = {1e9f, 1e9f};
       },
       SplineFault::gridOutOfRange},
      {"negative grid",
       [](TestPatch& p) {
         p.dim = {-4, 3};
       },
       SplineFault::gridOutOfRange},
  };
  for (const Case& c : cases) {
    TestPatch patch;
    patch.makeGrid(4, 3);
    c.spoil(patch);
    // Whether a spoiled patch also throws is not the question here. Whatever leaves the call is
    // swallowed, and only the recorded fault is compared.
    try {
      regeneratePatchNet(patch.net);
    } catch (...) {
    }
    EXPECT_EQ(patch.fault, c.fault) << c.name;
  }
}

TEST(Regenerate, NotANumberOrderGivesDegreeZero) {
  TestPatch patch;
  patch.makeGrid(3, 3);
  // Converting a NaN to int is undefined in C++, so the degree needs a defined result of its own;
  // 0 is expected, together with the order fault.
  patch.order = {NAN, 3};
  regeneratePatchNet(patch.net);
  EXPECT_EQ(patch.uDegree, 0);
  EXPECT_EQ(patch.fault, SplineFault::orderOutOfRange);
}

TEST(WeightPoints, RoundTripKeepsTheDesignPoints) {
  TestPatch patch;
  patch.makeGrid(3, 2, [](int c, int r) { return 0.3f * c - r; });
  const float w[] = {0.5f, 2, 3, 0.25f, 1, 7};
  for (int i = 0; i < 6; ++i) patch.weights[unsigned(i)] = w[i];
  M_<Vec3<float>> before = patch.designPoints;
  weightPoints(patch.net);
  // The design point (1, 0, 0.3) times its weight 2.
  EXPECT_EQ(patch.points[1u], (V3{2, 0, 0.6f}));
  unweightPoints(patch.net);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(patch.designPoints[unsigned(i)].x, before[unsigned(i)].x, 1e-6f);
    EXPECT_NEAR(patch.designPoints[unsigned(i)].z, before[unsigned(i)].z, 1e-6f);
  }
}

// Design points come out exactly as each weighted point divided by its own weight, over whole groups
// of points and a remainder, and a point of weight 0 (either sign) keeps its weighted value; weighting
// multiplies back exactly. A weight list shorter than the points is refused with the list.
TEST(WeightPoints, EachPointIsDividedAndMultipliedByItsOwnWeightExactly) {
  TestPatch patch;
  patch.makeGrid(7, 1, [](int c, int) { return 0.1f + 1.7f * float(c); });
  const float w[] = {3, 0, 0.7f, -0.0f, 1e-3f, 11, 0.3f};
  for (int i = 0; i < 7; ++i) patch.weights[unsigned(i)] = w[i];
  // The weights were changed after the grid was made, so the existing weighted points are simply
  // divided by the new values.
  unweightPoints(patch.net);
  ASSERT_EQ(patch.designPoints.count, 7);
  for (int i = 0; i < 7; ++i) {
    const V3 p = patch.points[unsigned(i)];
    // Minus zero compares equal to 0, so both zero weights take the branch that avoids the
    // division.
    const V3 expected = w[i] == 0 ? p : V3{p.x / w[i], p.y / w[i], p.z / w[i]};
    EXPECT_EQ(patch.designPoints[unsigned(i)], expected) << i;
  }
  // Weighting back multiplies each design point by its own weight, exactly.
  weightPoints(patch.net);
  // A zero weight does not survive the round trip: its design point was kept, but weighting turns
  // the weighted point into zeros.
  for (int i = 0; i < 7; ++i) {
    const V3 d = patch.designPoints[unsigned(i)];
    EXPECT_EQ(patch.points[unsigned(i)], (V3{d.x * w[i], d.y * w[i], d.z * w[i]})) << i;
  }
  // Six weights for seven points must be refused in both directions.
  patch.weights.resize(6);
  EXPECT_THROW(unweightPoints(patch.net), M_<float>*);
  EXPECT_THROW(weightPoints(patch.net), M_<float>*);
}

}  // namespace
