/*
 * Checks deformers that carry points onto a surface swept from a profile of arcs or ellipse
 * pieces, or, for ECSyncBend, onto the bent profile itself. A lathe point comes in with an angle
 * in x and a distance along the profile in y, and apply overwrites it in place with its position.
 * Mismatched lists are refused by throwing a pointer to a list, so the tests catch pointer types.
 * The join tests look at the generator list from inside the join's solve, because joinStep puts
 * the list back before it returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "effects/arc_chain.h"
#include "nodes/deformers.h"
#include "tests/core/vector_checks.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A CCLathe with the declared element values: one outward quarter arc of radius 1 from the axis.
Ptr<CCLathe> sphereLathe() {
  Ptr<CCLathe> lathe = new CCLathe;
  lathe->curve.value = {-1.5708f, 1.5708f};
  lathe->distance.value = {1.5708f};
  return lathe;
}

// The profile leaves the axis at a right angle (0) and ends parallel to it (pi / 2). In a profile
// point x is the radius and y the height.
Ptr<ECLathe> quarterEllipseLathe() {
  Ptr<ECLathe> lathe = new ECLathe;
  lathe->point.set({{0, 0}, {1, 1}});
  lathe->tangent.set({0, kPi / 2});
  return lathe;
}

// Sets the join mode for one scope. It ends with 0 rather than the mode it found, so it belongs
// where 0 was in force.
class ModeGuard {
 public:
  explicit ModeGuard(int mode) { g_branchJoinMode = mode; }
  ~ModeGuard() { g_branchJoinMode = 0; }
};

TEST(LatheGenerators, CCLatheRevolvesOntoTheSphereWithItsEndDoubledAndRestored) {
  Ptr<CCLathe> lathe = sphereLathe();
  M_<Vec3<float>> points;
  // Distances up to 3.1 still land on the sphere because the walk covers twice the declared
  // length, 2 x 1.5708 = 3.1416.
  for (float s : {0.0f, 0.5f, 1.5f, 2.5f, 3.1f})
    for (float u : {0.0f, 1.0f, 4.0f}) points.append({u, s, 0});
  // 3.3 lies past that doubled end and -0.1 before the start; such points must come back whole, z
  // included.
  points.append({0.3f, 3.3f, 7});
  points.append({0.3f, -0.1f, 7});
  lathe->apply(points, 0);
  for (int i = 0; i < points.count - 2; ++i) {
    const Vec3<float>& p = points[unsigned(i)];
    EXPECT_NEAR(std::hypot(p.x, p.y - 1, p.z), 1, 1e-4f) << i;
  }
  expectNear(points[unsigned(points.count - 2)], {0.3f, 3.3f, 7});
  expectNear(points[unsigned(points.count - 1)], {0.3f, -0.1f, 7});
  EXPECT_EQ(lathe->curve.value, (M_<float>{-1.5708f, 1.5708f}));
  EXPECT_EQ(lathe->distance.value, (M_<float>{1.5708f}));
}

TEST(LatheGenerators, CCLatheRestoresItsListsWhenTheWalkThrows) {
  Ptr<CCLathe> lathe = sphereLathe();
  // One length goes with two angles, so the third angle makes apply throw; both lists must still
  // read as they were set.
  lathe->curve.value = {0, 1, 1};
  M_<Vec3<float>> points = {{0, 0.5f, 0}};
  EXPECT_THROW(lathe->apply(points, 0), M_<float>*);
  EXPECT_EQ(lathe->curve.value, (M_<float>{0, 1, 1}));
  EXPECT_EQ(lathe->distance.value, (M_<float>{1.5708f}));
}

TEST(LatheGenerators, CCLatheInAJoinMovesPointsOntoTheSurfaceAlongTheirDirection) {
  Ptr<CCLathe> lathe = sphereLathe();
  ModeGuard join(1);
  M_<Vec3<float>> points = {{0, 5, 1.5708f}};  // distance along the profile: the radius
  lathe->apply(points, 0);
  // 1.5708 uses up the whole quarter arc, which ends at radius 1 and height 1. The direction from
  // the axis, here +z, is kept, and the 5 in y leaves no trace.
  expectNear(points[0], {0, 1, 1});
}

TEST(LatheGenerators, AutoCloseEndsTheProfileOnTheAxis) {
  Ptr<CCLathe> lathe = new CCLathe;
  lathe->baseRad.value = 1;
  lathe->curve.value = {0, 0.5f};
  lathe->distance.value = {1};
  lathe->autoClose.value = true;
  lathe->recomputeCurve();
  // A piece of length 1 that starts at radius 1 can reach the axis only by running straight at it,
  // so the 0.5 gives way to pi / 2.
  EXPECT_NEAR(lathe->curve.value[1], kPi / 2, 1e-6f);
  EXPECT_NEAR(arcChainEndRadius(1, 1, lathe->distance.value, lathe->curve.value), 0, 1e-5f);

  Ptr<CCLathe> short_ = new CCLathe;
  short_->autoClose.value = true;
  short_->curve.value = {0, 0.5f, 0.5f};
  short_->distance.value = {1};
  EXPECT_THROW(short_->recomputeCurve(), M_<float>*);
  EXPECT_EQ(short_->curve.value, (M_<float>{0, 0.5f, 0.5f})) << "lengths are checked first";
}

TEST(LatheGenerators, ECLatheSweepsTheQuarterEllipseAndLeavesDistancesBeyondIt) {
  Ptr<ECLathe> lathe = quarterEllipseLathe();
  // fit.distance holds running totals, so the last point's entry is the whole length.
  const float end = lathe->fit.distance[1];
  M_<Vec3<float>> points = {{0, end, 0}, {kPi / 2, end, 0}, {0, 0, 0}, {0, end + 0.1f, 0}};
  lathe->apply(points, 0);
  expectNear(points[0], {0, 1, 1});
  expectNear(points[1], {1, 1, 0});
  expectNear(points[2], {0, 0, 0});
  expectNear(points[3], {0, end + 0.1f, 0});
}

TEST(LatheGenerators, SyncBendNeverChangesX) {
  Ptr<ECSyncBend> bend = new ECSyncBend;
  bend->point.set({{0, 0}, {1, 1}});
  bend->tangent.set({0, kPi / 2});
  M_<Vec3<float>> points = {{3, bend->fit.distance[1], 9}, {-2, 0.2f, 9}};
  bend->apply(points, 0);
  expectNear(points[0], {3, 1, 1});
  EXPECT_EQ(points[1].x, -2);
}

// Both lathe classes refit only when points and angles agree in number: a list edited ahead of
// its partner keeps the curve the lathe had, so its points do not jump while the user types.
TEST(LatheGenerators, ListsOfDifferentLengthsKeepTheFittedCurve) {
  Ptr<ECLathe> lathe = new ECLathe;
  Ptr<ECSyncBend> bend = new ECSyncBend;
  for (ECLatheNode* node : {static_cast<ECLatheNode*>(lathe.get()), static_cast<ECLatheNode*>(bend.get())}) {
    node->point.set({{0, 0}, {1, 1}});
    node->tangent.set({0, kPi / 2});
    const M_<float> distance = node->fit.distance;
    const M_<double> semiX = node->fit.semiX;
    ASSERT_EQ(distance.count, 2);
    node->point.set({{0, 0}, {2, 2}, {3, 5}});
    EXPECT_EQ(node->fit.distance, distance);
    EXPECT_EQ(node->fit.semiX, semiX);
    node->tangent.set({0, kPi / 2, kPi / 2});
    EXPECT_EQ(node->fit.distance.count, 3) << "agreeing again, the curve is refitted";
  }
}

TEST(LatheGenerators, DistancesAndBands) {
  Ptr<CCLathe> cc = new CCLathe;
  cc->distance.value = {1, 2};
  EXPECT_EQ(cc->distanceAt(0), 1);
  // An index past the end gives the total, 1 + 2 = 3, and one before the start gives 0.
  EXPECT_EQ(cc->distanceAt(9), 3);
  EXPECT_EQ(cc->distanceAt(-1), 0);
  M_<float> boundaries = {7}, lengths;
  M_<int> bands = {2, 1};
  cc->bandDistances(bands, boundaries, lengths);
  // The first segment, 0 to 1, is cut into two bands at 0.5; the second stays one band up to 3.
  // The 7 put in beforehand must be gone.
  EXPECT_EQ(boundaries, (M_<float>{0, 0.5f, 1, 3}));
  EXPECT_EQ(lengths, (M_<float>{1, 2}));
  bands = {2};
  cc->bandDistances(bands, boundaries, lengths);
  EXPECT_EQ(boundaries.count, 0) << "counts that do not match the segments leave nothing stale";

  Ptr<ECLathe> ec = quarterEllipseLathe();
  ec->point.set({{0, 0}, {1, 1}, {1, 2}});
  ec->tangent.set({0, kPi / 2, kPi / 2});
  EXPECT_EQ(ec->distanceAt(9), ec->fit.distance[1]);
  EXPECT_THROW(ec->distanceAt(-1), const M_<float>*);
  bands = {1, 1};
  ec->bandDistances(bands, boundaries, lengths);
  EXPECT_EQ(boundaries.count, 3);
  EXPECT_NEAR(lengths[1], 1, 1e-6f);
}

// A join whose seam solve runs a probe with the generator list as it stands.
class ProbeJoin : public LatheJoin {
 public:
  explicit ProbeJoin(std::function<void()> probe) : probe(std::move(probe)) {}
  // joinStep runs this while the reversed copy heads the list, which is when the tests can examine
  // it.
  void solveSourcePoints() override { probe(); }
  std::function<void()> probe;
};

TEST(LatheGenerators, JoinStepLeadsWithAReversedCopyThatRetracesTheChain) {
  Ptr<CCLathe> lathe = new CCLathe;
  lathe->baseRad.value = 0.5f;
  lathe->curve.value = {0.2f, 0.7f, -0.4f};
  lathe->distance.value = {1, 2};
  M_<Ptr<Node>> generators = {Ptr<Node>(lathe)};
  int probes = 0;
  ProbeJoin join([&] {
    ++probes;
    auto* reversed = dynamic_cast<CCLathe*>(generators[0].get());
    ASSERT_TRUE(reversed && reversed != lathe.get());
    for (float s : {0.25f, 1.5f, 2.75f}) {
      // The lengths add up to 3, so distance s from one end is 3 - s from the other: 0.25 on the
      // lathe meets 2.75 on the copy.
      M_<Vec3<float>> a = {{0, s, 0}}, b = {{0, 3 - s, 0}};
      lathe->apply(a, 0);
      reversed->apply(b, 0);
      expectNear(a[0], b[0]);
    }
  });
  lathe->joinStep(generators, join);
  EXPECT_EQ(probes, 1);
  EXPECT_EQ(generators[0].get(), lathe.get());

  ProbeJoin failing([] { throw 7; });
  EXPECT_THROW(lathe->joinStep(generators, failing), int);
  EXPECT_EQ(generators[0].get(), lathe.get());

  M_<Ptr<Node>> empty;
  EXPECT_THROW(lathe->joinStep(empty, join), M_<Ptr<Node>>*);
}

TEST(LatheGenerators, ECJoinStepReversesPointsAndTurnsTheAngles) {
  Ptr<ECLathe> lathe = quarterEllipseLathe();
  M_<Ptr<Node>> generators = {Ptr<Node>(lathe)};
  ProbeJoin join([&] {
    auto* reversed = dynamic_cast<ECLathe*>(generators[0].get());
    ASSERT_TRUE(reversed);
    EXPECT_EQ(reversed->point.value, (M_<Vec2<float>>{{1, 1}, {0, 0}}));
    // Walked backwards, the last angle comes first and points the opposite way, hence the added
    // pi.
    EXPECT_NEAR(reversed->tangent.value[0], kPi / 2 + kPi, 1e-6f);
    Vec2<float> a, b;
    const float total = lathe->fit.distance[1];
    ASSERT_TRUE(lathe->profileAt(0, a));
    ASSERT_TRUE(reversed->profileAt(reversed->fit.distance[1], b));
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(reversed->fit.distance[1], total, 1e-4f);
  });
  lathe->joinStep(generators, join);
  EXPECT_EQ(generators[0].get(), lathe.get());
}

TEST(LatheGenerators, StraightAndDegenerateECSegmentsStayFinite) {
  Ptr<ECLathe> lathe = new ECLathe;
  lathe->point.set({{1, 0}, {1, 2}, {1, 2}});  // a line, then a segment of no length
  lathe->tangent.set({kPi / 2, kPi / 2, 0});
  EXPECT_NEAR(lathe->fit.distance[1], 2, 1e-6f);
  // Distance 2 is the seam between the line and the empty segment, where a division by the zero
  // length would show as a value that is not finite.
  M_<Vec3<float>> points = {{0, 1, 0}, {0, 2, 0}};
  lathe->apply(points, 0);
  expectNear(points[0], {0, 1, 1});
  for (const Vec3<float>& p : points) EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
}

}  // namespace
