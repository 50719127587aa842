// Snapping points to the reference grid: per axis, in a moved and turned frame, polar, and off.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "nodes/grid.h"

namespace {

void expectNear(const Vec3<float>& got, const Vec3<float>& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// Step 0.5 (scale 1, two sub-squares), snapping on.
Ptr<Grid> snappingGrid() {
  Ptr<Grid> grid = new Grid();
  grid->snap.value = true;
  return grid;
}

TEST(GridSnap, RoundsEachSwitchedOnAxisToTheStep) {
  struct Case {
    bool snap, x, y, z;
    Vec3<float> want;
  };
  const Case cases[] = {
      {true, true, true, true, {0.5f, 0.5f, 0}},
      {true, false, true, true, {0.26f, 0.5f, 0}},
      {true, true, false, false, {0.5f, 0.74f, -0.24f}},
      {false, true, true, true, {0.26f, 0.74f, -0.24f}},
  };
  for (const Case& c : cases) {
    Ptr<Grid> grid = snappingGrid();
    grid->snap.value = c.snap;
    grid->xDim.value = c.x;
    grid->yDim.value = c.y;
    grid->zDim.value = c.z;
    Vec3<float> p{0.26f, 0.74f, -0.24f};
    grid->snapPoint(p);
    expectNear(p, c.want, "axis switches");
  }
}

TEST(GridSnap, SnapsInTheGridsMovedAndTurnedFrame) {
  Ptr<Grid> grid = snappingGrid();
  grid->position.value = {0.1f, 0.2f, 0};
  grid->orientation.value = {0, 0, 1, float(std::numbers::pi / 2)};  // the grid's x runs along world y
  Vec3<float> p{0.1f - 0.3f, 0.2f + 0.9f, 0.1f};                     // frame point (0.9, 0.3, 0.1)
  grid->snapPoint(p);
  expectNear(p, {0.1f - 0.5f, 0.2f + 1.0f, 0}, "frame (1, 0.5, 0) back in the world");
}

TEST(GridSnap, TwoDimensionalSnapRoundsBothCoordinates) {
  Ptr<Grid> grid = snappingGrid();
  Vec2<float> p{0.76f, -0.3f};
  grid->snapPoint2D(p);
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_FLOAT_EQ(p.y, -0.5f);
  grid->snap.value = false;
  Vec2<float> kept{0.76f, -0.3f};
  grid->snapPoint2D(kept);
  EXPECT_FLOAT_EQ(kept.x, 0.76f);
}

TEST(GridSnap, PolarSnapTakesTheNearestDirectionAndRadius) {
  Ptr<Grid> grid = snappingGrid();
  grid->polar.value = true;
  grid->xyPlane.value = true;
  // 16 x 2 = 32 directions (11.25 degrees apart); radii in steps of 1 x 1 / 2.
  const double angle = 12.0 * std::numbers::pi / 180;
  Vec3<float> p{float(0.9 * std::cos(angle)), float(0.9 * std::sin(angle)), 0.3f};
  grid->snapPoint(p);
  const double snapped = 11.25 * std::numbers::pi / 180;
  expectNear(p, {float(std::cos(snapped)), float(std::sin(snapped)), 0.5f}, "xy plane");

  grid->xyPlane.value = false;
  grid->xzPlane.value = true;
  Vec3<float> q{0, 0.2f, 0.7f};  // straight along z: a quarter turn from x in the xz plane
  grid->snapPoint(q);
  expectNear(q, {0, 0, 0.5f}, "xz plane: radius 0.7 to 0.5, height 0.2 to 0");

  grid->xzPlane.value = false;
  Vec3<float> none{0.3f, 0.2f, 0.7f};
  grid->snapPoint(none);
  expectNear(none, {0.3f, 0.2f, 0.7f}, "no plane: the point stays");
}

// A grid read from a file with a size or a sub-square count of 0 has no finite step:
// snapping leaves the point where it was instead of writing a value that is no number, in the
// rectangular, polar and two-dimensional forms.
TEST(GridSnap, AGridWithoutAFiniteStepLeavesThePointAlone) {
  struct Case {
    float scale;
    int subSquares;
    float radius;
    int squares;
    bool polar;
  };
  const Case cases[] = {
      {0, 2, 1, 16, false}, {1, 0, 1, 16, false}, {0, 0, 1, 16, false},
      {0, 2, 1, 16, true},  {1, 0, 1, 16, true},  {1, 2, 0, 16, true},   {1, 2, 1, 0, true},
  };
  for (const Case& c : cases) {
    Ptr<Grid> grid = snappingGrid();
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", subSquares " << c.subSquares << ", radius "
                                    << c.radius << ", squares " << c.squares << (c.polar ? ", polar" : ""));
    grid->scale.value = c.scale;  // as a file's reader stores them
    grid->subSquares.value = c.subSquares;
    grid->radius.value = c.radius;
    grid->squares.value = c.squares;
    grid->polar.value = c.polar;
    grid->xyPlane.value = true;
    Vec3<float> p{0.26f, 0.74f, -0.24f};
    grid->snapPoint(p);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    expectNear(p, {0.26f, 0.74f, -0.24f}, "kept");
    Vec2<float> q{0.76f, -0.3f};
    grid->snapPoint2D(q);
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
  }
}

}  // namespace
