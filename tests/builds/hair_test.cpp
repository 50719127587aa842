// The hair's data model, strand tubes and attachment commands on hairs made in memory.

#include "builds/hair.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/global_lists.h"
#include "model/stem.h"
#include "nurbs/nurbs_patch.h"
#include "tests/builds/build_model_fixture.h"
#include "tests/builds/hair_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

// A strand of n points up the y axis from `from`, one unit apart.
Ptr<Strand> straightStrand(int n, Vec3<float> from = {0, 0, 0}) {
  // Entry i stands at height from.y + i, so a point's index can be read off its y. The points go
  // straight into the field's value, so update() has to come after the loop for the strand to be
  // worked out from all n of them.
  Ptr<Strand> strand = new Strand();
  for (int i = 0; i < n; ++i) strand->point.value.append({from.x, from.y + float(i), from.z});
  strand->update();
  return strand;
}

float distanceBetween(const Vec3<float>& a, const Vec3<float>& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class Hairs : public BuildModelFixture {
 protected:
  // The selection is a global list whose entries point at nodes. Emptying it here keeps one test's
  // strands and locks from being named in the next test.
  ~Hairs() override { selectedControlPoints.resize(0); }

  // Makes a hair over an empty scalp part, with strand i standing at x = i and a single flat lock.
  // The lists are filled before update(), because topLock reads the flat lock list and needs the
  // lock to be in it.
  Hair& addHair(int strandCount, int points) {
    Hair& hair = addBuild<Hair>("hairdo");
    hair.part.set(&addTop("scalp", 0));
    // The Ptr returned by straightStrand ends with the statement, so from here on the strand is
    // kept alive by the hair's own list.
    for (int i = 0; i < strandCount; ++i) hair.strand.value.append(straightStrand(points, {float(i), 0, 0}).get());
    hair.lock.value.append(flatLock().get());
    hair.update();
    return hair;
  }
  static Lock& topLock(Hair& hair) { return *hair.flatLocks[0u]; }
};

// ---------------------------------------------------------------------------
// Strands and tubes

TEST(Strands, ANewStrandBecomesAOneColumnNetOfItsPoints) {
  Ptr<Strand> strand = straightStrand(6);
  EXPECT_EQ(strand->dim.value, (Vec2<float>{1, 6}));
  EXPECT_EQ(strand->weight.value, (M_<float>{1, 1, 1, 1, 1, 1}));
  // Twelve u knots fit nine quadratic control points, the full circle of a tube ring, although the
  // strand itself has one column. The nine v knots are clamped over the six points: 6 + 3 knots
  // and 6 - 2 = 4 spans.
  EXPECT_EQ(strand->uKnot.value, (M_<float>{0, 0, 0, .25f, .25f, .5f, .5f, .75f, .75f, 1, 1, 1}));
  EXPECT_EQ(strand->vKnot.value, (M_<float>{0, 0, 0, 1, 2, 3, 4, 4, 4}));
}

TEST_F(Hairs, TubeRingsStandAcrossTheStrandAndCloseAtItsTip) {
  Part& scalp = addTop("scalp", 0);
  constexpr float r = 0.1f;
  const float cornerWeight = std::cos(3.14159265f / 4);
  struct Case {
    int points;
    M_<float> ringHeights;  // the ring centres' y, before the tip row, from the curve's basis
  };
  // Five points: rings at s = 0, 1/6, 1/2 and 5/6 of the clamped quadratic 0 0 0 1 2 3 3 3, so at
  // t = 0.5 the basis is (0.25, 0.625, 0.125) over points at heights 0, 1, 2: 0.875.
  const Case cases[] = {{1, {}}, {2, {0}}, {5, {0, 0.875f, 2, 3.125f}}};
  // The remaining heights of the five-point case follow the same way: at t = 1.5 the basis (0.125,
  // 0.75, 0.125) over heights 1, 2, 3 gives 2, and t = 2.5 mirrors t = 0.5, so 4 - 0.875 = 3.125.
  // A single point has no ring at all, only the tip row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    Ptr<Strand> strand = straightStrand(c.points);
    buildStrandTube(*strand, scalp, r, 8, 4);
    NurbsPatch& tube = strand->tube();
    // The net has one row of nine for each strand point. The last row is the tip, which leaves
    // c.points - 1 rows for the rings.
    ASSERT_EQ(tube.designPoint.value.count, 9 * c.points);
    EXPECT_EQ(tube.dim.value, (Vec2<float>{9, float(c.points)}));
    EXPECT_TRUE(tube.endSP.value);
    EXPECT_FALSE(tube.cage.value);
    const Vec3<float> tip{0, float(c.points - 1), 0};
    for (int k = 0; k < 9; ++k) {
      // All nine points of the last row fall together on the strand's end, which closes the tube.
      // Their weights still alternate as in a ring.
      expectNear(tube.designPoint.value[unsigned(9 * (c.points - 1) + k)], tip);
      EXPECT_FLOAT_EQ(tube.weight.value[unsigned(9 * (c.points - 1) + k)], k % 2 ? cornerWeight : 1.0f);
    }
    for (int f = 0; f < c.ringHeights.count; ++f) {
      SCOPED_TRACE(f);
      // Even points lie at the radius around the ring's centre, in the plane across the strand;
      // odd ones are the arcs' corners, pushed out by root 2 and weighted cos(pi/4).
      const Vec3<float> first = tube.designPoint.value[unsigned(9 * f)];
      // Points 0 and 4 of the nine are half a turn apart, so their midpoint is the ring's centre
      // whatever the radius.
      const Vec3<float> opposite = tube.designPoint.value[unsigned(9 * f + 4)];
      const Vec3<float> centre{(first.x + opposite.x) / 2, (first.y + opposite.y) / 2, (first.z + opposite.z) / 2};
      EXPECT_NEAR(centre.y, c.ringHeights[unsigned(f)], 1e-5f);
      // Each ring starts on the -z side of its centre.
      expectNear(first, {centre.x, centre.y, centre.z - r});
      for (int k = 0; k < 9; ++k) {
        const Vec3<float>& p = tube.designPoint.value[unsigned(9 * f + k)];
        EXPECT_NEAR(p.y, centre.y, 1e-5f);
        EXPECT_NEAR(distanceBetween(p, centre), k % 2 ? r * std::sqrt(2.0f) : r, 1e-5f);
        EXPECT_FLOAT_EQ(tube.weight.value[unsigned(9 * f + k)], k % 2 ? cornerWeight : 1.0f);
      }
    }
  }
}

