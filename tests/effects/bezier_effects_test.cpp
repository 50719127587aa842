/*
 * Checks what Bezier-driven nodes do to point lists. The deformers look up a point's height, or
 * its angle for the circumference scale, on the curve and scale, shift, twist or bend it. The
 * lathe and the tape instead read points as grid coordinates and place them on a surface. A curve
 * has to be in place before apply(), and nopfs is written before point.set(), which rebuilds the
 * sampled data from both. Lathe and tape also read the global g_branchJoinMode, which the join
 * case sets and puts back.
 */
#include "effects/bezier_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/core/vector_checks.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A straight one-segment profile from (x, 0) to (x, 1): the profile value is x at every height.
template <class Node>
void setConstantProfile(Node& node, float x) {
  // The segment count goes in first because setting the points rebuilds the curve at once and
  // needs to know how they divide into segments.
  node.nopfs.value = {2};
  node.point.set({{x, 0}, {x, 1}});
}

TEST(BezierEffects, AnEmptyNodeUpdatesWithoutErrorAndLeavesPointsAlone) {
  const M_<Vec3<float>> before = {{0.3f, 0.4f, -0.2f}, {1, 2, 3}};
  Ptr<BezierScale> scale = new BezierScale;
  // A switched-on side shows that the missing curve, not the switch, is what keeps the points in
  // place.
  scale->bPosX.value = true;
  Ptr<BezierCircumScale> circum = new BezierCircumScale;
  Ptr<BezierShift> shift = new BezierShift;
  Ptr<BezierTwist> twist = new BezierTwist;
  Ptr<BezierBend> bend = new BezierBend;
  Ptr<BezierTape> tape = new BezierTape;
  // The list only borrows the nodes; the Ptr variables above keep them alive through the loop.
  for (Generator* g : std::initializer_list<Generator*>{scale.get(), circum.get(), shift.get(), twist.get(),
                                                        bend.get(), tape.get()}) {
    Node& node = *dynamic_cast<Node*>(g);
    EXPECT_NO_THROW(node.update()) << node.typeId();
    M_<Vec3<float>> points = before;
    g->apply(points, 0);
    EXPECT_EQ(points, before) << node.typeId();
  }
  // Counts cannot be negative, so a sum of 0 means that all three lists stayed empty after
  // update().
  EXPECT_EQ(scale->samples.count + scale->table.count + scale->buckets.count, 0);
}

