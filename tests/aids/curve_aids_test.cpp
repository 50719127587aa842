// A planar NURBS curve shown as an aid: samples, the control polygon back and the marker walk.

#include "aids/curve_aids.h"

#include <functional>
#include <utility>
#include <vector>

#include "builds/nurbs_lathe.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "tests/aids/aid_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

using CurveAids = AidFixture;

M_<Vec3<float>>& aidPoints() {
  return aidLinePoints(g_curveAidLineShape.get());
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

// A drag shows the same curve again and again with a point or two moved: each showing draws exactly
// the samples, the control polygon and the markers of the curve as it stands, whatever changed since
// the last and whatever else was shown in between.
TEST_F(CurveAids, EachShowingSamplesTheCurveAsItStands) {
  Curve c = quadraticSpline(11, 1);
  Matrix place;
  place.setTranslation(0, 0, 2);
  const auto show = [&] {
    showNurbsCurveAid(c.points, c.points, c.weights, c.knots, 3, 0, 5, 2, 1.5f, place);
    std::vector<Vec3<float>> want(1000);
    Matrix carry;
    carry.setScale(1, 1.5f, 1);
    Matrix::multiply(carry, carry, place);
    sampleNurbsCurve2Carried(10, 2, c.knots.data, c.points.data, c.weights.data, carry,
                             EvenParameters{.u0 = 0, .u1 = 5, .divisions = 1001, .count = 1000}, want.data());
    const M_<Vec3<float>>& drawn = aidPoints();
    int differing = 0;
    for (int i = 0; i < 1000; ++i) differing += !(drawn[unsigned(i)] == want[size_t(i)]);
    // The control polygon back from the last point, and the markers on 0, 1, 3, ..., 9 and 10.
    const auto placed = [&](int k) {
      Vec3<float> at;
      Matrix::transformPoint(at, place, c.points[unsigned(k)].x, 1.5f * c.points[unsigned(k)].y, 0);
      return at;
    };
    for (int j = 0; j < 11; ++j) differing += !(drawn[unsigned(1000 + j)] == placed(10 - j));
    const std::vector<Transform*> markers = handleMarkers();
    const int marked[] = {0, 1, 3, 5, 7, 9, 10};
    if (markers.size() != 7) return differing + 1;
    for (size_t m = 0; m < 7; ++m) differing += !(markers[m]->translation.value == placed(marked[m]));
    return differing;
  };
  const std::pair<const char*, std::function<void()>> edits[] = {
      {"first showing", [] {}},
      {"a middle point moved", [&] { c.points[3u].y += 0.5f; }},
      {"the first point moved", [&] { c.points[0u].x -= 0.25f; }},
      {"the last point moved", [&] { c.points[10u].y += 1; }},
      {"a weight changed", [&] { c.weights[6u] = 2; }},
      {"two distant points moved", [&] { c.points[1u].x += 1, c.points[9u].x -= 1; }},
      {"the plane moved", [&] { place.setTranslation(1, 0, 2); }},
      {"another curve shown in between",
       [&] {
         const Curve other = quadraticSpline(11, -3);
         showNurbsCurveAid(other.points, other.points, other.weights, other.knots, 0, 0, 5, 2, 1.5f, place);
         c.points[5u].y -= 0.75f;
       }},
      // Made anew where the old one lay, most likely: it holds no samples.
      {"the aid's points made anew",
       [] {
         auto& coord = dynamic_cast<IndexedLineSet&>(*g_curveAidLineShape->geometry.value).coord.value;
         coord = nullptr;
         coord = new Coordinate();
       }},
      {"nothing changed", [] {}},
  };
  for (const auto& [name, edit] : edits) {
    edit();
    EXPECT_EQ(show(), 0) << name;
  }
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