TEST_F(Hairs, TheTubeStemTakesTheStavesBandsAndWrap) {
  Part& scalp = addTop("scalp", 0);
  Ptr<Strand> strand = straightStrand(4);
  struct Case {
    int staves;
    bool wrap;
    float xDistance;
  };
  // One stave makes a flat ribbon that is not wrapped in u and gets an xDistance of 0.5; from two
  // staves on the tube wraps and the distance is 1.
  for (const Case& c : {Case{1, false, 0.5f}, Case{2, true, 1}, Case{8, true, 1}}) {
    SCOPED_TRACE(c.staves);
    buildStrandTube(*strand, scalp, 0.01f, c.staves, 3);
    // The same strand is built again for each case, so a count of one also shows that a rebuild
    // reuses the stem entry and its part entry instead of adding more.
    ASSERT_EQ(strand->tube().stem.value.count, 1);
    auto* stem = dynamic_cast<Stem*>(strand->tube().stem.value[0u].get());
    ASSERT_NE(stem, nullptr);
    EXPECT_TRUE(stem->sync.value);
    EXPECT_EQ(stem->staves.value, (M_<int>{c.staves}));
    // Nine bands agree with the argument 3 taken once for each of the three gaps between the
    // strand's four points.
    EXPECT_EQ(stem->bands.value, (M_<int>{9}));
    EXPECT_EQ(stem->uWrap.value, c.wrap);
    EXPECT_EQ(stem->xDistance.value, (M_<float>{c.xDistance}));
    ASSERT_EQ(stem->part.value.count, 1);
    EXPECT_EQ(stem->part.value[0u].get(), &scalp);
  }
  // A first stem entry that is no Stem is replaced, so the tube always has its own.
  strand->tube().stem.value[0u] = new Part();
  buildStrandTube(*strand, scalp, 0.01f, 8, 3);
  EXPECT_NE(dynamic_cast<Stem*>(strand->tube().stem.value[0u].get()), nullptr);
}

// ---------------------------------------------------------------------------
// Data model

