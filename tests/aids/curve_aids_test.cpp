// A planar NURBS curve shown as an aid: samples, the control polygon back and the marker walk.

#include "aids/curve_aids.h"

#include "builds/nurbs_lathe.h"
#include "nurbs/knots.h"
#include "tests/aids/aid_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

using CurveAids = AidFixture;

M_<Vec3<float>>& aidPoints() {
  auto* lines = dynamic_cast<IndexedLineSet*>(g_aidLineShape->geometry.value.get());
  return dynamic_cast<Coordinate*>(lines->coord.value.get())->point.value;
}

std::vector<Transform*> handleMarkers() {
  std::vector<Transform*> out;
  M_<Ptr<Node>>& children = g_aidLineHolder->children.value;
  for (int i = 1; i < children.count; ++i) out.push_back(dynamic_cast<Transform*>(children.data[i].get()));
  return out;
}

struct Curve {
  M_<Vec2<float>> points;
  M_<float> weights, knots;
};

Curve quadraticSpline(int n, float y) {
  Curve c;
  for (int i = 0; i < n; ++i) {
    c.points.append({float(i), y});
    c.weights.append(1);
  }
  makeQuadraticBezierSplineKnots(c.knots, n);
  return c;
}

TEST_F(CurveAids, TwoPointsDrawOnlyThePolygonBackAndTwoMarkers) {
  const M_<Vec2<float>> points{{0, 0}, {1, 10}};
  showNurbsCurveAid(points, points, M_<float>{1, 1}, M_<float>{}, 0, 0, 0, 1, 0.1f, Matrix{});
  EXPECT_EQ(g_shownAid, g_aidLineHolder.get());
  EXPECT_EQ(aidPoints(), (M_<Vec3<float>>{{1, 1, 0}, {0, 0, 0}}));
  ASSERT_EQ(handleMarkers().size(), 2u);
  EXPECT_EQ(ballOf(handleMarkers()[0]), g_redBall.get());
}

// A quadratic Bezier spline of 7 points: markers on 0, 1, 3, 5 and 6; the even interior points get
// none, so selecting one leaves every marker green.
TEST_F(CurveAids, ASplineCurveIsSampledAndMarkedOnItsOddPointsAndEnds) {
  Matrix shift;
  shift.setTranslation(0, 0, 2);
  const Curve c = quadraticSpline(7, 1);
  showNurbsCurveAid(c.points, c.points, c.weights, c.knots, 3, c.knots[2u],
                    c.knots[unsigned(c.knots.count - 2)], 2, 1, shift);
  const M_<Vec3<float>>& points = aidPoints();
  ASSERT_EQ(points.count, 1000 + 7);
  expectNear(points[0u], {0, 1, 2});
  expectNear(points[1000u], {6, 1, 2});
  expectNear(points[1006u], {0, 1, 2});
  const std::vector<Transform*> markers = handleMarkers();
  ASSERT_EQ(markers.size(), 5u);
  const float xs[] = {0, 1, 3, 5, 6};
  for (size_t i = 0; i < 5; ++i) {
    expectNear(markers[i]->translation.value, {xs[i], 1, 2});
    EXPECT_EQ(ballOf(markers[i]), xs[i] == 3 ? g_redBall.get() : g_greenBall.get());
  }
  showNurbsCurveAid(c.points, c.points, c.weights, c.knots, 2, c.knots[2u],
                    c.knots[unsigned(c.knots.count - 2)], 2, 1, shift);
  for (Transform* marker : handleMarkers()) EXPECT_EQ(ballOf(marker), g_greenBall.get());

  // An even count under the same walk marks only points that exist.
  const Curve even = quadraticSpline(6, 0);
  showNurbsCurveAid(even.points, even.points, even.weights, even.knots, 0, 0, 1, 2, 1, Matrix{});
  EXPECT_EQ(handleMarkers().back()->translation.value.x, 5);

  showNurbsCurveAid(M_<Vec2<float>>{}, M_<Vec2<float>>{}, M_<float>{}, M_<float>{}, 0, 0, 0, 2, 1, Matrix{});
  EXPECT_EQ(g_shownAid, nullptr);
}

TEST_F(CurveAids, ANurbsLatheShowsItsProfileInItsPlane) {
  Part& part = addTop("vase", 0);
  Ptr<NurbsLathe> lathe = new NurbsLathe();
  model->build.value.append(lathe.get());
  lathe->part.set(&part);
  (*lathe->fieldInts())[0] = 1;
  lathe->showAid();
  EXPECT_EQ(g_shownAid, g_aidLineHolder.get());
  EXPECT_EQ(aidPoints().count, 1000 + lathe->point.value.count);
  const Vec2<float> first = lathe->designPoint.value[0u];
  expectNear(aidPoints()[unsigned(aidPoints().count - 1)], {first.x, first.y, 0});
  EXPECT_EQ(ballOf(handleMarkers()[1]), g_redBall.get());
}

}  // namespace
