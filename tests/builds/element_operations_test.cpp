/*
 * Grows and shrinks the parallel lists of ring builds, bendy lathes, tracks and ownership
 * transfers one edit at a time, and checks that the lists stay in step. Each test sets a current
 * element with select, passes a field index to changeGroupLength with 1 to insert or 0 to delete,
 * then looks at the lists and at where the current index went. A true result means the node dealt
 * with the edit, even if nothing changed; false leaves it to the plain rules. The last test covers
 * marking the part that the current index points at.
 */
#include <gtest/gtest.h>

#include "anim/path_tracks.h"
#include "builds/bendy_lathe.h"
#include "builds/ring_build.h"
#include "core/node_type_registry.h"
#include "edits/mesh_edits.h"
#include "model/art.h"

namespace {

class ElementOperations : public ::testing::Test {
 protected:
  // Registration fills a registry shared by the whole process, so it runs only while the type
  // count is still 0.
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
  }
  // The current element is a number per group kept in the node itself; changeGroupLength and
  // markCurrentPart read it from there, so it has to be set before them.
  static void select(Node& node, int group, int index) { node.setFieldInt(group, index); }
  static int selected(Node& node, int group) { return node.fieldInt(group); }
};

// Rings at heights 0, 1, 2 ... of widths 1, 2, 3 ...
Ptr<RingBuild> ringsAtHeights(int count) {
  // All four lists get an entry per ring, since a ring is the same index in each of them.
  Ptr<RingBuild> rings = new RingBuild;
  for (int i = 0; i < count; ++i) {
    const float w = float(i + 1);
    rings->scaleX.value.append({w, w});
    rings->scaleZ.value.append({w, w});
    rings->orientation.value.append(Rotation{});
    rings->location.value.append({0, float(i), 0});
  }
  return rings;
}

TEST_F(ElementOperations, RingsGoBetweenTheCurrentRingAndItsNeighbourAndTheirOwnerCountsThem) {
  Ptr<RingBuild> rings = ringsAtHeights(3);
  // Ownership holds ring counts per part: ring 0 belongs to the first part, rings 1 and 2 to the
  // second.
  rings->ownership.value = {1, 2};
  rings->numOfRingsToInsert.value = 3;
  const int first = rings->fieldIndex(&rings->scaleX);
  ASSERT_FALSE(rings->changeGroupLength(rings->fieldIndex(&rings->ownership), 1)) << "plain rules";

  select(*rings, 0, 1);
  ASSERT_TRUE(rings->changeGroupLength(first, 1));
  ASSERT_EQ(rings->location.value.count, 6);
  // Three rings divide the gap between heights 1 and 2 in quarters; the widths follow, so the
  // first new ring is 2 + 1/4 = 2.25 wide.
  const float heights[] = {0, 1, 1.25f, 1.5f, 1.75f, 2};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(rings->location.value[unsigned(i)].y, heights[i]) << i;
  EXPECT_FLOAT_EQ(rings->scaleX.value[2u].x, 2.25f);
  EXPECT_EQ(rings->ownership.value, (M_<int>{1, 5})) << "ring 1 belongs to the second part";
  EXPECT_EQ(selected(*rings, 0), 4) << "the last inserted ring is current";

  rings->numOfRingsToInsert.value = 1;
  // Ring 5 has no next ring, so the blend uses the one before it: (1.75 + 2) / 2 = 1.875.
  select(*rings, 0, 5);
  rings->changeGroupLength(first, 1);
  ASSERT_EQ(rings->location.value.count, 7);
  EXPECT_FLOAT_EQ(rings->location.value[5u].y, 1.875f) << "the last ring current: the new one goes before it";
  EXPECT_FLOAT_EQ(rings->location.value[6u].y, 2);
  EXPECT_EQ(rings->ownership.value, (M_<int>{1, 6}));

  // Ring 0 is the only one of the first part, whose entry stays in the list as 0 so that later
  // counts keep their part.
  select(*rings, 0, 0);
  rings->changeGroupLength(first, 0);
  EXPECT_EQ(rings->location.value.count, 6);
  EXPECT_EQ(rings->location.value[0u].y, 1);
  EXPECT_EQ(rings->ownership.value, (M_<int>{0, 6}));
}

