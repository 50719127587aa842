// Lock regions and the lock map on hairs made in memory: the checks and walks of region lists, the
// region edits, the remaps, strand lengths and deletions, and seeding.

#include "builds/hair_regions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "builds/hair.h"
#include "builds/hair_lock_insert.h"
#include "builds/hair_lock_map.h"
#include "builds/hair_seeding.h"
#include "builds/hair_strand_locks.h"
#include "builds/hair_strokes.h"
#include "core/debug_log.h"
#include "core/random15.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"
#include "tests/builds/build_model_fixture.h"
#include "tests/builds/hair_fixture.h"

namespace {

// Absolute tolerance for coordinates, which here stay within a few units of zero.
constexpr float kEps = 1e-5f;

// Compares each component separately, so a failure shows which of the two coordinates is off.
void expectNear2(Vec2<float> actual, Vec2<float> expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
}

// Builds a straight strand up the y axis with unit spacing, so point i stands at y = i. The points
// are in place before update() runs; tests that resize or append points afterwards do so on an
// already updated strand.
Ptr<Strand> strandOf(int points) {
  Ptr<Strand> strand = new Strand();
  for (int i = 0; i < points; ++i) strand->point.value.append({0, float(i), 0});
  strand->update();
  return strand;
}

// Flattens a region list into one line for failure messages, so a wrong list can be read as a
// whole.
std::string listText(const M_<int>& list) {
  std::string text;
  for (int entry : list) text += std::to_string(entry) + " ";
  return text;
}

// The cast is unchecked: the list must hold a lock at index i, and i must be a valid, non-negative
// index.
Lock& lockAt(M_<Ptr<Node>>& list, int i) {
  return *static_cast<Lock*>(list[unsigned(i)].get());
}

// The corners run around the square, so the polygon 0 1 2 3 follows its outline. The grids built
// by addRegionGrid number their points row by row instead, which is why their cells read 0 1 3 2
// or 0 1 4 3.
const M_<Vec2<float>> kCorners{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

class HairRegions : public BuildModelFixture {
 protected:
  // select() writes to the state behind hairEditing(), not to the fixture, so the flags would
  // otherwise carry over into the next test.
  ~HairRegions() override { resetHairEditing(); }

  // A hair with a parent lock P (border: the unit square's corners) holding `strands` strands of
  // `points` points at point 0, and a child lock X with the given region list over the same border.
  Hair& makeHair(int strands, int points, const M_<int>& region = M_<int>{-4, 0, 1, 2, 3, -4, 0, 1, 2, 3}) {
    // Each call replaces parent and child, so after a second call the members refer to the newest
    // hair only.
    Hair& hair = addBuild<Hair>("hairdo");
    parent = flatLock();
    child = flatLock({0, 0, 1});
    parent->border.value = kCorners;
    child->border.value = kCorners;
    child->region.value = region;
    parent->lock.value.append(child.get());
    hair.lock.value.append(parent.get());
    for (int i = 0; i < strands; ++i) hair.strand.value.append(strandOf(points).get());
    hair.update();
    return hair;
  }
  // The point index says where on the strand the lock holds it; 0 is the root. Several tests pass
  // the last index, so that no further point is left for a child lock to hold.
  void attach(Hair& hair, int strand, Vec2<float> uv, int point = 0) {
    parent->appendAttachment(hair.strandAt(strand), uv, point);
  }
  // Takes one flag per polygon in region list order. Pair k uses flag 2k for its feeding polygon
  // and flag 2k + 1 for its own, so {false, true} selects the first pair's own polygon.
  static void select(std::initializer_list<bool> flags) {
    hairEditing().selectedRegionFlags = M_<bool>(flags);
  }

  Ptr<Lock> parent, child;
};

// ---------------------------------------------------------------------------
// Checks and walks

TEST_F(HairRegions, RegionListsAreWalkedAsPairsWithCountsCarriedAndUnifyFeeding) {
  Hair& hair = makeHair(0, 3);
  Ptr<Lock> other = flatLock();
  other->border.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}, {0, 0.5f}};
  child->border.value = other->border.value;
  // The parent feeds the first pair and unify entries feed the later ones. With a single entry and
  // three pairs, that entry has to serve both the second and the third.
  child->unify.value.append(other.get());
  // Within a pair the feeding polygon comes first, then the child's own. A negative entry sets the
  // corner count for the polygons after it: the first -3 covers entries 1 to 3, the second entries
  // 5 to 7, and the remaining twelve entries are read as four more triangles without a new count.
  child->region.value = M_<int>{-3, 0, 1, 2, -3, 5, 4, 3, 3, 4, 5, 0, 1, 2, 0, 1, 4, 1, 2, 3};
  ASSERT_EQ(checkRegionPairs(*child, parent.get()), String())
      << checkRegionPairs(*child, parent.get()).text();
  const M_<RegionPair> pairs = regionPairs(*child, parent.get());
  ASSERT_EQ(pairs.count, 3);
  EXPECT_EQ(pairs[0u].feedingLock, parent.get());
  EXPECT_EQ(pairs[1u].feedingLock, other.get());
  EXPECT_EQ(pairs[2u].feedingLock, other.get()) << "the last unify entry feeds the pairs beyond";
  EXPECT_EQ(pairs[1u].feeding.count, 3) << "the count carries over";
  // Entry 8 follows directly on the first pair's own triangle in entries 5 to 7, as no count entry
  // stands between them.
  EXPECT_EQ(pairs[1u].feeding.first, 8);
  EXPECT_EQ(pairs[0u].own.first, 5);
  (void)hair;
}