TEST_F(Hairs, SubLocksFollowTheirParentInTheFlatList) {
  Hair& hair = addBuild<Hair>();
  Ptr<Lock> a = flatLock(), a1 = flatLock(), a2 = flatLock(), b = flatLock();
  a->lock.value.append(a1.get());
  a->lock.value.append(a2.get());
  hair.lock.value.append(a.get());
  hair.lock.value.append(b.get());
  // The list is depth first: a, a1, a2, b. So b, the second top lock, has flat index 3.
  hair.rebuildFlatLockList();
  ASSERT_EQ(hair.flatLocks.count, 4);
  EXPECT_EQ(hair.flatLocks[1u], a1.get());
  EXPECT_EQ(hair.flatLocks[2u], a2.get());
  EXPECT_EQ(hair.flatLocks[3u], b.get());
  EXPECT_EQ(b->flatIndex, 3);
}

TEST_F(Hairs, DeletingAndInsertingStrandPointsShiftTheAttachments) {
  Hair& hair = addHair(2, 7);
  Strand& s0 = *hair.strandAt(0);
  Strand& s1 = *hair.strandAt(1);
  Lock& lock = topLock(hair);
  // Both halves start from the same four attachments: s0 at points 2, 3 and 5, then s1 at point 3.
  // hole, scpi and strands are parallel, entry j of each describing one attachment, so they must
  // be emptied together.
  const auto attach = [&] {
    lock.hole.value.resize(0);
    lock.scpi.value.resize(0);
    lock.strands.resize(0);
    for (int i : {2, 3, 5}) lock.appendAttachment(&s0, {float(i) / 10, 0}, i);
    lock.appendAttachment(&s1, {0, 0}, 3);
  };
  attach();
  hair.removeStrandPointFromLocks(s0, 3);
  // The entry for point 3 is dropped, 5 closes up to 4 and 2 stays. The last 3 belongs to s1,
  // whose points did not change.
  EXPECT_EQ(lock.scpi.value, (M_<int>{2, 4, 3}));
  EXPECT_FLOAT_EQ(lock.hole.value[1u].x, 0.5f) << "the (u, v) of point 3 went with it";
  EXPECT_EQ(lock.strands[2u].get(), &s1);

  attach();
  hair.shiftLockIndicesAfterInsert(s0, 3);
  // Only an index beyond the insertion moves, 5 to 6. The attachment at 3 itself keeps its index,
  // and so does the one on s1.
  EXPECT_EQ(lock.scpi.value, (M_<int>{2, 3, 6, 3}));
}

TEST_F(Hairs, CopiedAttachmentsNameTheNewStrandAtTheSamePlaces) {
  Hair& hair = addHair(2, 3);
  Lock& lock = topLock(hair);
  lock.appendAttachment(hair.strandAt(0), {0.25f, 0.5f}, 1);
  hair.copyStrandAttachments(*hair.strandAt(0), *hair.strandAt(1));
  Lock* found = nullptr;
  int j = -1;
  // The lock and the index into its parallel lists come back through the last two arguments. The
  // ASSERT matters because j would otherwise still be -1 when it is used as an index below.
  ASSERT_TRUE(hair.findAttachment(hair.strandAt(1), 1, found, j));
  EXPECT_EQ(found, &lock);
  EXPECT_EQ(lock.hole.value[unsigned(j)], (Vec2<float>{0.25f, 0.5f}));
  EXPECT_FALSE(hair.findAttachment(hair.strandAt(1), 0, found, j));
}

TEST(HairGeometry, TriangleMappingMovesCornersAndCentroidAndLeavesDegenerateInputAlone) {
  const Vec2<float> a0{0, 0}, a1{2, 0}, a2{0, 2};
  const Vec2<float> b0{1, 1}, b1{1, 4}, b2{-2, 2};
  const auto near = [](Vec2<float> p, Vec2<float> q) {
    EXPECT_NEAR(p.x, q.x, 1e-5f);
    EXPECT_NEAR(p.y, q.y, 1e-5f);
  };
  near(mapPoint2BetweenTriangles(a0, a0, a1, a2, b0, b1, b2), b0);
  near(mapPoint2BetweenTriangles(a1, a0, a1, a2, b0, b1, b2), b1);
  near(mapPoint2BetweenTriangles(a2, a0, a1, a2, b0, b1, b2), b2);
  // The centroid maps to the centroid: ((1 + 1 - 2) / 3, (1 + 4 + 2) / 3) = (0, 7/3).
  near(mapPoint2BetweenTriangles({2.0f / 3, 2.0f / 3}, a0, a1, a2, b0, b1, b2), {0, 7.0f / 3});
  const Vec2<float> p{0.3f, 0.4f};
  // Two equal corners here, and three corners on one line below, give a triangle without area,
  // from which no mapping can be derived; the point comes back unchanged.
  near(mapPoint2BetweenTriangles(p, a0, a0, a2, b0, b1, b2), p);
  near(mapPoint2BetweenTriangles(p, a0, a1, {1, 0}, b0, b1, b2), p);
}