TEST_F(ElementOperations, RingOrientationsBlendOnTheSphereAndEmptyOrSingleRingListsGrowSafely) {
  Ptr<RingBuild> rings = ringsAtHeights(2);
  // Half way from the default orientation to this quarter turn about z is an eighth turn, 0.785,
  // and the axis must still have unit length.
  rings->orientation.value[1u] = Rotation{0, 0, 1, 1.5707964f};
  const int first = rings->fieldIndex(&rings->scaleX);
  rings->changeGroupLength(first, 1);
  ASSERT_EQ(rings->orientation.value.count, 3);
  EXPECT_NEAR(rings->orientation.value[1u].angle, 0.7853982f, 1e-5f);
  EXPECT_NEAR(rings->orientation.value[1u].z, 1, 1e-5f);

  Ptr<RingBuild> single = ringsAtHeights(1);
  // The field index depends on the class, not the object, so the one taken from the other build
  // serves here too.
  single->changeGroupLength(first, 1);
  ASSERT_EQ(single->location.value.count, 2) << "a single ring is copied";
  EXPECT_EQ(single->location.value[1u], single->location.value[0u]);
  single->changeGroupLength(first, 0);
  single->changeGroupLength(first, 0);
  EXPECT_EQ(single->scaleX.value.count, 0) << "deleting the only ring empties the lists";
  EXPECT_EQ(single->orientation.value.count, 0);
  EXPECT_EQ(selected(*single, 0), 0) << "the index never goes below 0";
  EXPECT_TRUE(single->changeGroupLength(first, 0)) << "nothing to delete";

  ASSERT_TRUE(single->changeGroupLength(first, 1));
  ASSERT_EQ(single->scaleX.value.count, 1) << "an empty build gets one ring of default size";
  EXPECT_EQ(single->scaleX.value[0u], (Vec2<float>{0.25f, 0.25f}));
  EXPECT_EQ(single->scaleZ.value[0u], (Vec2<float>{0.25f, 0.25f}));
  EXPECT_EQ(single->location.value[0u], (Vec3<float>{0, 0.5f, 0}));
  EXPECT_EQ(single->orientation.value.count, 1);
}

TEST_F(ElementOperations, BendyLatheRingsAndSpinePointsKeepTheirListsInStep) {
  Ptr<BendyLathe> lathe = new BendyLathe;
  const int radius = lathe->fieldIndex(&lathe->radius);
  const int radiusGroup = lathe->propertiesAt(radius).group;
  // Radii and positions pair up by index, so an insert takes the midpoint in both lists: radius 2
  // at 0.5.
  lathe->radius.value = {1, 3};
  lathe->at.value = {0, 1};
  lathe->changeGroupLength(radius, 1);
  EXPECT_EQ(lathe->radius.value, (M_<float>{1, 2, 3}));
  EXPECT_EQ(lathe->at.value, (M_<float>{0, 0.5f, 1}));
  EXPECT_EQ(selected(*lathe, radiusGroup), 1);
  // The first call removes the inserted entry, which is current; the second finds only two left
  // and changes nothing.
  lathe->changeGroupLength(radius, 0);
  lathe->changeGroupLength(radius, 0);
  EXPECT_EQ(lathe->radius.value, (M_<float>{1, 3})) << "two radii stay";
  EXPECT_EQ(lathe->at.value, (M_<float>{0, 1}));

  const int spine = lathe->fieldIndex(&lathe->point);
  lathe->radius.value = {0.1f, 0.1f};
  // The new point follows the current point 2, which is why it is looked for at index 3.
  select(*lathe, 0, 2);
  ASSERT_TRUE(lathe->changeGroupLength(spine, 1));
  EXPECT_EQ(lathe->point.value.count, 8);
  EXPECT_EQ(lathe->designPoint.value[3u], (Vec3<float>{0, 0.4f, 0}));
  EXPECT_EQ(lathe->weight.value.count, 8);
  // There are as many knots as points plus the order, 3: 8 points need 11, and the 3 left after
  // the deletes need 6.
  EXPECT_EQ(lathe->knot.value.count, 11) << "the knots follow the points";
  EXPECT_NO_THROW(lathe->spinePoint(1));
  // Ten deletes are more than the list can lose, so the later ones run into the minimum.
  for (int i = 0; i < 10; ++i) lathe->changeGroupLength(spine, 0);
  EXPECT_EQ(lathe->point.value.count, 3) << "order points stay";
  EXPECT_EQ(lathe->knot.value.count, 6);

  const M_<float> knots = lathe->knot.value;
  EXPECT_TRUE(lathe->changeGroupLength(lathe->fieldIndex(&lathe->knot), 1));
  EXPECT_EQ(lathe->knot.value, knots) << "the knots are never resized by hand";
}

