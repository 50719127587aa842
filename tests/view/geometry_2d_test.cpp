/*
 * Checks plane geometry functions against small triangles and segments whose answers can be worked
 * out by hand. The functions treat borders differently: some count a touch as a hit, the strict
 * containment test does not, and the facing tests accept only counter-clockwise corners. The
 * rectangle tests take their rectangle from the global selectionRectangle, which must be set
 * before the call and is cleared again at the end of each such test.
 */
#include "view/geometry_2d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using P = Vec2<float>;

struct SegmentCase {
  P a, b, c, d;
  bool meet;
};

TEST(Geometry2D, SegmentsMeetWhereTheyTouchOrCross) {
  const SegmentCase cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},    // crossing diagonals
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, false},   // parallel
      {{0, 0}, {1, 0}, {1, 0}, {1, 1}, true},    // one shared end point
      {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false},  // the crossing lies past the first segment
      {{0, 0}, {4, 0}, {2, 1}, {2, 3}, false},   // the crossing lies past the second segment
      {{0, 0}, {4, 0}, {2, -1}, {2, 3}, true},
  };
  for (const SegmentCase& c : cases)
    EXPECT_EQ(crossCompare2d(c.a, c.b, c.c, c.d), c.meet) << c.c.x << " " << c.d.y;
}

TEST(Geometry2D, LinesCrossAtTheirIntersection) {
  const P x = lineIntersection2D({0, 0}, {2, 2}, {0, 2}, {2, 0});
  EXPECT_FLOAT_EQ(x.x, 1);
  EXPECT_FLOAT_EQ(x.y, 1);
  const P y = lineIntersection2D({0, 1}, {4, 1}, {3, -5}, {3, 5});
  EXPECT_FLOAT_EQ(y.x, 3);
  EXPECT_FLOAT_EQ(y.y, 1);
}

TEST(Geometry2D, PointsInTrianglesIncludeTheBorder) {
  const P a{0, 0}, b{4, 0}, c{0, 4};
  EXPECT_TRUE(isPointInTriangle2D(a, b, c, {1, 1}));
  EXPECT_TRUE(isPointInTriangle2D(a, b, c, {2, 2}));
  EXPECT_TRUE(isPointInTriangle2D(a, b, c, {2, 0}));
  EXPECT_FALSE(isPointInTriangle2D(a, b, c, {3, 3}));
  EXPECT_FALSE(isPointInTriangle2D(a, b, c, {-0.1f, 1}));
  EXPECT_FALSE(isPointInTriangle2D(a, b, c, {1, 5}));
}

// The two functions complement each other: a triangle that encloses the rectangle has no edge
// through it, so the edge test says no and only the corner test finds it.
TEST(Geometry2D, TrianglesMeetTheSelectionRectangleByEdgeOrCorner) {
  selectionRectangle = {0, 2, 0, 2, 0, 0};  // left 0, top 2, right 2, bottom 0
  EXPECT_TRUE(triangleCrossesSelectionRect({1, 1}, {3, 1}, {1, 3}));         // an edge leaves the rectangle
  EXPECT_FALSE(triangleCrossesSelectionRect({5, 5}, {6, 5}, {5, 6}));        // far away
  EXPECT_FALSE(triangleCrossesSelectionRect({-5, -5}, {20, -5}, {-5, 20}));  // around it
  EXPECT_TRUE(selectionCornerInTriangle({-5, -5}, {20, -5}, {-5, 20}));
  EXPECT_FALSE(selectionCornerInTriangle({5, 5}, {6, 5}, {5, 6}));
  selectionRectangle = {};
}

TEST(Geometry2D, SegmentsCrossTheRubberBandOnlyThroughAnEdge) {
  // Read as left -1, top 1, right 1 and bottom -1, this is a square around the origin.
  selectionRectangle = {-1, 1, 0, 1, -1, 0};
  EXPECT_TRUE(segmentCrossesSelectionRect({0, 0}, {3, 0}));     // inside to outside
  EXPECT_TRUE(segmentCrossesSelectionRect({-3, 0.5f}, {3, 0.5f}));  // through both sides
  EXPECT_FALSE(segmentCrossesSelectionRect({-0.5f, 0}, {0.5f, 0}));  // wholly inside
  EXPECT_FALSE(segmentCrossesSelectionRect({2, 2}, {3, 3}));     // wholly outside
  selectionRectangle = {};
}

// The direction of the turn from a over b to c decides: (1, 0) followed by (0, 1) turns
// counter-clockwise and is a front. Corners on one line or on one spot enclose no area, which does
// not count as front.
TEST(Geometry2D, FrontFacesTurnCounterClockwise) {
  const struct {
    P a, b, c;
    bool front;
  } cases[] = {
      {{0, 0}, {1, 0}, {0, 1}, true},
      {{0, 0}, {0, 1}, {1, 0}, false},
      {{0, 0}, {1, 1}, {2, 2}, false},  // on one line
      {{0, 0}, {0, 0}, {0, 0}, false},  // one point
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isFrontFacing2D(c.a, c.b, c.c), c.front) << c.b.x << " " << c.b.y;
    EXPECT_EQ(isTriangleFrontFacing2D(c.a, c.b, c.c), c.front);
    EXPECT_EQ(isFrontFacing3D({c.a.x, c.a.y, 5}, {c.b.x, c.b.y, -2}, {c.c.x, c.c.y, 0}), c.front)
        << "only x and y decide";
  }
}