TEST(HairGeometry, MeansOfPointsAndOfIndexedPoints) {
  const M_<Vec2<float>> points{{0, 0}, {2, 0}, {2, 4}, {0, 4}};
  EXPECT_EQ(meanOfPoints2D(points), (Vec2<float>{1, 2}));
  // Entries 1 and 2 of the index list name (2, 0) and (2, 4), whose mean is (2, 2). The leading 9
  // lies past the four points and must not be looked up.
  EXPECT_EQ(meanOfIndexedPoints2D(2, 1, M_<int>{9, 1, 2}, points), (Vec2<float>{2, 2}));
  // With no indices the mean is the origin instead of a division by zero.
  EXPECT_EQ(meanOfIndexedPoints2D(0, 0, M_<int>{}, points), (Vec2<float>{0, 0}));
}

// ---------------------------------------------------------------------------
// Build and commands

TEST_F(Hairs, AnAttachLandsAtOnceAndOnlyCageShownStrandsFollowAndTube) {
  Hair& hair = addHair(2, 3);
  Strand& s0 = *hair.strandAt(0);
  Strand& s1 = *hair.strandAt(1);
  s0.editPositions[0u] = 1;  // (0, 1, 0): the lock point at (0, 0.5)
  hair.attachCurrentStrandPoint(s0);
  Lock& lock = topLock(hair);
  ASSERT_EQ(lock.attachmentCount(), 1);
  EXPECT_EQ(lock.strands[0u].get(), &s0);
  EXPECT_EQ(lock.hole.value[0u], (Vec2<float>{0, 0.5f}));

  // The lock maps (u, v) to (2u, 2v, 0) here, so moving the hole to (0.1, 0.5) has to draw point 1
  // of the strand to (0.2, 1, 0) in the next cycle.
  lock.hole.value[0u] = {0.1f, 0.5f};
  lock.appendAttachment(&s1, {0.75f, 0.25f}, 2);
  // Had s1 followed its attachment, point 2 would have gone to (1.5, 0.5, 0); it is expected to
  // stay at (1, 2, 0), where it was made.
  s1.cage.value = false;
  cycle();
  expectNear(s0.point.value[1u], {0.2f, 1, 0});
  // A strand with cage FALSE does not follow.
  expectNear(s1.point.value[2u], {1, 2, 0});
  Art& scalp = *hair.targetPart();
  EXPECT_GT(scalp.triangles.count, 0);
  // The first strand stays within x = 0 to 0.2 and the second stands at x = 1, so a vertex at 0.5
  // or beyond could only come from a tube around the second.
  for (const Vec3<float>& p : scalp.coord.value) EXPECT_LT(p.x, 0.5f) << "no tube around the second strand";
}

TEST_F(Hairs, TheSampledNearestPositionStaysBelowOne) {
  Ptr<Lock> lock = flatLock();
  Vec3<float> best = lock->designPoint.value[0u];
  // The target lies beyond the lock's far corner, so both parameters run to the highest sample,
  // which is 0.995 and not 1.
  const Vec2<float> uv = findNearestSampledPatchUV(*lock, best, {5, 5, 0});
  EXPECT_FLOAT_EQ(uv.x, 0.995f);
  EXPECT_FLOAT_EQ(uv.y, 0.995f);
}

