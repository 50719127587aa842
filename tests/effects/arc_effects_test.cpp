/*
 * Checks effects that deform points along a chain of arc segments, comparing what apply() does to
 * a point list in place with positions worked out by hand. In these cases curve holds turning
 * angles and has one more entry than distance, which holds segment lengths, and a segment of
 * length d turning by a lies on a circle of radius d / a. A quarter turn over length 1 recurs
 * because its end is easy to state: (-r, r) with r about 0.637. The path node is driven
 * differently, by setting a fraction and reading the values it sends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "anim/path_tracks.h"
#include "effects/arc_chain.h"
#include "nodes/deformers.h"
#include "tests/core/vector_checks.h"

namespace {

constexpr float kQuarter = 1.5707963f;
const float kQuarterRadius = 1 / kQuarter;  // a quarter turn over length 1

// Tests for NaN and infinity without fixing a position, so it also serves points whose exact place
// a case does not spell out.
void expectFinite(const M_<Vec3<float>>& points) {
  for (const Vec3<float>& p : points)
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(ArcEffects, TranslateFollowsAQuarterCircleOnlyOverItsHeights) {
  CCTranslate translate;
  translate.curve.value = {0, kQuarter};
  translate.distance.value = {1};
  // The heights are one inside the arc, one 0.01 above its end at r, and one below the base. Only
  // the first may move; there is no extension past either end.
  M_<Vec3<float>> points = {{0.5f, 0.3f, 2}, {0.5f, kQuarterRadius + 0.01f, 0}, {0.5f, -0.1f, 0}};
  translate.apply(points, 0);
  // At height 0.3 the arc has turned by asin(0.3 / 0.6366), about 0.491 rad, whose cosine is
  // 0.882. The sideways offset is therefore -0.6366 * (1 - 0.882), about -0.075.
  const float moved = -kQuarterRadius + kQuarterRadius * std::cos(std::asin(0.3f / kQuarterRadius));
  EXPECT_NEAR(moved, -0.075f, 1e-3f);
  expectNear(points[0], {0.5f + moved, 0.3f, 2});
  expectNear(points[1], {0.5f, kQuarterRadius + 0.01f, 0});
  expectNear(points[2], {0.5f, -0.1f, 0});
}

TEST(ArcEffects, TranslateWorksInItsPlacedFrame) {
  CCTranslate translate;
  translate.curve.value = {0, 0};  // straight up from x = baseRad
  translate.distance.value = {2};
  translate.baseRad.value = 1;
  translate.location.set({0, 10, 0});
  translate.orientation.set({0, 0, 1, kQuarter});  // local y points along -x
  // Relative to the location the first point is (-1, 0, 0), which the quarter turn about z makes
  // local height 1 with local x 0. The offset there is baseRad alone, because the chain is
  // straight.
  M_<Vec3<float>> points = {{-1, 10, 0}, {1, 10, 0}};
  translate.apply(points, 0);
  // Local height 1 moves by the offset 1 along local x, which is +y.
  expectNear(points[0], {-1, 11, 0});
  expectNear(points[1], {1, 10, 0});  // local height -1: outside
}

TEST(ArcEffects, ScaleScalesOnlyTheSwitchedOnSidesAndSkipsZeroDivisors) {
  CCScale scale;
  scale.curve.value = {0, 0};
  scale.distance.value = {5};
  scale.baseRad.value = 2;
  M_<Vec3<float>> start = {{1, 1, 1}, {-1, 1, -1}, {1, 6, 1}, {0, 1, 0}};
  M_<Vec3<float>> points = start;
  scale.apply(points, 0);
  // Exact equality, not nearness: with no side switched on, the points must not even pick up
  // rounding.
  EXPECT_EQ(points, start) << "every side off";

  scale.bPosX.value = true;
  scale.bNegZ.value = true;
  scale.bNegX.value = true;
  scale.negX.value = 0;  // a side that cannot divide is left as it is
  scale.negZ.value = 4;
  // The factor is the chain's radius over the side's divisor. That is 2 / 1 for x = 1, and 2 / 4
  // for z = -1, giving -0.5. The z = 1 of the first point stays because the positive z side is
  // still off.
  scale.apply(points, 0);
  expectNear(points[0], {2, 1, 1});
  expectNear(points[1], {-1, 1, -0.5f});
  expectNear(points[2], {1, 6, 1});  // above the chain
  expectNear(points[3], {0, 1, 0});
}

TEST(ArcEffects, RingScaleKeepsDirectionsScalesBySideAndSkipsBelowTheBase) {
  CCRingScale ring;
  ring.curve.value = {0, 0};
  ring.distance.value = {3};
  ring.baseRad.value = 1;
  ring.posX.value = 2;
  M_<Vec3<float>> points = {{2, 1, 0}, {-2, 1, 0}, {0, 1, 3}, {2, -0.5f, 0}};
  ring.apply(points, 0);
  // Coordinates are scaled, not placed on the ring: posX = 2 halves x = 2 to 1, while x = -2 keeps
  // its distance although the ring's radius is 1.
  expectNear(points[0], {1, 1, 0});
  expectNear(points[1], {-2, 1, 0});
  expectNear(points[2], {0, 1, 3});
  expectNear(points[3], {2, -0.5f, 0});

  ring.negZ.value = 0;  // a zero divisor leaves that component
  M_<Vec3<float>> other = {{0, 1, -3}};
  ring.apply(other, 0);
  expectNear(other[0], {0, 1, -3});
}

// Points are deformed in batches: a list longer than several batches, some points below the base,
// comes out as each point deformed alone, bit for bit.
TEST(ArcEffects, RingScaleGivesEachPointOfALongListWhatItGivesThePointAlone) {
  CCRingScale ring;
  ring.curve.value = {0, 0.4f, -0.3f, 0.2f};
  ring.distance.value = {1, 1, 1};
  ring.baseRad.value = 0.5f;
  ring.posX.value = 2;
  ring.centerOffset.value = 0.1f;
  ring.location.set({0.2f, -0.3f, 0});
  M_<Vec3<float>> points;
  // With the base lowered to -0.3, local heights run from -0.1 to 3.1, so one point in 17 falls
  // below the base. The odd count also leaves a part batch at the end for any even batch size.
  for (int i = 0; i < 203; ++i)
    points.append({std::cos(0.37f * i), 3.2f * float(i % 17) / 16 - 0.4f, std::sin(0.37f * i)});
  M_<Vec3<float>> together = points;
  ring.apply(together, 0);
  for (int i = 0; i < points.count; ++i) {
    M_<Vec3<float>> alone = {points[unsigned(i)]};
    ring.apply(alone, 0);
    EXPECT_EQ(together[unsigned(i)], alone[0u]) << i;
  }
}

TEST(ArcEffects, BendWrapsTheSegmentOntoAQuarterCircleAndCarriesWhatIsAbove) {
  CCBend bend;
  bend.curve.value = {0, kQuarter};
  bend.distance.value = {1};
  bend.yAngle.value = {0};
  M_<Vec3<float>> points = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 0.5f, 3}};
  // Height is used up as length along the arc: height 1 reaches the end at (-r, r). Height 2 goes
  // on for 1 more in the end direction, -x, and height 0.5 has turned by half the angle. z passes
  // through unchanged.
  bend.apply(points, 0);
  const float r = kQuarterRadius;
  expectNear(points[0], {0, 0, 0});
  expectNear(points[1], {-r, r, 0});
  expectNear(points[2], {-r - 1, r, 0});
  expectNear(points[3], {r * std::cos(kQuarter / 2) - r, r * std::sin(kQuarter / 2), 3});

  CCBend single;
  // One curve value describes no segment, so there is nothing to bend along and the points stay
  // exactly as they were.
  single.curve.value = {0.3f};
  M_<Vec3<float>> start = {{1, 2, 3}}, unchanged = start;
  single.apply(unchanged, 0);
  EXPECT_EQ(unchanged, start);
}

TEST(ArcEffects, StraightChainSegmentsGiveFinitePoints) {
  CCBend bend;
  // The first segment turns by 0, so a radius of length / angle would divide by zero. The three
  // points lie on that straight segment, on the quarter turn after it, and beyond the end of the
  // chain.
  bend.curve.value = {0, 0, kQuarter};
  bend.distance.value = {1, 1};
  bend.yAngle.value = {0, 0};
  M_<Vec3<float>> points = {{0, 0.5f, 0}, {0, 1.5f, 0}, {0, 3, 0}};
  bend.apply(points, 0);
  expectFinite(points);
  expectNear(points[0], {0, 0.5f, 0});

  CCRingScale ring;
  ring.curve.value = {0, 0, 0};
  ring.distance.value = {0, 1};  // a segment of no length holds nothing
  M_<Vec3<float>> around = {{1, 0.5f, 0}, {0, 0, 0}};
  ring.apply(around, 0);
  expectFinite(around);
}

TEST(ArcEffects, ChainSumsAndRadii) {
  M_<float> curve = {0, kQuarter}, distance = {1};
  EXPECT_NEAR(arcChainEndRadius(0, 1, distance, curve), -kQuarterRadius, 1e-5f);
  // The end height is added to the starting height 2, where the end radius above starts from 0.
  EXPECT_NEAR(arcChainEndHeight(0, 2, 1, distance, curve), 2 + kQuarterRadius, 1e-5f);
  EXPECT_NEAR(arcChainRadiusAt(curve, distance, 0, kQuarterRadius), -kQuarterRadius, 1e-4f);
  EXPECT_NEAR(arcChainRadiusAt(curve, distance, 0, 5), -kQuarterRadius, 1e-5f) << "beyond: the end";
  EXPECT_NEAR(curveAngleSum({0.5f, 1, -2}), -0.5f, 1e-6f);

  CCTranslate translate;
  translate.distance.value = {1, 2};
  CCScale scale;
  scale.distance.value = {1, 2};
  // The index is inclusive, so 1 already covers both lengths: 1 + 2 = 3. The two node types differ
  // past the end: translate accepts 5 and gives the whole sum, while scale throws a pointer to its
  // list. A negative index sums nothing.
  EXPECT_EQ(ccSegmentDistanceSum(translate, 5), 3);
  EXPECT_EQ(ccSegmentDistanceSum(scale, 1), 3);
  EXPECT_EQ(ccSegmentDistanceSum(scale, -1), 0);
  EXPECT_THROW(ccSegmentDistanceSum(scale, 2), M_<float>*);
}

TEST(ArcEffects, AShortDistanceListThrowsIt) {
  CCTranslate translate;
  translate.curve.value = {0, 1, 1};
  translate.distance.value = {1};
  M_<Vec3<float>> points = {{0, 0.5f, 0}};
  // Three curve values need two lengths. The point at 0.5 lies within the first segment, which
  // reaches sin(1), about 0.84, yet the missing second length still makes the call throw.
  EXPECT_THROW(translate.apply(points, 0), M_<float>*);
}

TEST(ArcEffects, SurfaceTransformMovesPointsFromFirstOn) {
  SurfaceTransform transform;
  transform.scale.set({2, 2, 2});
  transform.translation.set({1, 0, 0});
  M_<Vec3<float>> points = {{1, 0, 0}, {1, 0, 0}};
  // The second argument is the first index to change, so point 0 is left alone. Scaling comes
  // before translation: 1 * 2 + 1 = 3, whereas the other order would give 4.
  transform.apply(points, 1);
  expectNear(points[0], {1, 0, 0});
  expectNear(points[1], {3, 0, 0});
}

TEST(ArcEffects, SurfaceGeneratorClearsTheBranchJoinModeAndSkipsNonGenerators) {
  SurfaceGenerator surface;
  Ptr<Node> transform = new SurfaceTransform;
  static_cast<SurfaceTransform&>(*transform).translation.set({0, 1, 0});
  // The path node is not a generator, so apply() must pass over it and still run the transform
  // that follows.
  surface.generator.value = {Ptr<Node>(new CCPath), transform};
  // A global, given a nonzero value here so that the check below can tell whether apply() cleared
  // it.
  g_branchJoinMode = 2;
  M_<Vec3<float>> points = {{0, 0, 0}};
  surface.apply(points, 0);
  EXPECT_EQ(g_branchJoinMode, 0);
  expectNear(points[0], {0, 1, 0});
}

TEST(ArcEffects, PathFollowsTheBendAndSendsPositionRotationAndFraction) {
  CCPath path;
  path.curve.value = {0, kQuarter};
  path.distance.value = {1};
  path.zAngle.value = {0};
  // Setting the fraction is what makes the path work out and send its outputs; 1 is the end of the
  // chain.
  path.set_fraction.set(1);
  // The bent end (-r, r, 0), turned a quarter about x.
  expectNear(path.pos_changed.value, {-kQuarterRadius, 0, kQuarterRadius});
  EXPECT_NEAR(path.rot_changed.value.angle, kQuarter, 1e-5f);
  EXPECT_EQ(path.fraction_changed.value, 1);

  path.location.value = {1, 2, 3};
  // Fraction 0 is the start of the path, so the position is the new location itself.
  path.set_fraction.set(0);
  expectNear(path.pos_changed.value, {1, 2, 3});
}

}  // namespace