TEST_F(HairRegions, BadRegionListsAreRefusedNamingTheLock) {
  makeHair(0, 3);
  child->name = "fringe";
  struct Case {
    const char* what;
    M_<int> region;
    bool withUnify;
  };
  // Each case breaks one rule. In the unify case the list itself is sound, but its only pair is
  // fed by the parent, which leaves none for the extra lock. The last case has no count entry, so
  // it reads as one quad of four corners without a partner.
  const Case cases[] = {
      {"a feeding polygon alone", M_<int>{-4, 0, 1, 2, 3, -4, 0, 1, 2, 3, 0, 1, 2, 3}, false},
      {"unequal corner counts", M_<int>{-4, 0, 1, 2, 3, -3, 0, 1, 2}, false},
      {"an index past the border", M_<int>{-4, 0, 1, 2, 9, -4, 0, 1, 2, 3}, false},
      {"a polygon cut short", M_<int>{-4, 0, 1, 2, 3, -4, 0, 1}, false},
      {"no pair for the unify entry", M_<int>{-4, 0, 1, 2, 3, -4, 0, 1, 2, 3}, true},
      {"a single quad for the region tools", M_<int>{0, 1, 2, 3}, false},
  };
  Ptr<Lock> other = flatLock();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    child->region.value = c.region;
    // The same child serves every case, so the unify entry added by one case must be gone before
    // the next is checked.
    child->unify.value.resize(0);
    if (c.withUnify) child->unify.value.append(other.get());
    const String why = checkRegionPairs(*child, parent.get());
    ASSERT_GT(why.length(), 0);
    // findFrom gives -1 when the text does not occur, so this demands that the message contain the
    // child's name.
    EXPECT_NE(why.findFrom("fringe", 0), -1) << why.text();
  }
  // The third argument admits the lone quad that the last case above saw refused; repeatLockMap is
  // used with such a list further down.
  child->region.value = M_<int>{0, 1, 2, 3};
  EXPECT_EQ(checkRegionPairs(*child, parent.get(), true), String()) << "the lock map reads a single quad";
}

