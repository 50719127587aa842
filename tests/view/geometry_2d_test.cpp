#include "view/geometry_2d.h"

#include <gtest/gtest.h>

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

TEST(Geometry2D, TrianglesMeetTheSelectionRectangleByEdgeOrCorner) {
  g_selectionRect = {0, 2, 0, 2};
  EXPECT_TRUE(triangleCrossesSelectionRect({1, 1}, {3, 1}, {1, 3}));         // an edge leaves the rectangle
  EXPECT_FALSE(triangleCrossesSelectionRect({5, 5}, {6, 5}, {5, 6}));        // far away
  EXPECT_FALSE(triangleCrossesSelectionRect({-5, -5}, {20, -5}, {-5, 20}));  // around it
  EXPECT_TRUE(selectionCornerInTriangle({-5, -5}, {20, -5}, {-5, 20}));
  EXPECT_FALSE(selectionCornerInTriangle({5, 5}, {6, 5}, {5, 6}));
  g_selectionRect = {0, 0, 0, 0};
}

}  // namespace