TEST_F(Hairs, AFillAddsTwoRingsOfStrandsAttachedAtEveryPoint) {
  Hair& hair = addHair(4, 3);
  Lock& lock = topLock(hair);
  const Vec2<float> corners[] = {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.8f, 0.8f}, {0.2f, 0.8f}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) lock.appendAttachment(hair.strandAt(i), corners[i], k);
  hair.fillQuadWithStrands();
  // The four corner strands are kept and 76 are added: strands 4 to 43 form ring 0 and 44 to 79
  // form ring 1.
  ASSERT_EQ(hair.strandCount(), 80);
  EXPECT_EQ(hair.strands.value, 80);
  // Twelve attachments were made by hand, four strands of three points, and each new strand adds
  // one for each of its three points.
  EXPECT_EQ(lock.attachmentCount(), 12 + 76 * 3);
  for (int s = 4; s < 80; ++s)
    for (int k = 0; k < 3; ++k) {
      Lock* found = nullptr;
      int j = 0;
      ASSERT_TRUE(hair.findAttachment(hair.strandAt(s), k, found, j)) << s << " " << k;
    }
  // Ring 0 starts on the corners; ring 1 is pulled a ninth of the way to the centre, the mean of the
  // five corners (corner 0 counted twice): x = 0.44.
  Lock* found = nullptr;
  int j = 0;
  ASSERT_TRUE(hair.findAttachment(hair.strandAt(4), 0, found, j));
  EXPECT_EQ(lock.hole.value[unsigned(j)], corners[0]);
  ASSERT_TRUE(hair.findAttachment(hair.strandAt(4 + 40), 0, found, j));
  // The centre is 0.44 - 0.2 = 0.24 away in x, and a ninth of that puts the strand at about
  // 0.2267.
  EXPECT_NEAR(lock.hole.value[unsigned(j)].x, 0.2f + 0.24f / 9, 1e-6f);
}

TEST_F(Hairs, AFillNeedsFourStrands) {
  Hair& hair = addHair(3, 3);
  hair.fillQuadWithStrands();
  EXPECT_EQ(hair.strandCount(), 3);
}

TEST_F(Hairs, ASplitMovesTheLowerAttachmentsToTheNewLockRescaled) {
  Hair& hair = addHair(1, 3);
  Lock& old = topLock(hair);
  Strand* s = hair.strandAt(0);
  old.appendAttachment(s, {0.5f, 0.1f}, 0);
  old.appendAttachment(s, {0.5f, 0.25f}, 1);
  old.appendAttachment(s, {0.5f, 0.9f}, 2);
  Ptr<Lock> piece = flatLock();
  piece->appendAttachment(s, {0, 0}, 2);  // a copy's stale lists are replaced
  // The split is at v = 0.25. Below it v becomes v / 0.25, so 0.1 gives 0.4 on the new piece; from
  // it upwards v becomes (v - 0.25) / 0.75, so 0.9 gives 0.8667 on the old lock.
  splitLockAttachments(*piece, old, 0.25f, false, &hair);
  ASSERT_EQ(piece->attachmentCount(), 1);
  EXPECT_FLOAT_EQ(piece->hole.value[0u].y, 0.4f);
  EXPECT_EQ(piece->scpi.value[0u], 0);
  EXPECT_EQ(piece->strands[0u].get(), s);
  ASSERT_EQ(old.attachmentCount(), 2);
  // An attachment exactly on the split stays with the old lock and lands on its new edge.
  EXPECT_FLOAT_EQ(old.hole.value[0u].y, 0);
  EXPECT_NEAR(old.hole.value[1u].y, 0.8666667f, 1e-6f);
  EXPECT_EQ(old.scpi.value, (M_<int>{1, 2}));
}

TEST_F(Hairs, SelectingALockTakesItsPointsAndTheTailsOfItsStrands) {
  Hair& hair = addHair(2, 5);
  Lock& top = topLock(hair);
  Ptr<Lock> sub = flatLock({0, 0, 1});
  top.lock.value.append(sub.get());
  // The sub-lock joined after addHair's update, so the hair is updated again to take it in.
  hair.update();
  Strand* s0 = hair.strandAt(0);
  Strand* s1 = hair.strandAt(1);
  top.appendAttachment(s0, {0, 0}, 1);
  top.appendAttachment(s1, {0, 0}, 0);
  sub->appendAttachment(s1, {0, 0}, 2);
  selectedControlPoints.resize(0);
  selectAttachedStrandPoints(top, hair);
  int lockPoints = 0;
  M_<int> s0Points, s1Points;
  for (const ControlPoint& p : selectedControlPoints) {
    if (p.node == &top || p.node == sub.get()) ++lockPoints;
    if (p.node == s0) s0Points.append(p.index);
    if (p.node == s1) s1Points.append(p.index);
  }
  // Nine control points of the top lock and nine of its sub-lock.
  EXPECT_EQ(lockPoints, 18);
  // s0 is attached at point 1 only, so its tail is everything after that point; the attached point
  // itself is not selected.
  EXPECT_EQ(s0Points, (M_<int>{2, 3, 4}));
  EXPECT_EQ(s1Points, (M_<int>{3, 4})) << "the tail beyond the strand's sub-lock, not beyond its top lock";
}

}  // namespace