// Fan triangle k joins corners k and k + 1 to the centre. Points on an edge count as inside, so
// (0.25, 0.25), on the line from corner 0 to the centre, belongs to triangles 0 and 3 alike. A
// point on such a line can therefore be found twice.
TEST(HairFans, PointsOnFanEdgesAndCrossingsLieInside) {
  const CentroidFan fan = unitSquareFan();
  struct Case {
    Vec2<float> p;
    int triangle;
    bool inside;
  };
  const Case cases[] = {
      {{0.5f, 0.1f}, 0, true},  {{0.5f, 0.0f}, 0, true}, {{0.25f, 0.25f}, 0, true}, {{0.75f, 0.25f}, 0, true},
      {{0.5f, 0.6f}, 0, false}, {{0.9f, 0.5f}, 1, true}, {{0.25f, 0.25f}, 3, true}, {{1.01f, 0.5f}, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isPointInFanTriangle(fan, c.triangle, c.p), c.inside)
        << c.p.x << ", " << c.p.y << " in " << c.triangle;
  // A corner of the outline still counts as inside, while a point 0.01 beyond the left side does
  // not.
  EXPECT_TRUE(isPointInRegionPolygon(fan, {0, 1}));
  EXPECT_FALSE(isPointInRegionPolygon(fan, {-0.01f, 0.5f}));
}

// ---------------------------------------------------------------------------
// Region edits

TEST_F(HairRegions, AddRegionsGivesBothLocksOneGridAndAPairPerCell) {
  makeHair(0, 3);
  // The grid points run along x first, three to a row, so the point above index i is i + 3. The
  // first cell therefore goes round as 0, 1, 4, 3.
  const M_<Vec2<float>> grid{{0, 0},    {0.5f, 0}, {1, 0},    {0, 0.5f}, {0.5f, 0.5f},
                             {1, 0.5f}, {0, 1},    {0.5f, 1}, {1, 1}};
  parent->dim.value = child->dim.value = {4, 4};
  ASSERT_TRUE(addRegionGrid(*child, *parent));
  EXPECT_EQ(child->border.value, grid);
  EXPECT_EQ(parent->border.value, grid);
  // Four cells with one pair each, and ten entries per pair: two counts and two times four
  // corners.
  ASSERT_EQ(child->region.value.count, 40);
  EXPECT_EQ(M_<int>(child->region.value.data, 10), (M_<int>{-4, 0, 1, 4, 3, -4, 0, 1, 4, 3}));
  EXPECT_EQ(checkRegionPairs(*child, parent.get()), String());

  // A second call replaces the grid instead of adding to it: the border shrinks from nine points
  // to four and the region list from forty entries to ten.
  parent->dim.value = child->dim.value = {2, 2};
  ASSERT_TRUE(addRegionGrid(*child, *parent));
  EXPECT_EQ(child->border.value, (M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(child->region.value, (M_<int>{-4, 0, 1, 3, 2, -4, 0, 1, 3, 2}));

  for (Vec2<float> dims : {Vec2<float>{1, 1}, Vec2<float>{4, 1}}) {
    parent->dim.value = child->dim.value = dims;
    EXPECT_FALSE(addRegionGrid(*child, *parent)) << "a grid of one column or row divides by zero";
  }
  // The dims of the two locks must agree. The ten entries checked below are those left by the 2 by
  // 2 grid, which shows that the refusal comes before any edit.
  parent->dim.value = {4, 4};
  child->dim.value = {4, 2};
  EXPECT_FALSE(addRegionGrid(*child, *parent));
  EXPECT_EQ(child->region.value.count, 10) << "unequal dims change nothing";
}

TEST_F(HairRegions, ConnectingCopiesSharedCornersOnceAndStretchesThemOverTheSquare) {
  makeHair(0, 3);
  // Two quads side by side that cover only the lower half of the square and share the corners 1
  // and 4.
  child->border.value = M_<Vec2<float>>{{0, 0}, {0.5f, 0}, {1, 0}, {0, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}};
  child->region.value = M_<int>{-4, 0, 1, 4, 3, -4, 0, 1, 4, 3, 1, 2, 5, 4, 1, 2, 5, 4};
  Ptr<Lock> target = flatLock();
  // The target already owns one border point. It keeps index 0, so the copied corners start at
  // index 1.
  target->border.value = M_<Vec2<float>>{{0.3f, 0.3f}};
  select({false, true, false, true});
  connectLockToSelectedRegions(*child, *target);
  // The child's own quads become the feeding polygons of the target. Copies are numbered as they
  // are first met: 0, 1, 4, 3 become 1, 2, 3, 4, and the second quad adds only corners 2 and 5, as
  // 5 and 6.
  EXPECT_EQ(target->region.value, (M_<int>{-4, 0, 1, 4, 3, -4, 1, 2, 3, 4, -4, 1, 2, 5, 4, -4, 2, 5, 6, 3}));
  ASSERT_EQ(target->border.value.count, 7) << "corners 1 and 4 are shared and copied once";
  expectNear2(target->border.value[0u], {0.3f, 0.3f});
  expectNear2(target->border.value[2u], {0.5f, 0});
  // This is the copy of (1, 0.5). The selected corners span 0 to 0.5 in y, so stretching them over
  // the unit square doubles y and leaves x as it was.
  expectNear2(target->border.value[6u], {1, 1});
}

// ---------------------------------------------------------------------------
// The lock map

TEST_F(HairRegions, ASingleQuadCarriesTheFanCentreToTheOwnFanCentre) {
  Hair& hair = makeHair(2, 3, M_<int>{0, 1, 2, 3});
  // The centre of fan triangle 0, the mean of (0.5, 0.5), (0, 0) and (1, 0), which is (0.5, 1/6).
  // Parent and child have the same border here, so the strand must arrive at the same place.
  const Vec2<float> centre0{(0.5f + 0 + 1) / 3, (0.5f + 0 + 0) / 3};
  attach(hair, 0, centre0);
  attach(hair, 1, {0.5f, 0.9f}, 2);  // its last point: nothing beyond to carry
  repeatLockMap(*child, *parent);
  ASSERT_EQ(child->attachmentCount(), 1);
  expectNear2(child->hole.value[0u], {0.5f, 1.f / 6});
  // The child holds the strand one point further along than the parent does: point 0 there, point
  // 1 here.
  EXPECT_EQ(child->scpi.value[0u], 1);
  EXPECT_EQ(child->strands[0u].get(), hair.strandAt(0));
}

TEST_F(HairRegions, PairsCarryStrandsBetweenMatchingFansAndSharedEdgesTwice) {
  Hair& hair = makeHair(3, 4);
  // The child's quad is the lower left quarter of the parent's, so carried positions come out
  // halved: (0.5, 0.1) lands at (0.25, 0.05).
  child->border.value = M_<Vec2<float>>{{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
  attach(hair, 0, {0.5f, 0.1f});
  attach(hair, 1, {0.75f, 0.75f});  // on the diagonal shared by fan triangles 1 and 2
  // Index 3 is the last of four points, so this strand is not carried. The three attachments
  // expected below are one for the first strand and two for the second.
  attach(hair, 2, {0.2f, 0.5f}, 3);
  repeatLockMap(*child, *parent);
  ASSERT_EQ(child->attachmentCount(), 3);
  const Vec2<float> expected = mapPoint2BetweenTriangles({0.5f, 0.1f}, {0.5f, 0.5f}, {0, 0}, {1, 0},
                                                         {0.25f, 0.25f}, {0, 0}, {0.5f, 0});
  expectNear2(child->hole.value[0u], expected);
  EXPECT_EQ(child->strands[1u].get(), hair.strandAt(1));
  EXPECT_EQ(child->strands[2u].get(), hair.strandAt(1)) << "carried by both triangles of its edge";
  // Half of (0.75, 0.75). Both triangles give the same place, because it lies on the edge they
  // share.
  expectNear2(child->hole.value[1u], {0.375f, 0.375f});
}

// One call on the child also refreshes the locks below it. Each level holds a strand one point
// further out, so a strand held at point 0 by the parent is held at 1 by the child and at 2 by the
// grandchild.
TEST_F(HairRegions, RemapsWalkDownTheTreeAndAnEmptyListCarriesOnlyFlaggedStrands) {
  Hair& hair = makeHair(2, 4);
  Ptr<Lock> grandchild = flatLock({0, 0, 2});
  grandchild->border.value = kCorners;
  grandchild->region.value = child->region.value;
  child->lock.value.append(grandchild.get());
  attach(hair, 0, {0.3f, 0.2f});
  attach(hair, 1, {0.6f, 0.7f});
  repeatLockMap(*child, *parent);
  ASSERT_EQ(grandchild->attachmentCount(), 2);
  EXPECT_EQ(grandchild->scpi.value, (M_<int>{2, 2}));

  // Without regions the child receives nothing, and the walk must still go on to the grandchild,
  // whose earlier attachments would otherwise remain.
  child->region.value.resize(0);
  repeatLockMap(*child, *parent);
  EXPECT_EQ(child->attachmentCount(), 0);
  EXPECT_EQ(grandchild->attachmentCount(), 0);

  // Flags are indexed by strand, so only strand 1 passes. With no region to map through, it keeps
  // its position on the parent; the grandchild then receives it through its own regions.
  remapFlaggedStrands(*child, *parent, M_<bool>{false, true});
  ASSERT_EQ(child->attachmentCount(), 1);
  EXPECT_EQ(child->strands[0u].get(), hair.strandAt(1));
  expectNear2(child->hole.value[0u], {0.6f, 0.7f});
  EXPECT_EQ(grandchild->attachmentCount(), 1);
}

TEST_F(HairRegions, AutoLengthEndsCarriedStrandsOnePointPastTheParent) {
  Hair& hair = makeHair(2, 2, M_<int>{0, 1, 2, 3});
  // Held at point 1 of 2, this strand has no point for the child to hold. It must grow before it
  // can be carried, to three points: the parent's, and one beyond.
  attach(hair, 0, {0.5f, 0.2f}, 1);  // its last point lies on the parent
  attach(hair, 1, {0.5f, 0.2f});
  // The extra point gives this strand three points while it is held at 0, so the expected end is
  // one past the parent and the strand shrinks to two.
  hair.strandAt(1)->point.value.append({0, 5, 0});
  autoLengthFromParent(*child, *parent);
  ASSERT_EQ(child->attachmentCount(), 2);
  EXPECT_EQ(hair.strandAt(0)->point.value.count, 3) << "lengthened, then carried";
  // The added point repeats the old end, so the strand gains a point without changing its shape.
  EXPECT_EQ(hair.strandAt(0)->point.value[2u], hair.strandAt(0)->point.value[1u]);
  EXPECT_EQ(hair.strandAt(0)->weight.value[2u], 1);
  // Three points take six knots, three more than there are points; the clamped ends repeat 0 and 1
  // three times.
  EXPECT_EQ(hair.strandAt(0)->vKnot.value, (M_<float>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(hair.strandAt(1)->dim.value.y, 2);

  child->region.value.resize(0);
  // With regions, this strand would be set back to three points as above. The six show that the
  // empty list stops the length edit too.
  hair.strandAt(0)->point.value.resize(6);
  autoLengthFromParent(*child, *parent);
  EXPECT_EQ(child->attachmentCount(), 0);
  EXPECT_EQ(hair.strandAt(0)->point.value.count, 6) << "no regions, no lengths changed";
}

TEST_F(HairRegions, CuttingALockEndsItsStrandsBeforeIt) {
  Hair& hair = makeHair(2, 6);
  attach(hair, 0, {0.1f, 0.1f}, 3);
  attach(hair, 1, {0.2f, 0.2f}, 3);
  // Position 4 will lie past the end once the strand is cut, so it is expected back at 0.
  hair.strandAt(0)->editPositions.data[0] = 4;
  cutStrandsAtLock(*parent);
  for (int i = 0; i < 2; ++i) {
    Strand& strand = *hair.strandAt(i);
    // The lock holds point 3, which goes along with everything after it; points 0 to 2 stay.
    // Weights, dims and knots must shrink with the points.
    EXPECT_EQ(strand.point.value.count, 3);
    EXPECT_EQ(strand.weight.value.count, 3);
    EXPECT_EQ(strand.dim.value.y, 3);
    EXPECT_EQ(strand.vKnot.value, (M_<float>{0, 0, 0, 1, 1, 1}));
  }
  EXPECT_EQ(hair.strandAt(0)->editPositions[0u], 0);
}

TEST_F(HairRegions, FlaggedStrandsAreShownOrDeletedEverywhereAndUnboundOnesGo) {
  // The fourth strand is attached to no lock. It tests that selecting a region covering the whole
  // border does not flag it, and later serves as the unbound strand.
  Hair& hair = makeHair(4, 3);
  attach(hair, 0, {0.3f, 0.2f});
  attach(hair, 1, {0.7f, 0.8f});
  attach(hair, 2, {0.8f, 0.3f});
  repeatLockMap(*child, *parent);
  select({true, false});
  M_<bool> flags = flagStrandsInSelectedRegions(hair, *child, parent.get());
  EXPECT_EQ(flags, (M_<bool>{true, true, true, false}));
  select({false, false});
  flags = flagStrandsInSelectedRegions(hair, *child, parent.get());
  EXPECT_EQ(flags, (M_<bool>{false, false, false, false}));

  applyStrandFlags(hair, M_<bool>{false, true, false, true});
  EXPECT_FALSE(hair.strandAt(0)->cage.value);
  EXPECT_TRUE(hair.strandAt(3)->cage.value);
  EXPECT_TRUE(parent->cage.value);
  EXPECT_TRUE(child->cage.value);

  // Deleting strand 1 moves this one from index 2 to 1. The pointer is taken beforehand to show
  // that the same strand moved down.
  Strand* kept = hair.strandAt(2);
  EXPECT_EQ(deleteFlaggedStrands(hair, M_<bool>{false, true, false, false}), 1);
  ASSERT_EQ(hair.strandCount(), 3);
  EXPECT_EQ(hair.strandAt(1), kept);
  // Deletion also drops the attachments in both locks, three before and two after; a lock that
  // kept one would still refer to a removed strand.
  EXPECT_EQ(parent->attachmentCount(), 2);
  EXPECT_EQ(child->attachmentCount(), 2);

  EXPECT_EQ(deleteUnboundStrands(hair), 1) << "the fourth strand is held by no lock";
  EXPECT_EQ(hair.strandCount(), 2);
  EXPECT_EQ(deleteUnboundStrands(hair), 0);
  EXPECT_EQ(hair.strands.value, 2) << "the hair was regenerated";
}

// ---------------------------------------------------------------------------
// Seeding

TEST_F(HairRegions, SeedingRepeatsForOneSeedAndListsTheLockInReverse) {
  Hair& hair = makeHair(3, 3);
  M_<Vec2<float>> first;
  for (int run = 0; run < 2; ++run) {
    // Restarting the generator before each run is what makes the positions comparable. The second
    // run begins with ten strands and ends with ten, so seeding replaces the existing strands
    // rather than adding to them.
    seedRandom15(7);
    ASSERT_TRUE(seedHairStrands(hair));
    ASSERT_EQ(hair.strandCount(), 10);
    ASSERT_EQ(parent->attachmentCount(), 10);
    if (run == 0) first = parent->hole.value;
    EXPECT_EQ(parent->hole.value, first);
  }
  for (int i = 0; i < 10; ++i) {
    // A strand's base index counts the points of the strands before it, three each, so strand 9
    // starts at 27.
    EXPECT_EQ(hair.strandAt(i)->baseIndex, 3 * i);
    // The lock lists the strands back to front: its entry 9 holds strand 0 and its entry 0 holds
    // strand 9. Code that pairs attachments with strands must go through this list, not through
    // equal indices.
    EXPECT_EQ(parent->strands[unsigned(9 - i)].get(), hair.strandAt(i));
    const Vec2<float> uv = parent->hole.value[unsigned(i)];
    EXPECT_TRUE(uv.x >= 0 && uv.x < 1 && uv.y >= 0 && uv.y < 1);
  }
  EXPECT_EQ(parent->scpi.value, (M_<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(hair.strandAt(0)->point.value, (M_<Vec3<float>>{{0, 0, 0}, {0, 0.1f, 0}, {0, 0.2f, 0}}));

  // A hair without any lock, with one strand that must survive the refusal. The check for a lock
  // has to come before the old strands are emptied.
  Hair& bald = addBuild<Hair>();
  bald.strand.value.append(strandOf(3).get());
  EXPECT_FALSE(seedHairStrands(bald));
  EXPECT_EQ(bald.strandCount(), 1) << "nothing is emptied without a lock to seed on";
}

TEST_F(HairRegions, CornerSeedsFillEveryTopLevelLock) {
  Hair& hair = makeHair(0, 3);
  Ptr<Lock> second = flatLock();
  hair.lock.value.append(second.get());
  // Each call adds four strands to those already there, so two locks give eight.
  for (const Ptr<Node>& top : hair.lock.value) seedCornerStrands(hair, *static_cast<Lock*>(top.get()));
  EXPECT_EQ(hair.strandCount(), 8);
  // The corners are seeded up the left side first, an order different from kCorners. They do not
  // depend on a border: this test sets none on the second lock.
  EXPECT_EQ(second->hole.value, (M_<Vec2<float>>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  EXPECT_EQ(second->scpi.value, (M_<int>{0, 0, 0, 0}));
  // Seven strands of three points come before the last one.
  EXPECT_EQ(hair.strandAt(7)->baseIndex, 21);
}

TEST_F(HairRegions, SeedsFallInsideEachSelectedFeedingPolygonAndZeroAreaGivesUp) {
  Hair& hair = makeHair(0, 3);
  parent->border.value = M_<Vec2<float>>{{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}, {1, 1}, {1, 0.5f}};
  // Without count entries the polygons are quads. The second feeding polygon, 2 5 4 4, repeats its
  // last corner and so describes a triangle in the upper right quarter.
  child->region.value = M_<int>{0, 1, 2, 3, 0, 1, 2, 3, 2, 5, 4, 4, 0, 1, 2, 3};
  ASSERT_EQ(checkRegionPairs(*child, parent.get()), String());
  // Flags 0 and 2 are the two feeding polygons. The count applies to each of them, so 10 gives 20
  // strands, the first ten of them in the first polygon.
  select({true, false, true, false});
  seedRandom15(3);
  EXPECT_EQ(seedStrandsInSelectedRegions(*child, *parent, hair, 10), 20);
  ASSERT_EQ(parent->attachmentCount(), 20);
  for (int i = 0; i < 20; ++i) {
    const Vec2<float> uv = parent->hole.value[unsigned(i)];
    if (i < 10)
      EXPECT_TRUE(uv.x <= 0.5f && uv.y <= 0.5f) << i;
    else
      EXPECT_TRUE(uv.x >= 0.5f && uv.y >= 0.5f && uv.y - 0.5f <= 2 * (uv.x - 0.5f) + kEps) << i;
  }
  EXPECT_EQ(seedStrandsInSelectedRegions(*child, *parent, hair, 0), 0);

  parent->border.value.append({0.2f, 0.2f});  // a polygon of one point repeated has no area
  // Index 6 is the point just appended. No random position can fall inside this polygon, so the
  // search must end by itself, return 0 and leave one line in the log.
  child->region.value = M_<int>{6, 6, 6, 6, 0, 1, 2, 3};
  select({true, false});
  // Taken just before the call, so that lines logged earlier do not count.
  const int lines = debugLogLines().count;
  EXPECT_EQ(seedStrandsInSelectedRegions(*child, *parent, hair, 5), 0);
  EXPECT_EQ(debugLogLines().count, lines + 1);
}

// ---------------------------------------------------------------------------
// Inserting, extruding and splitting locks

TEST_F(HairRegions, InsertedLocksStandAtEvenFractionsAndTheChildHangsBelowThem) {
  for (int count : {1, 3}) {
    SCOPED_TRACE(count);
    Hair& hair = makeHair(1, 3);
    attach(hair, 0, {0.3f, 0.2f});
    repeatLockMap(*child, *parent);
    ASSERT_TRUE(insertLocksBelow(*parent, hair, count));
    // Walks down from the parent: after i steps it stands at the i-th inserted lock, and after the
    // loop at the last one, which must hold the old child.
    Lock* each = parent.get();
    for (int i = 1; i <= count; ++i) {
      ASSERT_EQ(each->lock.value.count, 1);
      each = &lockAt(each->lock.value, 0);
      // The parent lies at z = 0 and the child at z = 1, so three insertions stand at 0.25, 0.5
      // and 0.75.
      EXPECT_NEAR(each->designPoint.value[0u].z, float(i) / float(count + 1), kEps);
      EXPECT_EQ(each->region.value, child->region.value) << "it carries the child's regions";
    }
    ASSERT_EQ(each->lock.value.count, 1);
    EXPECT_EQ(each->lock.value[0u].get(), child.get());
    Strand& strand = *hair.strandAt(0);
    // The strand gains count + 1 points: three insertions turn 3 points into 7.
    EXPECT_EQ(strand.point.value.count, 3 + count + 1);
    EXPECT_EQ(strand.vKnot.value.count, strand.point.value.count + 3);
    EXPECT_EQ(strand.point.value[1u], strand.point.value[0u]) << "the new points repeat the lock's point";
    EXPECT_EQ(child->scpi.value, (M_<int>{1}));
    // Empties the model's build list, so the hair of this pass is not in it during the next.
    model->build.value.resize(0);
  }
  Hair& bare = makeHair(0, 3);
  child->lock.value.resize(0);
  EXPECT_FALSE(insertLocksBelow(*child, bare, 1)) << "a lock without children takes no insertion";
}

TEST_F(HairRegions, LocksMadeFromPolygonsAndLerpsBetweenNets) {
  Ptr<Lock> surface = flatLock({0, 0, 0}, 0.5f);
  surface->border.value = kCorners;
  const int corners[] = {0, 1, 2, 3};
  Ptr<Lock> made = makeLockFromPolygon(*surface, corners);
  ASSERT_EQ(made->point.value.count, 9);
  // The four corners become a net of three by three points, listed along x first, with edge
  // midpoints and the centre filled in between.
  const Vec3<float> expected[] = {{0, 0, 0},    {0.5f, 0, 0}, {1, 0, 0},    {0, 0.5f, 0}, {0.5f, 0.5f, 0},
                                  {1, 0.5f, 0}, {0, 1, 0},    {0.5f, 1, 0}, {1, 1, 0}};
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(made->point.value[unsigned(i)].x, expected[i].x, kEps) << i;
    EXPECT_NEAR(made->point.value[unsigned(i)].y, expected[i].y, kEps) << i;
  }
  EXPECT_EQ(made->uKnot.value, (M_<float>{0, 0, 0, 1, 1, 1}));

  Ptr<Lock> other = flatLock();
  // Four points against the nine of the made lock. Blending them index by index would run past the
  // shorter net, so the call must leave the target as it was.
  other->designPoint.value.resize(4);
  const M_<Vec3<float>> before = made->designPoint.value;
  lerpLockPoints(*other, *made, 0.5f);
  EXPECT_EQ(made->designPoint.value, before) << "nets of different sizes do not blend";
}

TEST_F(HairRegions, SplittingMovesTheChildFedByTheQuadInAnyRotation) {
  Hair& hair = makeHair(0, 3);
  child->border.value = M_<Vec2<float>>{{0, 0}, {0.5f, 0}, {1, 0}, {0, 1}, {0.5f, 1}, {1, 1}, {0.2f, 0.2f}};
  parent->border.value = child->border.value;
  // Two quads side by side without count entries; each feeds from the same corners it has as its
  // own.
  child->region.value = M_<int>{0, 1, 4, 3, 0, 1, 4, 3, 1, 2, 5, 4, 1, 2, 5, 4};
  Ptr<Lock> fedByFirst = flatLock(), fedBySecond = flatLock();
  fedBySecond->border.value = fedByFirst->border.value = kCorners;
  // 5 4 1 2 goes round the same way as 1 2 5 4 but starts at another corner. Matching the lists
  // entry by entry would miss this child, so the comparison has to allow for any starting corner.
  fedBySecond->region.value = M_<int>{-4, 5, 4, 1, 2, -4, 0, 1, 2, 3};  // the second quad, rotated
  fedByFirst->region.value = M_<int>{-4, 0, 1, 4, 3, -4, 0, 1, 2, 3};
  // The child that must stay behind is put first, so picking a child by its place in the list
  // would fail.
  child->lock.value.append(fedByFirst.get());
  child->lock.value.append(fedBySecond.get());
  // Flag 3 is the own polygon of the second pair.
  select({false, false, false, true});
  Lock* made = splitOffSelectedRegion(*child, *parent, hair);
  ASSERT_TRUE(made);
  ASSERT_EQ(parent->lock.value.count, 2);
  EXPECT_EQ(parent->lock.value[1u].get(), made) << "the new lock stands beside the split one";
  EXPECT_EQ(made->region.value, (M_<int>{-4, 1, 2, 5, 4, -4, 0, 1, 2, 3}));
  ASSERT_EQ(made->lock.value.count, 1);
  EXPECT_EQ(made->lock.value[0u].get(), fedBySecond.get());
  // The feeding indices now refer to the new lock's border, where the quad's corners are 0 to 3,
  // and no longer to the border of the lock it was split from.
  EXPECT_EQ(fedBySecond->region.value, (M_<int>{-4, 0, 1, 2, 3, -4, 0, 1, 2, 3}));
  ASSERT_EQ(child->lock.value.count, 1);
  EXPECT_EQ(child->lock.value[0u].get(), fedByFirst.get());

  select({false, false, false, false});
  EXPECT_FALSE(splitOffSelectedRegion(*child, *parent, hair)) << "no selected own quad, no change";
  EXPECT_EQ(parent->lock.value.count, 2);
}

TEST_F(HairRegions, ExtrudingMakesAChainOverTheSelectedQuadAndLengthensItsStrands) {
  Hair& hair = makeHair(2, 3);
  attach(hair, 0, {0.3f, 0.2f});
  attach(hair, 1, {0.6f, 0.7f});
  repeatLockMap(*child, *parent);
  // Flag 1 is the child's own quad, the one the chain is built on.
  select({false, true});
  Lock* made = extrudeLockRegion(*child, *parent, hair, 3);
  ASSERT_TRUE(made);
  ASSERT_EQ(child->lock.value.count, 1);
  EXPECT_EQ(child->lock.value[0u].get(), made);
  EXPECT_EQ(made->region.value, (M_<int>{-4, 0, 1, 2, 3, -4, 0, 1, 2, 3}));
  ASSERT_EQ(made->lock.value.count, 1) << "insertions - 1 copies follow";
  Lock& copy = lockAt(made->lock.value, 0);
  ASSERT_EQ(copy.lock.value.count, 1);
  EXPECT_EQ(copy.region.value, (M_<int>{-4, 0, 1, 2, 3, -4, 0, 1, 2, 3}));
  // One point for each of the three insertions: 3 + 3 = 6.
  EXPECT_EQ(hair.strandAt(0)->point.value.count, 6) << "three points inserted at the lock";
  EXPECT_EQ(child->attachmentCount(), 2);

  // With no own quad selected the call returns null before it touches the strands, so they stay at
  // six points.
  select({false, false});
  EXPECT_FALSE(extrudeLockRegion(*child, *parent, hair, 1));
  EXPECT_EQ(hair.strandAt(0)->point.value.count, 6);
}

// ---------------------------------------------------------------------------
// Strokes

TEST(HairStrokes, AStrokePointCountsNearAnEdgeLineEvenPastItsEnds) {
  struct Case {
    Vec2<float> c;
    bool near;
    float t;
  };
  // The line runs from (0, 0) to (2, 0), so the fraction is x / 2, and x = 3 gives 1.5. It is not
  // limited to 0 to 1. A distance of 0.005 is near, while 0.01 is already too far.
  const Case cases[] = {
      {{0.5f, 0.005f}, true, 0.25f}, {{3, -0.005f}, true, 1.5f}, {{-1, 0}, true, -0.5f},
      {{0.5f, 0.02f}, false, 0},     {{1, 0.01f}, false, 0},
  };
  for (const Case& c : cases) {
    float t = -9;
    EXPECT_EQ(nearLineFraction({0, 0}, {2, 0}, c.c, t), c.near) << c.c.x << ", " << c.c.y;
    if (c.near) {
      EXPECT_NEAR(t, c.t, kEps);
    }
  }
  float t = 0;
  EXPECT_TRUE(nearLineFraction({1, 1}, {1, 3}, {1.004f, 2.5f}, t)) << "any direction";
  // Measured from the first end: (2.5 - 1) / 2.
  EXPECT_NEAR(t, 0.75f, kEps);
}

TEST_F(HairRegions, StrokesCutAPairAcrossOppositeOrAdjacentEdgesOrOneEdgeTwice) {
  makeHair(0, 3);
  // Uses the border coordinates directly as the plane of the stroke, so the stroke points below
  // can be given in the same units as kCorners.
  const BorderProjection onBorder = [](Lock& lock, int b) { return lock.border.value[unsigned(b)]; };
  // A pair of triangles that the strokes below do not fit, then the quad pair that is cut.
  const M_<int> start{-3, 0, 1, 2, -3, 0, 1, 2, -4, 0, 1, 2, 3, -4, 0, 1, 2, 3};
  struct Case {
    const char* what;
    Vec2<float> first, second;
    M_<int> tail;
  };
  // The two stroke points join both borders as 4 and 5. From (0.5, 0) to (0.5, 1) they divide the
  // quad into 4 1 2 5 and 5 3 0 4. Cutting off corner 3 leaves the triangle 4 3 5 and the
  // five-cornered 5 0 1 2 4, so the counts have to change with the pieces.
  const Case cases[] = {
      {"opposite edges", {0.5f, 0}, {0.5f, 1}, M_<int>{-4, 4, 1, 2, 5, -4, 4, 1, 2, 5,
                                                       -4, 5, 3, 0, 4, -4, 5, 3, 0, 4}},
      {"adjacent edges", {0.5f, 1}, {0, 0.5f}, M_<int>{-3, 4, 3, 5, -3, 4, 3, 5, -5, 5,
                                                       0,  1, 2, 4, -5, 5, 0, 1, 2,  4}},
      {"one edge twice", {0.75f, 1}, {0.25f, 1}, M_<int>{-2, 4, 5, -2, 4, 5, -2, 5, 4, -2, 5, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case appended two points to each border, and the expected indices 4 and 5 hold
    // only if both start again with four.
    parent->border.value = child->border.value = kCorners;
    child->region.value = start;
    ASSERT_TRUE(cutRegionPairsByStroke(*child, *parent, c.first, c.second, onBorder));
    M_<int> expected{-3, 0, 1, 2, -3, 0, 1, 2};
    expected.appendArray(c.tail);
    EXPECT_EQ(child->region.value, expected) << listText(child->region.value);
    ASSERT_EQ(parent->border.value.count, 6);
    expectNear2(parent->border.value[4u], c.first);
    expectNear2(child->border.value[5u], c.second);
    EXPECT_EQ(checkRegionPairs(*child, parent.get()), String());
  }
  child->region.value = start;
  parent->border.value = child->border.value = kCorners;
  // The second point does lie on an edge, but the first does not. Both must be found before
  // anything is written, or a border would keep a stray point.
  EXPECT_FALSE(cutRegionPairsByStroke(*child, *parent, {0.3f, 0.6f}, {0.5f, 0}, onBorder));
  EXPECT_EQ(child->region.value, start) << "a point near no edge cuts nothing";
  EXPECT_EQ(child->border.value, kCorners);
}

// ---------------------------------------------------------------------------
// Locks along strands

TEST_F(HairRegions, LocksAlongAStraightStrandLieAcrossItAndChainFromTheRoot) {
  Hair& hair = addBuild<Hair>();
  Ptr<Strand> strand = strandOf(3);
  hair.strand.value.append(strand.get());
  createLocksAlongStrand(*strand, hair);
  ASSERT_EQ(hair.lock.value.count, 1);
  // Starts at the root lock and moves one lock down at the end of each pass, so pass f looks at
  // the lock for strand point f.
  Lock* lock = &lockAt(hair.lock.value, 0);
  EXPECT_EQ(lock->region.value.count, 0) << "the root lock has no feeding lock";
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(lock->dim.value, (Vec2<float>{3, 3}));
    EXPECT_EQ(lock->border.value, (M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    // The strand runs along y, so a lock across it has all its points at the height of strand
    // point f.
    for (const Vec3<float>& p : lock->point.value) EXPECT_NEAR(p.y, float(f), kEps);
    // Points 0 and 2 are the ends of the first row, so the lock is 0.01 wide; point 4 is the
    // middle of the net and lies on the strand.
    EXPECT_NEAR(lock->point.value[2u].x - lock->point.value[0u].x, 0.01f, kEps);
    EXPECT_NEAR(lock->point.value[4u].x, 0, kEps);
    EXPECT_NEAR(lock->point.value[4u].z, 0, kEps);
    if (f > 0) {
      EXPECT_EQ(lock->region.value, (M_<int>{-4, 0, 1, 3, 2, -4, 0, 1, 3, 2}));
    }
    ASSERT_EQ(lock->lock.value.count, f < 2 ? 1 : 0);
    if (f < 2) lock = &lockAt(lock->lock.value, 0);
  }
  // Exact equality holds because the vector's zero y component adds nothing to the cosine. The y
  // result is compared with a tolerance, as the angle is only a float close to a quarter turn.
  EXPECT_EQ(rotateVec2(3.14159265f / 2, {1, 0}).x, std::cos(3.14159265f / 2));
  EXPECT_NEAR(rotateVec2(3.14159265f / 2, {1, 0}).y, 1, kEps);
}

TEST_F(HairRegions, LocksFollowABendAndShortStrandsStillGetLocks) {
  Hair& hair = addBuild<Hair>();
  Ptr<Strand> bent = new Strand();
  // The strand goes up by one and then along x, so its end direction differs from its root
  // direction. A lock that kept the root's orientation would lie flat in y at the tip.
  bent->point.value = M_<Vec3<float>>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
  bent->update();
  createLocksAlongStrand(*bent, hair);
  Lock* tip = &lockAt(hair.lock.value, 0);
  while (tip->lock.value.count) tip = &lockAt(tip->lock.value, 0);
  for (const Vec3<float>& p : tip->point.value) EXPECT_NEAR(p.x, 2, kEps) << "the tip lock stands across x";

  // A single point gives no direction and two give only one segment, yet each strand must still
  // yield a top-level lock at its root, y = 0.
  for (int points : {1, 2}) {
    Ptr<Strand> shortStrand = strandOf(points);
    const int before = hair.lock.value.count;
    createLocksAlongStrand(*shortStrand, hair);
    ASSERT_EQ(hair.lock.value.count, before + 1) << points;
    for (const Vec3<float>& p : lockAt(hair.lock.value, before).point.value) EXPECT_NEAR(p.y, 0, kEps);
  }
}

TEST_F(HairRegions, ConvertingHandsEveryTubeToTheModelsBuildList) {
  Hair& hair = makeHair(2, 3);
  EXPECT_FALSE(convertHairToPatches(hair)) << "no part, no model";
  // The hair needs a part before it can reach the model; the same call fails above without one.
  hair.part.set(&addTop("scalp", 0));
  model->rebuildParts();
  // Counted after the part is set up, so that the difference of two comes from the conversion
  // alone, one tube per strand.
  const int builds = model->build.value.count;
  ASSERT_TRUE(convertHairToPatches(hair));
  ASSERT_EQ(model->build.value.count, builds + 2);
  // Compares addresses: the list holds the strand's own tube, not a copy, in the order of the
  // strands.
  EXPECT_EQ(model->build.value[unsigned(builds + 1)].get(), &hair.strandAt(1)->tube());
}

}  // namespace
