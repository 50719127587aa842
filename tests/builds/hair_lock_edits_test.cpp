// Whole-lock edits, strand and line point edits and the border-point upkeep of region pairs, on
// hairs made in memory.

#include <gtest/gtest.h>

#include <cmath>

#include "builds/hair.h"
#include "builds/hair_border_points.h"
#include "builds/hair_lock_shapes.h"
#include "builds/hair_strand_points.h"
#include "core/debug_log.h"
#include "nurbs/nurbs_patch.h"
#include "tests/builds/hair_fixture.h"

namespace {

// Tolerance for ringlet positions, which come out of float trigonometry; values that are only
// copied are compared exactly.
constexpr float kEps = 1e-4f;

// The cast is unchecked, so the list may hold nothing but locks.
Lock& lockAt(M_<Ptr<Node>>& list, int i) {
  return *static_cast<Lock*>(list[unsigned(i)].get());
}

// A U x V patch whose point (row r, column c) is (c, r, 0).
Ptr<NurbsPatch> gridPatch(int u, int v) {
  // Points are stored row by row, so (r, c) is entry r * u + c, and the coordinates of a copied
  // point tell which column and row it came from.
  Ptr<NurbsPatch> patch = new NurbsPatch();
  for (int r = 0; r < v; ++r)
    for (int c = 0; c < u; ++c) patch->point.value.append({float(c), float(r), 0});
  patch->dim.value = {float(u), float(v)};
  return patch;
}

// The chain of locks from the hair's first, following each lock's first child.
M_<Lock*> chainOf(Hair& hair) {
  // Siblings after the first child are ignored; the tests that use this expect a single chain.
  M_<Lock*> chain;
  M_<Ptr<Node>>* list = &hair.lock.value;
  while (list->count) {
    Lock& next = lockAt(*list, 0);
    chain.append(&next);
    list = &next.lock.value;
  }
  return chain;
}

// A point's y is its index and x tells the strands apart, so a wrong or shifted point shows in its
// coordinates.
Ptr<Strand> strandOf(int points, float x = 0) {
  Ptr<Strand> strand = new Strand();
  for (int i = 0; i < points; ++i) strand->point.value.append({x, float(i), 0});
  strand->update();
  return strand;
}

TEST(LockChain, RowsOfThePatchGiveOneLockEach) {
  // Locks come from rows 0 and 1, then every second row, without the patch's last row: with 6 rows
  // the next after 3 would be 5, which is the last, so three locks result.
  struct Case {
    int rows;
    M_<int> lockRows;
  } cases[] = {{2, {0}}, {4, {0, 1}}, {6, {0, 1, 3}}, {9, {0, 1, 3, 5, 7}}};
  for (const Case& c : cases) {
    Ptr<Hair> hair = growLockChainFromPatch(*gridPatch(12, c.rows), nullptr);
    ASSERT_TRUE(hair);
    EXPECT_FLOAT_EQ(hair->radius.value, 0.001f);
    const M_<Lock*> chain = chainOf(*hair);
    ASSERT_EQ(chain.count, c.lockRows.count) << c.rows << " rows";
    for (int j = 0; j < chain.count; ++j) {
      const Lock& lock = *chain.data[j];
      const float row = float(c.lockRows.data[j]);
      // Corners at columns 3, 5, 9, 11 and the edge middles between them.
      EXPECT_EQ(lock.point.value.data[0], (Vec3<float>{3, row, 0}));
      // Lock points are numbered three to a row, so 0 and 2 are corners, 3 and 7 edge middles and
      // 4 the centre.
      EXPECT_EQ(lock.point.value.data[2], (Vec3<float>{5, row, 0}));
      EXPECT_EQ(lock.point.value.data[3], (Vec3<float>{1, row, 0}));
      EXPECT_EQ(lock.point.value.data[4], (Vec3<float>{7, row, 0}));
      EXPECT_EQ(lock.point.value.data[7], (Vec3<float>{10, row, 0}));
      EXPECT_EQ(lock.border.value, (M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
      // A region pair is two polygons, each led by its negated point count: first indices into the
      // border of the lock above, then into the lock's own. The order 0 1 3 2 walks round the
      // square, since border points 2 and 3 are (0, 1) and (1, 1). The first lock has no lock
      // above and so no pair.
      EXPECT_EQ(lock.region.value, j == 0 ? M_<int>{} : (M_<int>{-4, 0, 1, 3, 2, -4, 0, 1, 3, 2}));
      EXPECT_EQ(lock.uKnot.value, (M_<float>{0, 0, 0, 1, 1, 1}));
      EXPECT_FALSE(lock.uJoinEnds.value);
    }
  }
}

TEST(LockChain, PatchesThatCannotGiveLocksAreRefused) {
  // One column short of 12, a single row, and a list that ends one point early: 47 points where 12
  // x 4 needs 48.
  Ptr<NurbsPatch> narrow = gridPatch(11, 4), flat = gridPatch(12, 1), shortList = gridPatch(12, 4);
  shortList->point.value.resize(12 * 3 + 11);
  for (NurbsPatch* patch : {narrow.get(), flat.get(), shortList.get()}) {
    EXPECT_NE(lockChainRefusal(*patch).length(), 0);
    EXPECT_FALSE(growLockChainFromPatch(*patch, nullptr));
  }
}

// ---------------------------------------------------------------------------
// Ringlets

class Ringlet : public ::testing::Test {
 protected:
  // A flat top lock in the z = 0 plane with a chain of `below` locks under it.
  void makeChain(int below) {
    // Each lock below starts at its own z, so one that the layout leaves alone can be recognised
    // by its old position.
    top = flatLock();
    hair->lock.value.append(top.get());
    Lock* above = top.get();
    for (int i = 0; i < below; ++i) {
      Ptr<Lock> next = flatLock({0, 0, float(i + 1)});
      above->lock.value.append(next.get());
      above = next.get();
    }
    // The flat list has to be rebuilt after the chain is linked; the tests find the locks through
    // it, with the top lock at 0 and the k-th one below at k.
    hair->rebuildFlatLockList();
  }
  // The centre of a laid-out lock: its middle point.
  static Vec3<float> centreOf(Lock& lock) { return lock.point.value.data[4]; }

  Ptr<Hair> hair = new Hair();
  Ptr<Lock> top;
};

TEST_F(Ringlet, LocksWindRoundTheNormalAQuarterTurnAndAStepHigherEach) {
  makeChain(10);
  RingletShape shape;  // insertions 4, revolutions 2, distance .5, radius .1
  // Four insertions per turn times two revolutions ask for 8 locks, so the chain of 10 has two to
  // spare.
  EXPECT_EQ(layOutRinglet(*top, *hair, shape), 8);
  const Vec3<float> c = top->pointAtUV(0.5f, 0.5f);
  // The flat lock's normal lies along the z axis.
  Vec3<float> previous{};
  for (int k = 0; k < 8; ++k) {
    const Vec3<float> d = centreOf(*hair->flatLocks.data[1 + k]);
    const Vec3<float> offset{d.x - c.x, d.y - c.y, d.z - c.z};
    // Each lock is distance / insertions = .5 / 4 = .125 further along the normal. The absolute
    // value leaves open which way the normal points.
    EXPECT_NEAR(std::fabs(offset.z), 0.125f * float(k + 1), kEps) << "lock " << k;
    EXPECT_NEAR(std::hypot(offset.x, offset.y), 0.1f, kEps) << "lock " << k;
    if (k > 0) {
      // The dot product of two offsets in the plane is 0 when they are at right angles; the first
      // lock has no predecessor to compare with.
      EXPECT_NEAR(offset.x * previous.x + offset.y * previous.y, 0, kEps) << "a quarter turn";
    }
    previous = offset;
  }
  EXPECT_EQ(centreOf(*hair->flatLocks.data[9]), (Vec3<float>{1, 1, 9})) << "the ninth lock stays";
}

TEST_F(Ringlet, TheLayoutStopsAtTheEndOfTheChainAndNeedsAChild) {
  makeChain(3);
  // The shape asks for 8 locks but only 3 exist, and the result counts those laid out.
  EXPECT_EQ(layOutRinglet(*top, *hair, RingletShape{}), 3);
  Lock& last = *hair->flatLocks.data[3];
  EXPECT_EQ(layOutRinglet(last, *hair, RingletShape{}), 0);
  RingletShape none;
  // No insertions per turn would leave no angle to step by, so nothing is laid out.
  none.insertions = 0;
  EXPECT_EQ(layOutRinglet(*top, *hair, none), 0);
}

// ---------------------------------------------------------------------------
// Thinning, mirroring, merging

class LockEdits : public ::testing::Test {
 protected:
  // A top lock holding three strands of five points at point 1, 2 and 3; a lock below holds
  // strand 2 at point 4.
  void SetUp() override {
    top = flatLock();
    below = flatLock({0, 0, 1});
    top->lock.value.append(below.get());
    hair->lock.value.append(top.get());
    for (int i = 0; i < 3; ++i) {
      strands[i] = strandOf(5, float(i));
      hair->strand.append(strands[i].get());
      // Strand i is held at point i + 1, a different place on each, so the tests can tell from a
      // length or an index which strand was changed.
      top->appendAttachment(strands[i].get(), {0.5f, 0.5f}, i + 1);
    }
    below->appendAttachment(strands[2].get(), {0.5f, 0.5f}, 4);
    hair->rebuildFlatLockList();
  }

  Ptr<Hair> hair = new Hair();
  Ptr<Lock> top, below;
  Ptr<Strand> strands[3];
};

TEST_F(LockEdits, ThinningCutsTheLastStrandsBackToTheirPointOnTheLock) {
  // An empty text means the edit was done; a refusal returns its reason.
  EXPECT_EQ(thinLockStrands(*top, *hair, 2).length(), 0);
  EXPECT_EQ(strands[0]->point.value.count, 5);
  for (int i : {1, 2}) {
    const Strand& s = *strands[i];
    // A strand keeps its points up to and including the held one, i + 1, which makes i + 2 points.
    // The knots number 3 more than that, the order of the curve.
    EXPECT_EQ(s.point.value.count, i + 2);
    EXPECT_EQ(s.designPoint.value.count, i + 2);
    EXPECT_EQ(s.weight.value.count, i + 2);
    EXPECT_EQ(s.dim.value.y, float(i + 2));
    EXPECT_EQ(s.vKnot.value.count, i + 2 + 3);
  }
  EXPECT_EQ(below->attachmentCount(), 0) << "the cut-off point leaves the lock below";
}

TEST_F(LockEdits, ThinningMoreStrandsThanTheLockHoldsChangesNothing) {
  // Asking for more strands than the three attached, or for none, is refused before a strand is
  // touched.
  for (int count : {4, 0}) {
    EXPECT_NE(thinLockStrands(*top, *hair, count).length(), 0);
    for (const Ptr<Strand>& s : strands) EXPECT_EQ(s->point.value.count, 5);
  }
}

TEST_F(LockEdits, MirroringNegatesXReversesRowsAndGoesDownTheTree) {
  top->cpIndex.value = M_<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
  mirrorLock(*top);
  // Row 0 was (0,0) (1,0) (2,0): mirrored and reversed it reads (-2,0) (-1,0) (0,0).
  EXPECT_EQ(top->point.value.data[0], (Vec3<float>{-2, 0, 0}));
  // The reversal undoes the change of order that negating x causes, so x still rises along the
  // row, from -2 to 0.
  EXPECT_EQ(top->point.value.data[2], (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(top->designPoint.value.data[0], (Vec3<float>{-2, 0, 0}));
  EXPECT_EQ(top->cpIndex.value, (M_<int>{6, 7, 8, 3, 4, 5, 0, 1, 2}));
  // The child lock is mirrored too: its third point (2, 0, 1) ends up first, as (-2, 0, 1).
  EXPECT_EQ(below->point.value.data[0], (Vec3<float>{-2, 0, 1}));
}

TEST_F(LockEdits, MergingShiftsTheOtherLocksIndicesPastTheBorder) {
  struct Case {
    M_<int> otherRegion;
    M_<int> merged;
  } cases[] = {
      {{0, 1, 2, 3, 0, 1, 2, 3}, {4, 5, 6, 7, 4, 5, 6, 7}},
      {{-4, 0, 1, 2, 3, -4, 0, 1, 2, 3}, {-4, 0, 1, 2, 3, -4, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    Ptr<Lock> lock = flatLock(), other = flatLock();
    lock->border.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    other->border.value = M_<Vec2<float>>{{0, 0}, {.5f, 0}, {.5f, .5f}, {0, .5f}};
    other->region.value = c.otherRegion;
    // The first border has 4 points, so the other's own index 1 becomes 5. With count entries the
    // first polygon of a pair stays as it is, because it names the feeding lock's border; without
    // them the whole list is shifted.
    mergeLockBorders(*lock, *other);
    EXPECT_EQ(lock->border.value.count, 8);
    EXPECT_EQ(lock->border.value.data[5], (Vec2<float>{.5f, 0}));
    EXPECT_EQ(lock->region.value, c.merged);
    EXPECT_EQ(other->region.value, c.otherRegion) << "the other lock stays";
  }
  top->border.value = M_<Vec2<float>>{{0, 0}, {1, 1}};
  top->region.value = M_<int>{0, 1};
  // Appending to a list while reading it would never see a fixed end; with two points before the
  // merge, the added indices are 0 + 2 and 1 + 2.
  mergeLockBorders(*top, *top);  // with itself: it reads its lists as they were before the merge
  EXPECT_EQ(top->border.value.count, 4);
  EXPECT_EQ(top->region.value, (M_<int>{0, 1, 2, 3}));
}

// ---------------------------------------------------------------------------
// Strand and line points

TEST_F(LockEdits, DeletingAStrandPointDropsAndShiftsTheLockReferences) {
  Strand& s = *strands[2];
  s.editPositions.resize(1);
  s.editPositions.data[0] = 3;  // the point the top lock holds
  // Distinct values show which entry is dropped: 13 has to go, being the one at the deleted index
  // 3.
  s.cpIndex.value = M_<int>{10, 11, 12, 13, 14};
  ASSERT_TRUE(deleteStrandPoint(s, hair.get()));
  EXPECT_EQ(s.point.value.count, 4);
  EXPECT_EQ(s.cpIndex.value, (M_<int>{10, 11, 12, 14}));
  EXPECT_EQ(s.dim.value.y, 4.0f);
  // Four points of order 3 need seven knots, three equal at each end and whole steps between.
  EXPECT_EQ(s.vKnot.value, (M_<float>{0, 0, 0, 1, 2, 2, 2}));
  EXPECT_EQ(top->attachmentCount(), 2) << "the top lock no longer names it";
  EXPECT_EQ(below->scpi.value, (M_<int>{3})) << "the lock above it moves down";
  // The strand's start stays at 10, five points for each of the two strands before it, because
  // only its own length changed.
  EXPECT_EQ(hair->strandAt(2)->baseIndex, 10);

  // The lock below now holds index 3, so this delete takes away the point it refers to, and with
  // it the attachment.
  s.editPositions.data[0] = 3;  // the last point
  ASSERT_TRUE(deleteStrandPoint(s, hair.get()));
  EXPECT_EQ(s.editPositions.data[0], 2) << "the current point is the new last one";
  EXPECT_EQ(below->attachmentCount(), 0);

  s.editPositions.data[0] = 7;
  EXPECT_FALSE(deleteStrandPoint(s, hair.get())) << "outside the strand";
  Ptr<Strand> single = strandOf(1);
  // Without a hair there are no lock references to update, so null is accepted; the refusal here
  // comes from the single point.
  EXPECT_FALSE(deleteStrandPoint(*single, nullptr)) << "a strand keeps its one point";
}

TEST(LinePoints, DeletingALinePointDropsItsColourAndRenumbersTheKnots) {
  Ptr<NurbsLine> line = new NurbsLine();
  for (int i = 0; i < 5; ++i) line->point.value.append({float(i), 0, 0});
  line->update();
  line->color.value = M_<Color3f>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}};
  line->editPositions.resize(1);
  // The current point 4 would lie past the end of a list of four, so the edit has to move it; it
  // ends up at 0.
  line->editPositions.data[0] = 4;
  ASSERT_TRUE(deleteLinePoint(*line, 1));
  EXPECT_EQ(line->point.value.count, 4);
  // Blue moves into the place of the deleted green, so each remaining point keeps its own colour.
  EXPECT_EQ(line->color.value.data[1], (Color3f{0, 0, 1}));
  EXPECT_EQ(line->color.value.count, 4);
  EXPECT_EQ(line->uKnot.value, (M_<float>{0, 0, 0, 1, 2, 2, 2}));
  EXPECT_EQ(line->dim.value, (Vec2<float>{4, 1}));
  EXPECT_EQ(line->editPositions.data[0], 0);
  EXPECT_FALSE(deleteLinePoint(*line, 4));
  EXPECT_FALSE(deleteLinePoint(*line, -1));
}

TEST_F(LockEdits, InsertedStrandPointsKeepEveryListAtItsDim) {
  // The flags go by the lock's attachments in order, which here are strands 0, 1 and 2.
  insertPointInFlaggedStrands(*top, *hair, M_<bool>{true, false, true});
  EXPECT_EQ(strands[1]->point.value.count, 5) << "not flagged";
  for (int i : {0, 2}) {
    const Strand& s = *strands[i];
    EXPECT_EQ(s.point.value.count, 6);
    EXPECT_EQ(s.designPoint.value.count, 6);
    EXPECT_EQ(s.weight.value.count, 6);
    EXPECT_EQ(s.dim.value.y, 6.0f);
    // Six points plus the order of 3 give nine knots.
    EXPECT_EQ(s.vKnot.value.count, 9);
    // Midway between the lock's point (i + 1) and the next.
    EXPECT_EQ(s.point.value.data[i + 2], (Vec3<float>{float(i), float(i + 1) + .5f, 0}));
    EXPECT_EQ(s.weight.value.data[i + 2], 1.0f);
  }
  // The new point goes in after the one the top lock holds, so those indices stay valid, while
  // point 4 on the lock below becomes 5.
  EXPECT_EQ(top->scpi.value, (M_<int>{1, 2, 3})) << "the lock keeps its points";
  EXPECT_EQ(below->scpi.value, (M_<int>{5})) << "later indices move up";
}

// ---------------------------------------------------------------------------
// Border points and region pairs

// A lock with the generator's record (-4 0 1 3 2, -4 0 1 3 2) below a parent, and a grandchild
// with the same record below it.
class BorderPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loop variable hides the member of the same name only inside the body; the list in braces
    // still takes the member's address.
    for (Ptr<Lock>* lock : {&parent, &lock, &grandchild}) {
      *lock = flatLock();
      (*lock)->border.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    }
    lock->region.value = kRecord;
    grandchild->region.value = kRecord;
    lock->lock.value.append(grandchild.get());
  }
  // The selection belongs to editing state shared by the whole process and would otherwise reach
  // the next test.
  void TearDown() override { resetHairEditing(); }

  // One pair of four-point polygons: the first indexes the feeding lock's border, the second the
  // border of the lock that owns the record.
  const M_<int> kRecord{-4, 0, 1, 3, 2, -4, 0, 1, 3, 2};
  // The parent does not list the lock as its child; the tests pass it to each edit as the feeding
  // lock.
  Ptr<Lock> parent, lock, grandchild;
};

TEST_F(BorderPoints, ShiftAfterDeleteActsOnTheSidesNamingTheCurrentLock) {
  struct Case {
    const char* current;
    M_<int> lockRegion;
    M_<int> grandchildRegion;
  } cases[] = {
      // The lock itself current: its own side and the grandchild's feeding side move.
      {"lock", {-4, 0, 1, 3, 2, -4, 0, 1, 2, 2}, {-4, 0, 1, 2, 2, -4, 0, 1, 3, 2}},
      // The parent current: only the lock's feeding side.
      {"parent", {-4, 0, 1, 2, 2, -4, 0, 1, 3, 2}, {-4, 0, 1, 3, 2, -4, 0, 1, 3, 2}},
  };
  for (const Case& c : cases) {
    // Fresh locks for each case, since the edit changes the region lists in place and would carry
    // over into the next one.
    SetUp();
    Lock* current = std::string(c.current) == "lock" ? lock.get() : parent.get();
    // Only indices above the deleted 2 go down by one, so 0 1 3 2 becomes 0 1 2 2; an entry equal
    // to 2 is not removed here.
    shiftBorderRefsAfterDelete(*lock, parent.get(), {current, 2});
    EXPECT_EQ(lock->region.value, c.lockRegion) << c.current;
    EXPECT_EQ(grandchild->region.value, c.grandchildRegion) << c.current;
  }
}

TEST_F(BorderPoints, RenamingAndDuplicatingMoveEveryReferenceToTheCopy) {
  lock->region.value = M_<int>{-4, 0, 1, 3, 2, -4, 0, 1, 3, 2};
  BorderPointRef current{lock.get(), 3};
  // The copy is appended as point 4 and current, passed by reference, moves onto it. References to
  // 3 follow in the lock's own polygon and in the grandchild's feeding one, while the lock's
  // feeding side names the parent's border and keeps its 3.
  ASSERT_TRUE(duplicateCurrentBorderPoint(*lock, parent.get(), current));
  EXPECT_EQ(current.index, 4);
  EXPECT_EQ(lock->border.value.count, 5);
  EXPECT_EQ(lock->border.value.data[4], (Vec2<float>{1, 1}));
  EXPECT_EQ(lock->region.value, (M_<int>{-4, 0, 1, 3, 2, -4, 0, 1, 4, 2})) << "own side only";
  EXPECT_EQ(grandchild->region.value, (M_<int>{-4, 0, 1, 4, 2, -4, 0, 1, 3, 2}))
      << "the child's feeding side";

  BorderPointRef outside{lock.get(), 9};
  EXPECT_FALSE(duplicateCurrentBorderPoint(*lock, parent.get(), outside));
  EXPECT_FALSE(duplicateCurrentBorderPoint(*lock, nullptr, current)) << "no feeding lock";
  EXPECT_EQ(lock->border.value.count, 5);
}

TEST_F(BorderPoints, RemovingAPointsReferencesShrinksBothPolygons) {
  // The two polygons match point for point, so removing one corner takes the same position out of
  // both and brings each count from -4 to -3.
  removeBorderPointRefs(*lock, parent.get(), {lock.get(), 3});
  EXPECT_EQ(lock->region.value, (M_<int>{-3, 0, 1, 2, -3, 0, 1, 2}));
  lock->region.value = M_<int>{0, 1, 3, 2, 0, 1, 3, 2};  // no count entries
  // Without count entries polygons have four points each. The parent's point 0 is first in the
  // feeding polygon, so the first entry of both goes, and the result is written with counts.
  removeBorderPointRefs(*lock, parent.get(), {parent.get(), 0});
  EXPECT_EQ(lock->region.value, (M_<int>{-3, 1, 3, 2, -3, 1, 3, 2}));
  EXPECT_EQ(grandchild->region.value, kRecord) << "child locks are not visited";
}

TEST_F(BorderPoints, EmptyAndHostileRegionListsAreWalkedSafely) {
  lock->region.value.resize(0);
  shiftBorderRefsAfterDelete(*lock, parent.get(), {lock.get(), 0});
  // Point 0 of the lock is gone, so on the grandchild's feeding side 1, 3 and 2 become 0, 2 and 1,
  // and 0 stays.
  EXPECT_EQ(grandchild->region.value, (M_<int>{-4, 0, 0, 2, 1, -4, 0, 1, 3, 2}))
      << "an empty list still visits the child locks";

  // In turn: a polygon shorter than its count, a second polygon cut off, a count so large that
  // adding 1 to it overflows an int, and a first polygon with no second.
  const M_<int> hostile[] = {{-4, 0, 1, 3}, {-4, 0, 1, 3, 2, -4, 0, 1}, {-2147483647, 5}, {-4, 9, -1, 9, 9}};
  for (const M_<int>& list : hostile) {
    lock->region.value = list;
    shiftBorderRefsAfterDelete(*lock, parent.get(), {lock.get(), 0});
    renameBorderPointRefs(*lock, parent.get(), {lock.get(), 9}, 0);
    removeBorderPointRefs(*lock, parent.get(), {lock.get(), 9});
    EXPECT_EQ(lock->region.value, list);
  }
  // A list cut short is walked up to its last whole pair.
  lock->region.value = M_<int>{-4, 0, 1, 3, 2, -4, 0, 1, 3, 2, -4, 3, 3};
  // The one whole pair has its own-side 3 renamed to 0; the trailing polygon has fewer points than
  // its count says and keeps its threes.
  renameBorderPointRefs(*lock, parent.get(), {lock.get(), 3}, 0);
  EXPECT_EQ(lock->region.value, (M_<int>{-4, 0, 1, 3, 2, -4, 0, 1, 0, 2, -4, 3, 3}));
}

TEST_F(BorderPoints, UnifyEntriesFeedTheLaterPairs) {
  Ptr<Lock> other = flatLock();
  other->border.value = lock->border.value;
  lock->unify.value.append(other.get());
  // No count entries, so the 16 numbers are two pairs of four-point polygons: the parent feeds the
  // first pair and the unify lock the second.
  lock->region.value = M_<int>{0, 1, 3, 2, 0, 1, 3, 2, 0, 1, 3, 2, 0, 1, 3, 2};
  shiftBorderRefsAfterDelete(*lock, parent.get(), {other.get(), 1});
  // Deleting point 1 lowers 3 and 2 to 2 and 1 in the third polygon; the lock's own polygons index
  // another border and stay.
  EXPECT_EQ(lock->region.value, (M_<int>{0, 1, 3, 2, 0, 1, 3, 2, 0, 1, 2, 1, 0, 1, 3, 2}))
      << "only the second pair's feeding side names the unify lock";
}

TEST(NearestBorderPoint, TiesGoToTheHigherIndex) {
  Ptr<Lock> lock = flatLock();
  lock->border.value = M_<Vec2<float>>{{.5f, .5f}, {.5f, .6f}, {.6f, .5f}, {0, 0}};
  // Points 1 and 2 both lie .1 from point 0, and the later one wins.
  EXPECT_EQ(nearestBorderPoint(*lock, 0), 2);
  EXPECT_EQ(nearestBorderPoint(*lock, 3), 0);
  EXPECT_EQ(nearestBorderPoint(*lock, 4), 0) << "outside the border";
}

// Two quads side by side on the feeding lock's 2 x 3 grid, points 0 1 2 / 3 4 5, sharing the edge
// 1-4: merged, they give the outline of the whole rectangle.
TEST_F(BorderPoints, TwoSelectedPairsSharingAnEdgeMergeIntoOne) {
  parent->border.value = M_<Vec2<float>>{{0, 0}, {.5f, 0}, {1, 0}, {0, 1}, {.5f, 1}, {1, 1}};
  lock->border.value = parent->border.value;
  // Both sides of each pair carry the same indices, so the feeding and own outlines must merge
  // alike.
  lock->region.value = M_<int>{-4, 0, 1, 4, 3, -4, 0, 1, 4, 3, -4, 1, 2, 5, 4, -4, 1, 2, 5, 4};
  HairEditing& editing = hairEditing();
  editing.selectedRegionFlags = M_<bool>{false, true};
  EXPECT_FALSE(mergeSelectedRegions(*lock, parent.get())) << "one selected pair";
  editing.selectedRegionFlags = M_<bool>{false, true, true, false};
  EXPECT_EQ(mergeSelectedRegions(*lock, parent.get()), parent.get());
  // Four and four points with the two shared ones counted once make 6. Read in order, 2 5 4 3 0 1
  // goes once round the rectangle; 1 and 4 remain as points along its long sides.
  EXPECT_EQ(lock->region.value, (M_<int>{-6, 2, 5, 4, 3, 0, 1, -6, 2, 5, 4, 3, 0, 1}));

  lock->region.value = M_<int>{-4, 0, 1, 4, 3, -4, 0, 1, 4, 3, -4, 0, 1, 4, 3, -4, 0, 1, 4, 3};
  editing.selectedRegionFlags = M_<bool>{true, true, true, true};
  // A copy taken before the call, to prove that a refused merge leaves the list as it was.
  const M_<int> same = lock->region.value;
  EXPECT_FALSE(mergeSelectedRegions(*lock, parent.get())) << "no point of one outside the other";
  EXPECT_EQ(lock->region.value, same);
}

}  // namespace
