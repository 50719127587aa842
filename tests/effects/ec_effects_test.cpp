/*
 * Checks the deformers driven by a profile curve. Each curve point holds a value and a height,
 * with a tangent angle beside it; profileAt() returns the value at a height, or false outside the
 * curve. The effects look up a point's height in their own frame and scale, shift, twist or bend
 * it by the result, leaving points beyond the curve alone. EvolveCoord uses the same lookup as a
 * blend weight between two parts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/art.h"
#include "nodes/deformers.h"
#include "tests/core/vector_checks.h"

namespace {

// Half of pi, the tangent angle of a vertical curve.
constexpr float kQuarter = std::numbers::pi_v<float> / 2;

// A curve whose profile value is w at every height from 0 to 1: a straight vertical segment.
template <class Node>
void makeConstantProfile(Node& node, float w) {
  // Between these two calls the lists may differ in length. The curve is rebuilt only once they
  // match, so the second call completes it.
  node.point.set({{w, 0}, {w, 1}});
  node.tangent.set({kQuarter, kQuarter});
}

TEST(ECurve, TheFittedArcMeetsBothPointsAlongTheirDirections) {
  ECScale scale;  // the declared element values
  scale.point.set({{0, 0}, {0.1f, 0.5f}});
  scale.tangent.set({1.570796f, 1.089909f});
  float start, end, nearEnd;
  ASSERT_TRUE(scale.profileAt(0, start));
  ASSERT_TRUE(scale.profileAt(0.5f, end));
  ASSERT_TRUE(scale.profileAt(0.499f, nearEnd));
  EXPECT_NEAR(start, 0, 1e-4f);
  EXPECT_NEAR(end, 0.1f, 1e-4f);
  // The slope just below the end, value over height, must equal the cotangent of the tangent
  // angle, since that angle is measured from the value axis.
  EXPECT_NEAR((end - nearEnd) / 0.001f, std::cos(1.089909f) / std::sin(1.089909f), 0.02f);
  float outside;
  EXPECT_FALSE(scale.profileAt(-0.01f, outside));
  EXPECT_FALSE(scale.profileAt(0.51f, outside));
}

TEST(ECurve, PointAndAngleListsOfDifferentLengthKeepTheOldCurve) {
  ECShift shift;
  makeConstantProfile(shift, 0.3f);
  // Three angles now stand against two points, so update() keeps the last good curve and its value
  // of 0.3.
  shift.tangent.value.append(0);
  shift.update();
  float w;
  ASSERT_TRUE(shift.profileAt(0.5f, w));
  EXPECT_NEAR(w, 0.3f, 1e-6f);
  shift.point.set({{0, 0}});  // fewer points cut the angles
  EXPECT_EQ(shift.tangent.value.count, 1);
}

TEST(ECurve, EqualHeightsHoldOnlyThatHeightAndAStraightSegmentIsALine) {
  ECScale scale;
  // The first segment has no height: both its ends lie at 1. Only the second, from 1 to 3, can
  // answer for a range of heights.
  scale.point.set({{0, 1}, {2, 1}, {2, 3}});
  scale.tangent.set({0, kQuarter, kQuarter});
  EXPECT_EQ(findECurveSegment(scale.point.value, 1), 1) << "a shared height belongs to the upper segment";
  EXPECT_EQ(findECurveSegment(scale.point.value, 0.99f), -1);
  float w;
  ASSERT_TRUE(scale.profileAt(2, w));
  EXPECT_NEAR(w, 2, 1e-6f);
}

TEST(ECEffects, ScaleCollapsesAtTheCurvesStartAndSkipsOtherHeights) {
  ECScale scale;
  scale.point.set({{0, 0}, {0.1f, 0.5f}});
  scale.tangent.set({1.570796f, 1.089909f});
  scale.bPosX.value = true;
  // Only the first point is both on the positive x side and within heights 0 to 0.5. The profile
  // is 0 at its height, so its x shrinks to 0.
  M_<Vec3<float>> points = {{1, 0, 0}, {-1, 0, 0}, {1, 0.6f, 0}, {1, -0.1f, 5}};
  scale.apply(points, 0);
  EXPECT_NEAR(points[0].x, 0, 1e-3f);
  expectNear(points[1], {-1, 0, 0});
  expectNear(points[2], {1, 0.6f, 0});
  expectNear(points[3], {1, -0.1f, 5});
}

TEST(ECEffects, ShiftFallsOffAsARaisedCosineWithinTheDecays) {
  ECShift shift;
  makeConstantProfile(shift, 0.3f);
  shift.negDecay.value = 0;
  // The shift is 0.3 * (1 + cos(pi * x)) / 2 for x from 0 to 1: 0.3 at x = 0, 0.15 at 0.5 and 0 at
  // 1.
  M_<Vec3<float>> points = {{0, 0.5f, 0}, {1, 0.5f, 0}, {1.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  shift.apply(points, 0);
  expectNear(points[0], {0.3f, 0.5f, 0});
  expectNear(points[1], {1, 0.5f, 0});
  expectNear(points[2], {1.5f, 0.5f, 0});
  expectNear(points[3], {0.5f + 0.15f, 0.5f, 0});
  expectNear(points[4], {-0.5f, 0.5f, 0});  // no decay on that side
}

TEST(ECEffects, TwistTurnsByTheProfileInTurnsInItsFrame) {
  ECTwist twist;
  makeConstantProfile(twist, 0.25f);
  twist.location.set({0, 10, 0});
  // Seen from the frame at y = 10 the heights are 0.5 and 2, and only the first is on the curve. A
  // quarter turn about y takes x = 1 to z = -1.
  M_<Vec3<float>> points = {{1, 10.5f, 0}, {1, 12, 0}};
  twist.apply(points, 0);
  expectNear(points[0], {0, 10.5f, -1});
  expectNear(points[1], {1, 12, 0});
}

TEST(ECEffects, BendStartsAtTheOriginAndWrapsAQuarterCircle) {
  ECBend bend;
  bend.yAngle.value = {0};
  bend.tangent.value = {kQuarter, 2 * kQuarter};
  // Set last, so that its update sees the angles as well. The first point is then moved to the
  // origin, whatever was given.
  bend.point.set({{5, 5}, {-1, 1}});
  expectNear({bend.point.value[0].x, bend.point.value[0].y, 0}, {0, 0, 0});
  const float total = bend.curve.distance[1];
  EXPECT_NEAR(total, kQuarter, 1e-3f);
  // A point's height is read as arc length along the curve. The quarter circle has radius 1 and
  // centre (-1, 0), so height pi / 2 reaches its end at (-1, 1).
  M_<Vec3<float>> points = {{0, total, 0}, {0, 0, 0}, {0.5f, total, 2}, {0, total + 0.1f, 0}, {0, -0.1f, 0}};
  bend.apply(points, 0);
  expectNear(points[0], {-1, 1, 0});
  expectNear(points[1], {0, 0, 0});
  // Local x runs along the normal; z comes through unchanged with no twists.
  EXPECT_NEAR(points[2].z, 2, 1e-5f);
  EXPECT_NEAR(std::hypot(points[2].x + 1, points[2].y), 1.5f, 1e-3f);  // away from the centre
  expectNear(points[3], {0, total + 0.1f, 0});
  expectNear(points[4], {0, -0.1f, 0});

  ECBend straight;
  straight.yAngle.value = {0};
  straight.tangent.value = {kQuarter, kQuarter};
  straight.point.set({{0, 0}, {0, 1}});
  M_<Vec3<float>> line = {{0.2f, 0.5f, 0.1f}};
  straight.apply(line, 0);
  expectNear(line[0], {0.2f, 0.5f, 0.1f});
}

TEST(ECEffects, EvolveCoordBlendsPartsBySkippingPairsThatDoNotMatch) {
  Ptr<Part> source = new Part, target = new Part, shorter = new Part;
  source->coord.value = {{1, 0.5f, 1}, {2, 2, 2}};
  target->coord.value = {{0, 0.5f, 0}, {0, 2, 0}};
  shorter->coord.value = {{0, 0.5f, 0}};
  EvolveCoord evolve;
  makeConstantProfile(evolve, 1);
  // Pairs are matched by index. The second has unequal vertex counts and the third a source that
  // is not a Part; both are skipped without stopping the first.
  evolve.source.value = {Ptr<Node>(source), Ptr<Node>(source), Ptr<Node>(new ECTwist)};
  evolve.part.value = {Ptr<Node>(target), Ptr<Node>(shorter), Ptr<Node>(target)};
  evolve.doBuild();
  expectNear(target->coord.value[0], {1, 0.5f, 1});
  expectNear(target->coord.value[1], {0, 2, 0});  // outside the curve
  expectNear(shorter->coord.value[0], {0, 0.5f, 0});

  makeConstantProfile(evolve, 0.5f);
  // The first build changed the target, so it is reset. Weight 0.5 then gives the midpoint of 0
  // and 1.
  target->coord.value = {{0, 0.5f, 0}, {0, 2, 0}};
  evolve.doBuild();
  expectNear(target->coord.value[0], {0.5f, 0.5f, 0.5f});
}

}  // namespace

namespace {

TEST(ECBend, WithoutPointsTheUpdateKeepsTheFrame) {
  ECBend bend;
  bend.location.set({1, 2, 3});
  // The new location is not taken into the matrices until there is a curve to build from.
  EXPECT_EQ(bend.toWorld.m[12], 0);
  bend.point.set({{0, 0}, {0, 1}});
  bend.tangent.set({kQuarter, kQuarter});
  EXPECT_EQ(bend.toWorld.m[12], 1);
  EXPECT_EQ(bend.toLocal.m[13], -2);
}

}  // namespace
