/*
 * Checks how an editable Bezier curve is kept and sampled. Its state is a point list, a parallel
 * list of fix flags marking the curve points between free handles, segment point counts in nopfs,
 * and the selected index. Editing calls change these together, while update(), or set() on the
 * points, turns them into samples, a running table and buckets that lookup() searches. Cases often
 * write the value members directly to build a state and then make one editing call. Held keys and
 * the message sink are shared by the program, so the cases that use them put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/held_keys.h"
#include "effects/bezier_effects.h"
#include "platform/message_box.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(BezierCurve, AddPointStartsWithTwoFixedPointsThenInsertsAfterTheSelection) {
  Ptr<BezierScale> scale = new BezierScale;
  // The return value is the new number of points. An empty curve gets two at once, because a curve
  // needs both ends, and ends are fixed.
  EXPECT_EQ(scale->addPoint(), 2);
  EXPECT_EQ(scale->point.value, (M_<Vec2<float>>{{0.25f, 0}, {0.5f, 0.5f}}));
  EXPECT_EQ(scale->fix.value, (M_<bool>{true, true}));

  scale->point.value = {{0, 0}, {1, 1}, {2, 2}};
  scale->fix.value = {true, true, true};
  int group = 0, selected = 2;
  scale->setFieldInt(group, selected);  // the last point: the new one goes in before it
  // The new point is the middle of its neighbours, here (1, 1) and (2, 2), and starts as a free
  // handle. It takes index 2 and pushes the old end to 3, so the unchanged selection now names the
  // new point.
  EXPECT_EQ(scale->addPoint(), 4);
  EXPECT_EQ(scale->point.value[2], (Vec2<float>{1.5f, 1.5f}));
  EXPECT_EQ(scale->fix.value, (M_<bool>{true, true, false, true}));
  EXPECT_EQ(*scale->fieldInts(), (M_<int>{2}));

  selected = 0;
  scale->setFieldInt(group, selected);
  // Away from the end the new point goes in after the selection: between indices 0 and 1, at (0.5,
  // 0.5). The selection moves from 0 to 1 to follow it.
  scale->addPoint();
  EXPECT_EQ(scale->point.value[1], (Vec2<float>{0.5f, 0.5f}));
  EXPECT_EQ(scale->fieldInt(group), 1);

  Ptr<BezierBend> bend = new BezierBend;
  bend->addPoint();
  EXPECT_EQ(bend->point.value, (M_<Vec3<float>>{{0, 0, 0}, {0.5f, 0.5f, 0}}));
}

TEST(BezierCurve, AddPointFailsOnAOnePointCurveAndAnEmptySelection) {
  Ptr<BezierTwist> twist = new BezierTwist;
  twist->point.value = {{0, 0}};
  twist->fix.value = {true};
  // A single point has no neighbour to take a middle with. The exception is a pointer to the list
  // that was indexed out of range; a handler for a const pointer also catches a non-const one, but
  // not the other way round.
  EXPECT_THROW(twist->addPoint(), const M_<Vec2<float>>*);
  twist->point.value = {{0, 0}, {1, 1}};
  // The points are valid again by now, so the second failure can only come from the missing
  // selection entry.
  twist->fieldInts()->resize(0);
  EXPECT_THROW(twist->addPoint(), const M_<int>*);
}

TEST(BezierCurve, FixFlagsAndSegmentCountsRoundTrip) {
  Ptr<BezierLathe> lathe = new BezierLathe;
  lathe->point.value = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}};
  lathe->nopfs.value = {3, 4};
  // Neighbouring segments share their joint, so counts 3 and 4 describe 3 + 4 - 1 = 6 points. The
  // fixed ones are the start, the joint at index 2 and the end at index 5.
  lathe->rebuildFixFromSegments();
  EXPECT_EQ(lathe->fix.value, (M_<bool>{true, false, true, false, false, true}));
  lathe->nopfs.value = {};
  lathe->rebuildSegmentsFromFix();
  EXPECT_EQ(lathe->nopfs.value, (M_<int>{3, 4}));

  lathe->fix.value = {true, false, false, true, false, false, true};
  lathe->point.value.resize(7);
  // Counting runs from one fixed flag to the next with both ends included: 0 to 3 and 3 to 6 give
  // 4 points each.
  lathe->rebuildSegmentsFromFix();
  EXPECT_EQ(lathe->nopfs.value, (M_<int>{4, 4}));

  // 4 + 6 - 1 = 9 points would be needed, and the curve has 7.
  lathe->nopfs.value = {4, 6};  // more points than the curve has
  EXPECT_THROW(lathe->rebuildFixFromSegments(), const M_<bool>*);
}

TEST(BezierCurve, SamplesTablesAndSegmentLengths) {
  Ptr<BezierScale> scale = new BezierScale;
  scale->nopfs.value = {4};
  scale->point.set({{0.25f, 0}, {0.3f, 0.5f}, {0.4f, 0.8f}, {0.5f, 1}});  // as read: no fix flags
  EXPECT_EQ(scale->fix.value, (M_<bool>{true, false, false, true}));
  // A segment is cut into 1000 steps, which gives 1001 samples but 1000 table entries, since an
  // entry belongs to a step.
  EXPECT_EQ(scale->samples.count, 1001);
  EXPECT_EQ(scale->table.count, 1000);
  EXPECT_EQ(scale->buckets.count, 1000);
  // The running table of this node measures height, not length along the curve: y climbs by
  // exactly 1, while the curve also drifts in x and is longer than that.
  EXPECT_NEAR(scale->tableTotal(), 1, 1e-5f);
  EXPECT_EQ(scale->segmentLengths, (M_<float>{scale->table[999]}));

  Ptr<BezierTape> tape = new BezierTape;  // two straight segments of lengths 1 and 2
  tape->nopfs.value = {2, 2};
  tape->point.set({{0, 0}, {1, 0}, {1, 2}});
  // The two segments share the sample at index 1000, so there are 2 * 1000 + 1 samples. Here the
  // table measures length along the curve: the first segment has no height at all and still counts
  // as 1.
  EXPECT_EQ(tape->samples.count, 2001);
  EXPECT_EQ(tape->samples[1000], (Vec2<float>{1, 0}));
  ASSERT_EQ(tape->segmentLengths.count, 2);
  EXPECT_NEAR(tape->segmentLengths[0], 1, 1e-4f);
  EXPECT_NEAR(tape->segmentLengths[1], 2, 1e-4f);
}

TEST(BezierCurve, LookupInterpolatesAndExtendsTheEndSteps) {
  Ptr<BezierScale> scale = new BezierScale;
  scale->addPoint();
  // The tables must be built from the two new points before tableTotal() and lookup() can use
  // them.
  scale->update();
  const float total = scale->tableTotal();
  EXPECT_NEAR(total, 0.5f, 1e-5f);
  // The curve runs from (0.25, 0) to (0.5, 0.5), so x = 0.25 + h / 2, and height 0.25 gives 0.375.
  EXPECT_NEAR(scale->pointAt(scale->lookup(0.25f, total)).x, 0.375f, 1e-5f);
  EXPECT_NEAR(scale->pointAt(scale->lookup(0.5f, total)).x, 0.5f, 1e-5f);

  // Outside the curve the nearest end step is kept and its fraction leaves the range 0 to 1, which
  // continues the line: x = 0.25 - 0.05 = 0.2 here, and 0.25 + 0.5 = 0.75 for height 1.
  const BezierStep below = scale->lookup(-0.1f, total);
  EXPECT_EQ(below.index, 0);
  EXPECT_LT(below.fraction, 0);
  EXPECT_NEAR(scale->pointAt(below).x, 0.2f, 1e-4f);
  const BezierStep above = scale->lookup(1.0f, total);
  EXPECT_EQ(above.index, 999);
  EXPECT_NEAR(scale->pointAt(above).x, 0.75f, 1e-3f);

  const BezierStep none = scale->lookup(std::nanf(""), total);  // no number: no bucket out of range
  EXPECT_GE(none.index, 0);
  EXPECT_LT(none.index, 1000);
}

TEST(BezierCurve, PolarAnglesCountFromBelowTheOrigin) {
  struct Case {
    float x, y, angle;
  };
  // The angle grows from below through the left side, the top and the right side, which is
  // clockwise with y upwards.
  for (const Case c : {Case{0, -1, 0}, Case{-1, 0, kPi / 2}, Case{0, 1, kPi}, Case{1, 0, 3 * kPi / 2}})
    EXPECT_NEAR(angleFromNegativeY(c.x, c.y), c.angle, 1e-5f) << c.x << " " << c.y;
  // The origin has no direction, and NaN is how callers learn this.
  EXPECT_TRUE(std::isnan(angleFromNegativeY(0, 0)));

  Ptr<BezierCircumScale> outline = new BezierCircumScale;
  outline->nopfs.value = {2};
  outline->point.set({{0, -1}, {-1, 0}});
  // The outline covers only a quarter turn, yet the last entry is exactly the float nearest to 2
  // pi, so it is not simply the angle of the last point.
  EXPECT_EQ(outline->table[999], 6.2831855f) << "the angle table closes at a full turn";
}

TEST(BezierCurve, DirectionAtNeedsBothNeighbours) {
  Ptr<BezierBend> bend = new BezierBend;
  bend->point.value = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}};
  Vec3<float> d1, d2;
  float l1, l2;
  // Both directions point away from the chosen point, and they keep their lengths: (0, 0) - (1, 0)
  // gives (-1, 0), and (1, 2) - (1, 0) gives (0, 2).
  bend->directionAt(1, d1, l1, d2, l2);
  EXPECT_EQ(d1, (Vec3<float>{-1, 0, 0}));
  EXPECT_EQ(d2, (Vec3<float>{0, 2, 0}));
  EXPECT_EQ(l1, 1);
  EXPECT_EQ(l2, 2);
  // Index 0 has no point before it, so the call throws the list instead of returning one
  // direction.
  EXPECT_THROW(bend->directionAt(0, d1, l1, d2, l2), const M_<Vec3<float>>*);
}

}  // namespace

namespace {

// Four points, the given one selected.
Ptr<BezierScale> fourPointCurve(int selected) {
  Ptr<BezierScale> scale = new BezierScale;
  scale->point.value = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  // Index 1 is a free inner point and index 2 a fixed one, so cases can tell whether a flag moved
  // along with its point or was set anew.
  scale->fix.value = {true, false, true, true};
  int group = 0;
  scale->setFieldInt(group, selected);
  return scale;
}

TEST(BezierCurve, RemovingAPointKeepsBothEndsFixed) {
  struct Case {
    int selected;
    M_<Vec2<float>> points;
    M_<bool> fix;
    int selectedAfter;
  };
  const Case cases[] = {
      {3, {{0, 0}, {1, 1}, {2, 2}}, {true, false, true}, 2},  // the last: the new last is selected
      {0, {{1, 1}, {2, 2}, {3, 3}}, {true, true, true}, 0},   // the first: the new first is fixed
      {1, {{0, 0}, {2, 2}, {3, 3}}, {true, true, true}, 1},
      {9, {{0, 0}, {1, 1}, {2, 2}}, {true, false, true}, 2},  // a selection past the end: the last
  };
  for (const Case& c : cases) {
    Ptr<BezierScale> scale = fourPointCurve(c.selected);
    // The result is the number of points left. When the first point goes, the old index 1 becomes
    // an end, and its flag must turn from false to true.
    EXPECT_EQ(scale->removeSelectedPoint(), 3);
    EXPECT_EQ(scale->point.value, c.points) << c.selected;
    EXPECT_EQ(scale->fix.value, c.fix) << c.selected;
    int group = 0;
    if (c.selected != 9) {
      EXPECT_EQ(scale->fieldInt(group), c.selectedAfter) << c.selected;
    }
  }
}

TEST(BezierCurve, RemovingTheOnlyPointEmptiesTheCurveAndAnEmptyCurveStaysEmpty) {
  Ptr<BezierBend> bend = new BezierBend;
  bend->point.value = {{1, 2, 3}};
  bend->fix.value = {true};
  bend->nopfs.value = {1};
  // The flags and the segment counts have to empty together with the points, or they would
  // describe points that are gone. A further call finds nothing to remove and returns 0 instead of
  // throwing.
  EXPECT_EQ(bend->removeSelectedPoint(), 0);
  EXPECT_EQ(bend->point.value.count, 0);
  EXPECT_EQ(bend->fix.value.count, 0);
  EXPECT_EQ(bend->nopfs.value.count, 0);
  EXPECT_EQ(bend->removeSelectedPoint(), 0);
}

TEST(BezierCurve, TheLengthArrowsOfThePointGroupAddAndRemovePointsAndUpdate) {
  Ptr<BezierScale> scale = fourPointCurve(1);
  const int pointField = scale->fieldIndex(&scale->point);
  ListElementOperations& operations = *scale;
  // The result says whether the curve handled the change itself; false leaves it to the caller.
  EXPECT_FALSE(operations.changeGroupLength(scale->fieldIndex(&scale->negX), 1))
      << "another group follows the plain rules";
  EXPECT_TRUE(operations.changeGroupLength(pointField, 1));
  EXPECT_EQ(scale->point.value.count, 5);
  EXPECT_EQ(scale->point.value[2], (Vec2<float>{1.5f, 1.5f}));
  EXPECT_GT(scale->table.count, 0) << "the curve's tables were rebuilt";
  // The second argument chooses between adding (1) and removing (0). Adding moved the selection
  // onto the new point at index 2, so removing takes out that same point and the old list comes
  // back.
  EXPECT_TRUE(operations.changeGroupLength(pointField, 0));
  EXPECT_EQ(scale->point.value, (M_<Vec2<float>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
}

TEST(BezierCurve, OnlyInnerPointsMayChangeTheirFixFlag) {
  RecordingMessageSink sink;
  MessageSink* previous = setMessageSink(&sink);
  for (int selected : {0, 1, 2, 3}) {
    Ptr<BezierScale> scale = fourPointCurve(selected);
    // The argument is the point's current flag. Indices 1 and 2 hold opposite flags, so an inner
    // point is accepted in both directions, while the ends at 0 and 3 are refused.
    EXPECT_EQ(scale->allowFixToggle(scale->fix.value[unsigned(selected)]), selected == 1 || selected == 2)
        << selected;
  }
  // The sink is a local object, so the former one must be back in place before the test returns.
  setMessageSink(previous);
  EXPECT_EQ(sink.requests().size(), 2u) << "each refusal tells the user why";
}

TEST(BezierCurve, FixingAnInnerPointLinesUpTheHandleAfterIt) {
  struct Case {
    const char* what;
    bool nextFixed;
    bool shift;
    bool fixed;  // the point's flag before the toggle
    Vec2<float> expected;
  };
  const Case cases[] = {
      {"a free handle moves onto the line, at its old distance", false, false, false, {6, 0}},
      {"a fixed next point stays", true, false, false, {1, 5}},
      {"Shift keeps the handle", false, true, false, {1, 5}},
      {"unfixing moves nothing", false, false, true, {1, 5}},
  };
  for (const Case& c : cases) {
    Ptr<BezierScale> scale = new BezierScale;
    scale->point.value = {{0, 0}, {1, 0}, {1, 5}, {3, 3}, {4, 4}};
    scale->fix.value = {true, c.fixed, c.nextFixed, false, true};
    int group = 0, selected = 1;
    scale->setFieldInt(group, selected);
    if (c.shift) heldKeys().press(vkLeftShift);
    // The question itself moves the handle. The line from (0, 0) through (1, 0) runs along +x and
    // the handle at (1, 5) is 5 away, so it lands at (1 + 5, 0).
    EXPECT_TRUE(scale->allowFixToggle(c.fixed)) << c.what;
    // The held keys outlive the loop pass; without this, Shift would still be down in the next
    // case.
    heldKeys().clear();
    EXPECT_EQ(scale->point.value[2], c.expected) << c.what;
  }
}

// Curve points at 0, 3 and 6 on the x axis with a free handle on each side of point 3.
Ptr<BezierScale> smoothCurve(int selected) {
  Ptr<BezierScale> scale = new BezierScale;
  scale->point.value = {{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 0}};
  scale->fix.value = {true, false, false, true, false, false, true};
  int group = 0;
  scale->setFieldInt(group, selected);
  return scale;
}

TEST(BezierCurve, MovingAPointCarriesItsHandlesOrTurnsTheOppositeHandle) {
  struct Case {
    const char* what;
    int selected;
    Vec2<float> to;
    bool shift;
    M_<Vec2<float>> expected;
  };
  const Case cases[] = {
      {"a curve point carries both free handles",
       3,
       {3.1f, 0},
       false,
       {{0, 0}, {1, 1}, {2.1f, 0}, {3.1f, 0}, {4.1f, 0}, {5, 1}, {6, 0}}},
      {"a handle before a curve point turns the handle after it, keeping its length",
       2,
       {3, 2},
       false,
       {{0, 0}, {1, 1}, {3, 2}, {3, 0}, {3, -1}, {5, 1}, {6, 0}}},
      {"a handle after a curve point turns the handle before it",
       4,
       {3, -2},
       false,
       {{0, 0}, {1, 1}, {3, 1}, {3, 0}, {3, -2}, {5, 1}, {6, 0}}},
      {"with Shift only the point moves",
       3,
       {3.1f, 0},
       true,
       {{0, 0}, {1, 1}, {2, 0}, {3.1f, 0}, {4, 0}, {5, 1}, {6, 0}}},
      {"the first point moves alone: point 1 is no curve point",
       0,
       {0, 1},
       false,
       {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {6, 0}}},
  };
  for (const Case& c : cases) {
    Ptr<BezierScale> scale = smoothCurve(c.selected);
    if (c.shift) heldKeys().press(vkLeftShift);
    // A carried handle moves by the same step as its point, 0.1 here. A turned handle goes
    // opposite to the moved one at its own old distance: with (3, 2) above (3, 0), the handle that
    // was 1 away goes to (3, -1).
    scale->moveSelectedPoint(c.to);
    heldKeys().clear();
    ASSERT_EQ(scale->point.value.count, c.expected.count) << c.what;
    for (int i = 0; i < c.expected.count; ++i) {
      EXPECT_NEAR(scale->point.value[unsigned(i)].x, c.expected[unsigned(i)].x, 1e-5f) << c.what << " " << i;
      EXPECT_NEAR(scale->point.value[unsigned(i)].y, c.expected[unsigned(i)].y, 1e-5f) << c.what << " " << i;
    }
  }

  Ptr<BezierScale> collapsed = smoothCurve(2);
  // The distance to the curve point becomes 0, so there is no direction to mirror and the opposite
  // handle must stay.
  collapsed->moveSelectedPoint({3, 0});
  EXPECT_EQ(collapsed->point.value[4u], (Vec2<float>{4, 0}))
      << "a handle moved onto its curve point gives no direction";

  Ptr<BezierBend> bend = new BezierBend;
  bend->point.value = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {2, 0, -1}, {2, 0, 0}};
  bend->fix.value = {true, false, true, false, true};
  int group = 0, selected = 1;
  bend->setFieldInt(group, selected);
  // From the curve point (1, 0, 0) the moved handle now lies along (-1, 1, 0). The opposite handle
  // was sqrt(2) away, so it turns to (1, 0, 0) + (1, -1, 0) = (2, -1, 0).
  bend->moveSelectedPoint({0, 1, 0});
  EXPECT_NEAR(bend->point.value[3u].y, -1, 1e-5f) << "the 3-D curve turns its opposite handle too";
  EXPECT_NEAR(bend->point.value[3u].x, 2, 1e-5f);
  EXPECT_NEAR(bend->point.value[3u].z, 0, 1e-5f);

  bend->fieldInts()->resize(0);
  EXPECT_THROW(bend->moveSelectedPoint({0, 0, 0}), M_<int>*);
}

}  // namespace