TEST(BezierEffects, ScaleSwitchesScaleOnlyTheirSide) {
  struct Case {
    bool negX, posX, negZ, posZ;
    Vec3<float> expectedLow, expectedHigh;  // for (-1, y, -1) and (1, y, 1)
  };
  const Case cases[] = {
      {false, false, false, false, {-1, 0.5f, -1}, {1, 0.5f, 1}},
      {false, true, false, false, {-1, 0.5f, -1}, {0.5f, 0.5f, 1}},
      {true, false, false, false, {-0.5f, 0.5f, -1}, {1, 0.5f, 1}},
      {false, false, true, true, {-1, 0.5f, -0.5f}, {1, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    Ptr<BezierScale> scale = new BezierScale;
    // With a profile value of 0.5 and the side references left alone, a switched-on side halves
    // its coordinate. A side that is off must keep 1 or -1.
    setConstantProfile(*scale, 0.5f);
    scale->bNegX.value = c.negX;
    scale->bPosX.value = c.posX;
    scale->bNegZ.value = c.negZ;
    scale->bPosZ.value = c.posZ;
    M_<Vec3<float>> points = {{-1, 0.5f, -1}, {1, 0.5f, 1}};
    scale->apply(points, 0);
    expectNear(points[0], c.expectedLow);
    expectNear(points[1], c.expectedHigh);
  }
}

TEST(BezierEffects, ScaleDividesByTheSideReferenceAndSkipsAZeroReference) {
  Ptr<BezierScale> scale = new BezierScale;
  setConstantProfile(*scale, 0.5f);
  scale->bPosX.value = scale->bNegX.value = true;
  scale->posX.value = 2;
  scale->negX.value = 0;
  const Vec3<float> unscaled{-0.3f, 0.2f, 0.7f};
  M_<Vec3<float>> points = {{1, 0.5f, 0}, unscaled};
  // The factor is the profile value over the side's reference: 0.5 / 2 takes x = 1 to 0.25. The
  // negative side has reference 0, which cannot divide.
  scale->apply(points, 0);
  expectNear(points[0], {0.25f, 0.5f, 0});
  EXPECT_EQ(points[1], unscaled) << "a zero reference leaves its side exactly as it was";
}

TEST(BezierEffects, HeightsCountFromTheFirstPointOfThePlacedCurve) {
  Ptr<BezierScale> scale = new BezierScale;
  scale->location.set({0, 1, 0});
  scale->nopfs.value = {2};
  scale->point.set({{1, 0.3f}, {3, 1.3f}});  // x = 1 + 2 h, h above the first point
  // The origin of the local frame is the location's height plus that of the first curve point, 1 +
  // 0.3. The first point's x of 1 is not taken off, as it belongs to the profile.
  expectNear(transformedPoint(scale->baseToLocal, {0, 1.3f, 0}), {0, 0, 0});
  scale->bPosX.value = true;
  M_<Vec3<float>> points = {{1, 1.8f, 0}};  // local height 0.5 above the first point: factor 2
  scale->apply(points, 0);
  expectNear(points[0], {2, 1.8f, 0});
}

// A long list is scaled in runs of points: every point of a list of some hundreds (runs and a part
// run) comes out as it does on its own, on a turned profile whose heights go down and up again.
TEST(BezierEffects, ScaleGivesEveryPointOfALongListItsOwnResult) {
  Ptr<BezierScale> scale = new BezierScale;
  scale->orientation.set({0, 1, 0, 0.3f});
  scale->nopfs.value = {4, 4};
  // Two cubic segments share (1.2, 0.4), hence seven points for counts of 4 and 4. The handle at
  // height -0.3 pulls the first one back down, so one height can meet the curve more than once.
  scale->point.set({{0.5f, 0}, {0.9f, 0.8f}, {0.7f, -0.3f}, {1.2f, 0.4f}, {0.6f, 1.5f}, {0.8f, 0.9f}, {1, 2}});
  scale->bNegX.value = scale->bPosX.value = scale->bPosZ.value = true;
  M_<Vec3<float>> points;
  // Heights run from -0.5 to about 2.42 while the curve's ends are at 0 and 2, so the list also
  // holds points beyond both ends.
  for (int i = 0; i < 300; ++i)
    points.append({std::sin(0.7f * float(i)), -0.5f + 3 * float(i % 37) / 37, std::cos(0.3f * float(i))});
  const M_<Vec3<float>> before = points;
  scale->apply(points, 0);
  int moved = 0;
  for (int i = 0; i < before.count; ++i) {
    M_<Vec3<float>> alone = {before[unsigned(i)]};
    scale->apply(alone, 0);
    // Equality is exact, so a point handled in a run must go through the same arithmetic as a lone
    // one. The assertion stops at the first mismatch.
    ASSERT_EQ(points[unsigned(i)], alone[0u]) << "point " << i;
    moved += !(points[unsigned(i)] == before[unsigned(i)]);
  }
  // Guards against an empty success: if scale moved nothing, the comparisons above would hold as
  // well.
  EXPECT_GT(moved, 250);
}

TEST(BezierEffects, SettingAShapeValueDoesNotRebuildTheCurve) {
  Ptr<BezierScale> scale = new BezierScale;
  setConstantProfile(*scale, 0.5f);
  // Emptying the samples by hand makes a rebuild visible: if one runs, the count returns to 1001.
  // The side reference is only used while applying, but the orientation belongs to the placed
  // curve and must rebuild it.
  scale->samples.resize(0);
  scale->posX.set(3);
  EXPECT_EQ(scale->samples.count, 0);
  scale->orientation.set({0, 1, 0, 0.5f});
  EXPECT_EQ(scale->samples.count, 1001);
}

TEST(BezierEffects, CircumScaleLeavesACircleAtLevelAndScalesOtherOutlines) {
  // A circle of radius 1 around the origin as four quarter arcs, starting straight below it.
  const float k = 0.5522847f;
  Ptr<BezierCircumScale> circum = new BezierCircumScale;
  // Four cubics of 4 points share their joints: 4 * 4 - 3 = 13 points. The last repeats the first
  // to close the outline, and the order goes from below to the left, the way the angles are
  // counted.
  circum->nopfs.value = {4, 4, 4, 4};
  circum->point.set({{0, -1},
                     {-k, -1},
                     {-1, -k},
                     {-1, 0},
                     {-1, k},
                     {-k, 1},
                     {0, 1},
                     {k, 1},
                     {1, k},
                     {1, 0},
                     {1, -k},
                     {k, -1},
                     {0, -1}});
  M_<Vec3<float>> points = {{0.3f, 5, 0.1f}, {-2, 0, 0}, {0, 1, 0}, {0.5f, 0, -0.5f}};
  const M_<Vec3<float>> before = points;
  // The cubic quarter arcs stray from the circle by less than 3e-4 of the radius.
  const auto expectClose = [](const Vec3<float>& a, const Vec3<float>& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  };
  circum->apply(points, 0);
  for (int i = 0; i < points.count; ++i) expectClose(points[i], before[i]);

  points = before;
  circum->level.value = 0.5f;  // the outline is twice the level everywhere
  // The factor compares the outline with the level, 1 / 0.5 = 2, so (-2, 0, 0) goes to (-4, 0, 0).
  // It applies to x and z only; the height of 5 stays.
  circum->apply(points, 0);
  expectClose(points[0], {0.6f, 5, 0.2f});
  expectClose(points[1], {-4, 0, 0});
  expectNear(points[2], {0, 1, 0});  // on the axis: no angle, no move

  circum->centerOffset.value = 0.5f;  // level equals centerOffset: nothing moves
  const M_<Vec3<float>> kept = points;
  circum->apply(points, 0);
  EXPECT_EQ(points, kept);
}

TEST(BezierEffects, ShiftFallsOffToTheDecay) {
  Ptr<BezierShift> shift = new BezierShift;
  setConstantProfile(*shift, 0.4f);
  shift->posDecay.value = 2;
  M_<Vec3<float>> points = {{0, 0.5f, 0}, {1, 0.5f, 0}, {2.001f, 0.5f, 0}, {-0.999f, 0.5f, 0}};
  // The full 0.4 applies on the axis and half of it at half of posDecay: 1 + 0.2 = 1.2. Beyond the
  // decay distance nothing moves.
  shift->apply(points, 0);
  expectNear(points[0], {0.4f, 0.5f, 0});
  expectNear(points[1], {1.2f, 0.5f, 0});
  expectNear(points[2], {2.001f, 0.5f, 0});
  // Close to the end of the negative side's reach the remaining shift is already below the
  // tolerance, so there is no visible jump at the border.
  EXPECT_NEAR(points[3].x, -0.999f, 1e-5f);

  shift->negDecay.value = 0;  // a side without decay stays
  // Right beside the axis the shift would be almost the full 0.4, so a side with decay 0 that
  // still moved would show clearly.
  M_<Vec3<float>> left = {{-0.0001f, 0.5f, 0}};
  const M_<Vec3<float>> before = left;
  shift->apply(left, 0);
  EXPECT_EQ(left, before);
}

TEST(BezierEffects, TwistOfAQuarterTurnsEveryVertexAQuarter) {
  Ptr<BezierTwist> twist = new BezierTwist;
  setConstantProfile(*twist, 0.25f);
  M_<Vec3<float>> points = {{1, 0.3f, 0}, {0, 0.7f, 2}};
  // The profile value counts whole turns, so 0.25 is 90 degrees about y. That takes +x to -z and
  // +z to +x, and distance from the axis and height are kept.
  twist->apply(points, 0);
  expectNear(points[0], {0, 0.3f, -1});
  expectNear(points[1], {2, 0.7f, 0});
}

TEST(BezierEffects, BendAlongAStraightUprightCurveIsTheIdentityAndFollowsATurn) {
  Ptr<BezierBend> bend = new BezierBend;
  bend->nopfs.value = {2};
  bend->point.set({{0, 0, 0}, {0, 1, 0}});
  M_<Vec3<float>> points = {{0.2f, 0, -0.1f}, {0.5f, 0.5f, 0.5f}, {-0.3f, 1, 0}};
  const M_<Vec3<float>> before = points;
  bend->apply(points, 0);
  for (int i = 0; i < points.count; ++i) expectNear(points[i], before[i]);

  bend->point.set({{0, 0, 0}, {2, 0, 0}});  // lying along +x: height becomes x, x becomes -y
  M_<Vec3<float>> lying = {{0.1f, 1, 0.2f}};
  // The curve is 2 long and the point's height is 1, so it lands halfway along: a height is a
  // length on the curve, not a share of it.
  bend->apply(lying, 0);
  expectNear(lying[0], {1, -0.1f, 0.2f});
}

TEST(BezierLatheGenerator, MapsGridToTheSurfaceAndClampsAtTheEnd) {
  Ptr<BezierLathe> lathe = new BezierLathe;
  lathe->addPoint();  // (0.25, 0) - (0.5, 0.5)
  lathe->update();
  M_<Vec3<float>> points = {{0, 0.5f, 7}, {kPi / 2, 1, 0}, {1, 3, 0}};
  // x is the angle around the axis, starting at +z, and y is the position on the curve; the input
  // z is ignored. At y = 0.5 the curve is at (0.375, 0.25), which becomes radius 0.375 at height
  // 0.25. y = 3 is held at the end of the curve.
  lathe->apply(points, 0);
  expectNear(points[0], {0, 0.25f, 0.375f});
  expectNear(points[1], {0.5f, 0.5f, 0});
  expectNear(points[2], {0.5f * std::sin(1.0f), 0.5f, 0.5f * std::cos(1.0f)});

  M_<Vec3<float>> below = {{0, -1, 0}};
  // Only the upper end is clamped. A negative position throws a pointer to an integer list, and so
  // does a lathe without a curve.
  EXPECT_THROW(lathe->apply(below, 0), const M_<int>*);
  Ptr<BezierLathe> empty = new BezierLathe;
  M_<Vec3<float>> any = {{0, 0.5f, 0}};
  EXPECT_THROW(empty->apply(any, 0), const M_<int>*);
}

TEST(BezierLatheGenerator, SegmentStartsSkipTheSharedPoints) {
  Ptr<BezierLathe> lathe = new BezierLathe;
  lathe->nopfs.value = {3, 4};
  lathe->point.set({{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}});
  // The second segment begins at the joint, index 3 - 1 = 2, not at 3.
  EXPECT_EQ(lathe->segmentStarts, (M_<int>{0, 2}));
}

TEST(BezierLatheGenerator, JoinModeKeepsAnglesAndPutsTheAxisAtZero) {
  Ptr<BezierLathe> lathe = new BezierLathe;
  lathe->addPoint();
  lathe->update();
  Ptr<BezierTape> tape = new BezierTape;
  tape->nopfs.value = {2};
  tape->point.set({{1, 0}, {1, 2}});
  g_branchJoinMode = 1;
  // In this mode the direction around the axis gives the angle and the distance from the axis
  // gives the position on the curve, while y is ignored. Distance 0.5 towards +z therefore matches
  // the grid point (0, 0.5), and a point on the axis, having no direction, goes to zero.
  M_<Vec3<float>> latheAxis = {{0, 5, 0}, {0, 0, 0.5f}};
  M_<Vec3<float>> tapeAxis = {{0, 5, 0}, {-1, 0, 0}};
  lathe->apply(latheAxis, 0);
  tape->apply(tapeAxis, 0);
  // The mode is a global, so it has to return to 0 before other cases call apply().
  g_branchJoinMode = 0;
  expectNear(latheAxis[0], {0, 0, 0});
  expectNear(latheAxis[1], {0, 0.25f, 0.375f});
  expectNear(tapeAxis[0], {0, 0, 0});
  // The tape counts by length: distance 1 on a profile 2 long reaches (1, 1). Turned towards -x,
  // that is (-1, 1, 0).
  expectNear(tapeAxis[1], {-1, 1, 0});
}

TEST(BezierLatheGenerator, BandDistancesPerSegment) {
  Ptr<BezierLathe> lathe = new BezierLathe;
  lathe->nopfs.value = {2, 2};
  lathe->point.set({{1, 0}, {1, 1}, {1, 2}});
  M_<int> bands = {0, 2};
  M_<float> positions = {9}, lengths;
  // A band count of 0 is replaced in place by 16, and the old content of positions is dropped. 16
  // + 2 bands have 19 borders, and a lathe segment counts as 1 whatever its shape.
  lathe->bandDistances(bands, positions, lengths);
  EXPECT_EQ(bands, (M_<int>{16, 2}));
  ASSERT_EQ(positions.count, 19);
  EXPECT_NEAR(positions[1], 1.0f / 16, 1e-6f);
  EXPECT_NEAR(positions[15], 15.0f / 16, 1e-5f);
  EXPECT_EQ(positions[16], 1);
  EXPECT_EQ(positions[17], 1.5f);
  EXPECT_EQ(positions[18], 2);
  EXPECT_EQ(lengths, (M_<float>{1, 1}));
  EXPECT_EQ(lathe->distanceAt(3), 0);

  Ptr<BezierTape> tape = new BezierTape;  // straight segments of lengths 1 and 2
  tape->nopfs.value = {2, 2};
  tape->point.set({{0, 0}, {1, 0}, {1, 2}});
  bands = {1, 1};
  // For the tape the borders are running lengths, 0, 1 and 1 + 2 = 3, where the lathe would have
  // counted whole segments.
  tape->bandDistances(bands, positions, lengths);
  ASSERT_EQ(positions.count, 3);
  EXPECT_EQ(positions[0], 0);
  EXPECT_NEAR(positions[1], 1, 1e-4f);
  EXPECT_NEAR(positions[2], 3, 1e-4f);
  bands = {2, 4};  // equal parameter steps of a straight segment are equal lengths
  tape->bandDistances(bands, positions, lengths);
  ASSERT_EQ(positions.count, 7);
  EXPECT_NEAR(positions[1], 0.5f, 1e-3f);
  EXPECT_NEAR(positions[3], 1.5f, 1e-3f);
  EXPECT_NEAR(positions[5], 2.5f, 1e-3f);
  EXPECT_NEAR(tape->distanceAt(0), tape->table[1999], 1e-5f);
  // Two segments need two band counts; a short list throws.
  bands = {2};
  EXPECT_THROW(tape->bandDistances(bands, positions, lengths), const M_<int>*);
}

TEST(BezierTapeGenerator, LaysAStripAlongTheProfileByLength) {
  Ptr<BezierTape> tape = new BezierTape;
  tape->nopfs.value = {2, 2};
  tape->point.set({{0, 0}, {1, 0}, {1, 2}});
  M_<Vec3<float>> points = {{0.3f, 0.5f, 9}, {-0.2f, 2, 9}};
  // x stays as the position across the strip, y is the length walked along the profile, and the
  // input z is ignored. Profile x becomes z, so length 0.5 gives z = 0.5. Length 2 is 1 past the
  // corner, at profile point (1, 1).
  tape->apply(points, 0);
  expectNear(points[0], {0.3f, 0, 0.5f});
  EXPECT_NEAR(points[1].y, 1, 1e-3f);
  EXPECT_NEAR(points[1].z, 1, 1e-3f);
}

// Stands in for the solver inside joinStep(): it records the curve it is given and then throws, so
// one call shows both what the solver sees and how joinStep() cleans up.
class ProbeJoin : public LatheJoin {
 public:
  explicit ProbeJoin(M_<Ptr<Node>>& generators) : generators(generators) {}
  void solveSourcePoints() override {
    // The list started with a tape in this slot, so finding a lathe here shows that joinStep()
    // swapped in a temporary node before solving.
    auto* lathe = dynamic_cast<BezierLathe*>(generators[0].get());
    ASSERT_NE(lathe, nullptr);
    leading = lathe->point.value;
    segments = lathe->nopfs.value;
    throw 7;
  }
  // A reference, not a copy: the probe must see the swap made in the caller's list, and that list
  // has to outlive it.
  M_<Ptr<Node>>& generators;
  M_<Vec2<float>> leading;
  M_<int> segments;
};

TEST(BezierLatheGenerator, JoinStepSolvesWithTheReversedCurveAndPutsItselfBack) {
  Ptr<BezierTape> tape = new BezierTape;
  tape->nopfs.value = {3, 2};
  tape->point.set({{1, 0}, {2, 1}, {1, 2}, {0, 3}});
  M_<Ptr<Node>> generators;
  generators.append(tape.get());
  ProbeJoin join(generators);
  EXPECT_THROW(tape->joinStep(generators, join), int);
  // Reversing the curve must reverse the segment counts too. Counts 3 and 2 over 3 + 2 - 1 = 4
  // points become 2 and 3, so the joint stays at the same point, (1, 2).
  EXPECT_EQ(join.leading, (M_<Vec2<float>>{{0, 3}, {1, 2}, {2, 1}, {1, 0}}));
  EXPECT_EQ(join.segments, (M_<int>{2, 3}));
  EXPECT_EQ(generators[0].get(), tape.get()) << "restored on the error path";

  M_<Ptr<Node>> none;
  // With no generator there is no slot to swap, so joinStep() throws the list itself.
  EXPECT_THROW(tape->joinStep(none, join), const M_<Ptr<Node>>*);
}

}  // namespace