// The point tested is the third argument and the last corner the fourth, unlike
// isPointInTriangle2D, which takes the point last.
TEST(Geometry2D, StrictContainmentIgnoresWindingAndExcludesEdges) {
  const P a{0, 0}, b{4, 0}, c{0, 4};
  EXPECT_TRUE(isPointStrictlyInTriangle2D(a, b, {1, 1}, c));
  EXPECT_TRUE(isPointStrictlyInTriangle2D(a, c, {1, 1}, b));  // the other winding
  EXPECT_FALSE(isPointStrictlyInTriangle2D(a, b, {2, 0}, c));  // on an edge
  EXPECT_FALSE(isPointStrictlyInTriangle2D(a, b, {0, 0}, c));  // on a corner
  EXPECT_FALSE(isPointStrictlyInTriangle2D(a, b, {3, 3}, c));
  EXPECT_FALSE(isPointStrictlyInTriangle2D(a, {2, 2}, {1, 1}, {4, 4}));  // degenerate
}

TEST(Geometry2D, ScanLineCrossingsFindTheRisingAndFallingEdges) {
  // Counter-clockwise: edge 0 runs along y = 0, edge 1 climbs from (4, 0) to (0, 4), edge 2 descends.
  const P tri[3] = {{0, 0}, {4, 0}, {0, 4}};
  int edge = 0;
  P rising;
  // edge is both the place where the search starts and the index found. Edge 0 is level and is
  // passed over; edge 1 reaches height 1 at x = 4 - 1 = 3. Adding one lets the falling search go
  // on behind it, with edge 2 at x = 0.
  ASSERT_TRUE(triangleRisingEdgeCrossing(tri, edge, {1, 1}, rising));
  EXPECT_EQ(edge, 1);
  EXPECT_FLOAT_EQ(rising.x, 3);
  edge += 1;
  P falling;
  ASSERT_TRUE(triangleFallingEdgeCrossing(tri, edge, {1, 1}, falling));
  EXPECT_EQ(edge, 2);
  EXPECT_FLOAT_EQ(falling.x, 0);
  // Above the triangle no edge climbs through the height.
  edge = 0;
  EXPECT_FALSE(triangleRisingEdgeCrossing(tri, edge, {1, 5}, rising));
  // The depth is interpolated along the crossing edges with the same fraction.
  const Vec3<float> deep[3] = {{0, 0, 0}, {4, 0, 4}, {0, 4, 0}};
  edge = 0;
  Vec3<float> crossing;
  // Height 1 is a quarter of the way up edge 1, so the depth falls from 4 by a quarter to 3.
  ASSERT_TRUE(triangleRisingEdgeCrossing3D(deep, edge, {1, 1}, crossing));
  EXPECT_FLOAT_EQ(crossing.z, 3);
}

TEST(Geometry2D, PointInTriangleWithDepthTakesOnlyFrontFaces) {
  const Vec3<float> front[3] = {{0, 0, 1}, {4, 0, 1}, {0, 4, 3}};
  const Vec3<float> back[3] = {{0, 0, 1}, {0, 4, 3}, {4, 0, 1}};
  Vec3<float> out{9, 9, 9};
  // The depth grows from 1 at y = 0 to 3 at y = 4, so height 2 gives 2. The back triangle has the
  // same corners with two exchanged, which reverses its winding.
  ASSERT_TRUE(isPointInTriangleWithDepth(front, {1, 2}, out));
  EXPECT_FLOAT_EQ(out.x, 1);
  EXPECT_FLOAT_EQ(out.y, 2);
  EXPECT_FLOAT_EQ(out.z, 2);
  EXPECT_TRUE(isPointInTriangleWithDepth(front, {0, 2}, out)) << "the left edge is inside";
  EXPECT_TRUE(isPointInTriangleWithDepth(front, {2, 2}, out)) << "the right edge is inside";
  out = {9, 9, 9};
  EXPECT_FALSE(isPointInTriangleWithDepth(back, {1, 2}, out)) << "a clockwise triangle holds no point";
  EXPECT_FALSE(isPointInTriangleWithDepth(front, {3, 3}, out));
  EXPECT_EQ(out, (Vec3<float>{9, 9, 9})) << "a miss leaves out";
  // A height on a horizontal edge gives no number for it, and no hit through it.
  EXPECT_FALSE(isPointInTriangleWithDepth(front, {1, 0}, out));
}

TEST(Geometry2D, EdgeDistancesAreToTheEdgesLine) {
  const P tri[3] = {{0, 0}, {4, 0}, {0, 4}};
  EXPECT_NEAR(distanceToTriangleEdgeLine(0, tri, 1, 1), 1, 1e-6);
  EXPECT_NEAR(distanceToTriangleEdgeLine(0, tri, 9, -2), 2, 1e-6) << "past the edge's end: the line";
  // Edge 1 lies on x + y = 4, which passes the origin at a distance of 4 / sqrt(2) = sqrt(8).
  EXPECT_NEAR(distanceToTriangleEdgeLine(1, tri, 0, 0), std::sqrt(8.0f), 1e-5);
  EXPECT_NEAR(distanceToTriangleEdgeLine(2, tri, 1, 1), 1, 1e-6);
  EXPECT_FLOAT_EQ(distance2D({0, 0}, {3, 4}), 5);
}

}  // namespace