TEST_F(ElementOperations, TrackKeysSplitAndJoinTheirIntervals) {
  Ptr<NurbsTrack> track = new NurbsTrack;
  // Two keys bound one interval; dim says how many key values each interval owns, and these lie
  // one interval after another.
  track->key.value = {0, 1};
  track->dim.value = {3};
  track->keyValue.value = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  const int keyValue = track->fieldIndex(&track->keyValue);
  // The key list refuses the edit when named itself; it changes through keyValue, with the current
  // key held in group 1.
  EXPECT_FALSE(track->changeGroupLength(track->fieldIndex(&track->key), 1));
  select(*track, 1, 0);
  // Splitting after key 0 adds the midpoint 0.5 and repeats the interval's three values for the
  // second half, so value 3 equals value 0.
  track->changeGroupLength(keyValue, 1);
  EXPECT_EQ(track->key.value, (M_<float>{0, 0.5f, 1}));
  EXPECT_EQ(track->dim.value, (M_<int>{3, 3}));
  EXPECT_EQ(track->keyValue.value.count, 6);
  EXPECT_EQ(track->keyValue.value[3u], (Vec3<float>{0, 0, 0}));

  select(*track, 1, 2);
  track->changeGroupLength(keyValue, 1);
  EXPECT_EQ(track->key.value.count, 3) << "the last key has no next key to split towards";
  // Deleting the last key takes the interval that ended there with it, along with its three
  // values.
  track->changeGroupLength(keyValue, 0);
  EXPECT_EQ(track->key.value, (M_<float>{0, 0.5f}));
  EXPECT_EQ(track->dim.value, (M_<int>{3}));
  EXPECT_EQ(track->keyValue.value.count, 3);
  select(*track, 1, 9);
  EXPECT_NO_THROW(track->changeGroupLength(keyValue, 0));
  EXPECT_EQ(track->key.value.count, 2) << "an index past the keys deletes nothing";
}

TEST_F(ElementOperations, OwnershipRowsRepeatTheCurrentRowOrLoseIt) {
  Ptr<TransferOwnership> transfer = new TransferOwnership;
  ListElementOperations& rows = *transfer;
  const int numOf = transfer->fieldIndex(&transfer->numOf);
  ASSERT_TRUE(rows.changeGroupLength(numOf, 1));
  EXPECT_EQ(transfer->numOf.value, (M_<int>{0}));
  EXPECT_EQ(transfer->qty.value, (M_<int>{1}));
  EXPECT_EQ(selected(*transfer, 0), 0);

  transfer->numOf.value = {2, 5};
  transfer->qty.value = {4, 3};
  select(*transfer, 0, 0);
  ASSERT_TRUE(rows.changeGroupLength(numOf, 1));
  EXPECT_EQ(transfer->numOf.value, (M_<int>{2, 2, 5}));
  EXPECT_EQ(transfer->qty.value, (M_<int>{4, 4, 3}));
  EXPECT_EQ(selected(*transfer, 0), 1) << "the copy becomes the current row";

  select(*transfer, 0, 2);
  ASSERT_TRUE(rows.changeGroupLength(numOf, 0));
  EXPECT_EQ(transfer->numOf.value, (M_<int>{2, 2}));
  EXPECT_EQ(selected(*transfer, 0), 1) << "removing the last row moves onto the new last";
  select(*transfer, 0, 9);
  ASSERT_TRUE(rows.changeGroupLength(numOf, 1));
  EXPECT_EQ(transfer->numOf.value.count, 2) << "a row past the list repeats nothing";
  // Two rows and three deletes: at least one call finds nothing to remove, and it must still
  // return true.
  ASSERT_TRUE(rows.changeGroupLength(numOf, 0));
  ASSERT_TRUE(rows.changeGroupLength(numOf, 0));
  ASSERT_TRUE(rows.changeGroupLength(numOf, 0));
  EXPECT_EQ(transfer->numOf.value.count, 0);
  EXPECT_EQ(transfer->qty.value.count, 0);
  EXPECT_EQ(selected(*transfer, 0), 0);

  // A row is one index in both lists, so with one qty and no numOf there is no whole row to work
  // on.
  transfer->qty.value = {1};
  EXPECT_FALSE(rows.changeGroupLength(numOf, 1)) << "uneven rows are left to the plain rules";
  EXPECT_FALSE(rows.changeGroupLength(transfer->fieldIndex(&transfer->qty), 1));
}

TEST_F(ElementOperations, MarkingFlagsOnlyThePartTheNodePointsAt) {
  Ptr<Part> parts[] = {new Part, new Part, new Part};
  Ptr<RingBuild> rings = ringsAtHeights(2);
  Ptr<TransferOwnership> transfer = new TransferOwnership;
  // Both nodes list the same parts, so a mark set through one has to be cleared when the other
  // marks.
  for (const Ptr<Part>& p : parts) {
    rings->part.value.append(p.get());
    transfer->dest.value.append(p.get());
  }
  // In a ring build group 0 is the current ring and group 1 the current ownership entry, which
  // picks the part.
  select(*rings, 1, 2);
  rings->markCurrentPart();
  EXPECT_FALSE(parts[0]->highlightMarked);
  EXPECT_TRUE(parts[2]->highlightMarked) << "the ring build's part is its ownership entry";
  select(*transfer, 0, 1);
  transfer->markCurrentPart();
  EXPECT_TRUE(parts[1]->highlightMarked);
  EXPECT_FALSE(parts[2]->highlightMarked) << "one part of the list is marked at a time";
  select(*transfer, 0, 7);
  transfer->markCurrentPart();
  for (const Ptr<Part>& p : parts) EXPECT_FALSE(p->highlightMarked) << "an index past the list marks none";
}

}  // namespace
