// Setting and deleting a track's key at a fraction: the start values of a track without keys per
// class, the key the edit leaves current, the tolerances, the morpher's value blocks and the
// pair-keyed values of the position compensator.

#include "nodes/key_setting.h"

#include <gtest/gtest.h>

#include <vector>

#include "anim/pos_compensator.h"
#include "anim/tracks.h"
#include "model/art.h"
#include "nodes/cp_morpher.h"
#include "nodes/interpolators.h"
#include "nodes/key_deletion.h"
#include "nodes/viewpoint.h"
#include "tests/sceneio/program_node_types.h"

namespace {

// The count is asserted first, so the loop never indexes past either list. A failed ASSERT returns
// from this helper only, and the calling test goes on. The helper serves for key fractions and for
// scalar values alike.
void expectKeys(const M_<float>& keys, std::vector<float> expected) {
  ASSERT_EQ(keys.count, int(expected.size()));
  for (int i = 0; i < keys.count; ++i) EXPECT_NEAR(keys.data[i], expected[std::size_t(i)], 1e-6) << "key " << i;
}

using TrackKeyEdits = ProgramNodeTypesTest;

TEST_F(TrackKeyEdits, ScalarKeysAtEmptyNearExistingAndFarFractions) {
  struct Case {
    float fraction;
    float value;
    std::vector<float> keys;
    std::vector<float> values;
    // Expected index of the current key after the edit, which the track stores in fieldInts()[0].
    int current;
  };
  // One track, keyed in turn.
  const Case cases[] = {
      {0.5f, 3, {0, 0.5f, 1}, {0, 3, 0}, 1},                 // empty: the ends hold 0
      {0.5000005f, 4, {0, 0.5f, 1}, {0, 4, 0}, 1},           // within 1e-6: that key's value
      {0, 5, {0, 0.5f, 1}, {5, 4, 0}, 0},                    // an existing key
      {0.75f, 6, {0, 0.5f, 0.75f, 1}, {5, 4, 6, 0}, 2},      // between two keys
      {0.5f + 2e-6f, 7, {0, 0.5f, 0.500002f, 0.75f, 1}, {5, 4, 7, 6, 0}, 2},  // just past the tolerance
  };
  // The rows share this track, so their order matters: each expected list contains the keys left
  // by the rows before it. Moving or removing a row changes what the later ones must expect.
  Ptr<ScalarInterpolator> track = new ScalarInterpolator;
  Ptr<ScalarInterpolator> source = new ScalarInterpolator;
  for (const Case& c : cases) {
    source->set_fraction.value = c.value;  // any SFFloat field gives the value
    static_cast<SamplePose&>(*track).keyFromTarget(c.fraction, source.get(), &source->set_fraction);
    expectKeys(track->key.value, c.keys);
    expectKeys(track->keyValue.value, c.values);
    EXPECT_EQ((*track->fieldInts())[0u], c.current) << c.fraction;
  }
}

// Keying an empty track at an inner fraction gives three values: index 1 holds the target's value,
// and indices 0 and 2, at the ends, hold the rest value checked here.
TEST_F(TrackKeyEdits, ANewTrackStartsFromItsClasssRestValue) {
  Ptr<Art> part = new Part;
  part->ikPos.value = {1, 2, 3};
  part->translation.value = {4, 5, 6};
  Ptr<PositionInterpolator> position = new PositionInterpolator;
  static_cast<SamplePose&>(*position).keyFromTarget(0.5f, part.get(), &part->translation);
  EXPECT_EQ(position->keyValue.value.data[0], (Vec3<float>{0, 0, 0})) << "ik off: the origin";
  part->ik.value = true;
  // A second track is needed because the first one already has its end keys, and the rest value is
  // filled in only when a track has none.
  Ptr<PositionInterpolator> ikTrack = new PositionInterpolator;
  static_cast<SamplePose&>(*ikTrack).keyFromTarget(0.5f, part.get(), &part->translation);
  EXPECT_EQ(ikTrack->keyValue.value.data[0], (Vec3<float>{1, 2, 3}));
  EXPECT_EQ(ikTrack->keyValue.value.data[1], (Vec3<float>{4, 5, 6}));
  EXPECT_EQ(ikTrack->keyValue.value.data[2], (Vec3<float>{1, 2, 3}));

  part->rotation.value = {1, 0, 0, 1};
  Ptr<OrientationInterpolator> orientation = new OrientationInterpolator;
  static_cast<SamplePose&>(*orientation).keyFromTarget(0.25f, part.get(), &part->rotation);
  // Axis z with angle 0, which is no turn at all.
  EXPECT_EQ(orientation->keyValue.value.data[0], (Rotation{0, 0, 1, 0}));
  EXPECT_EQ(orientation->keyValue.value.data[1], (Rotation{1, 0, 0, 1}));

  // The camera selector keeps the viewpoint keyed, at both ends too; another node keys none.
  Ptr<Viewpoint> camera = new Viewpoint;
  Ptr<CameraSelector> selector = new CameraSelector;
  SamplePose& cameras = *selector;
  cameras.keyFromTarget(0.5f, camera.get(), nullptr);
  ASSERT_EQ(selector->keyValue.value.count, 3);
  EXPECT_EQ(selector->keyValue.value.data[0].get(), camera.get());
  EXPECT_EQ(selector->keyValue.value.data[2].get(), camera.get());
  // The part is no viewpoint, yet a key is still inserted: 0.75 falls between 0.5 and 1, so index
  // 2 is the new entry and holds null.
  cameras.keyFromTarget(0.75f, part.get(), nullptr);
  ASSERT_EQ(selector->keyValue.value.count, 4);
  EXPECT_EQ(selector->keyValue.value.data[2].get(), nullptr);
}

// Deleting accepts a wider distance than the 1e-6 used when setting: 0.250005 is 5e-6 from its key
// and removes it, while 0.5 is 2e-5 from 0.50002 and removes nothing. Deleting at the end fraction
// 1 keeps the key and resets its value to 0.
TEST_F(TrackKeyEdits, DeletingKeepsTheEndsAndNeedsAKeyWithinTheTolerance) {
  Ptr<ScalarInterpolator> track = new ScalarInterpolator;
  track->key.value = M_<float>{0, 0.25f, 0.50002f, 1};
  track->keyValue.value = M_<float>{1, 2, 3, 4};
  (*track->fieldInts())[0u] = 2;
  SamplePose& pose = *track;
  pose.deleteKeyAt(0.5f);
  expectKeys(track->key.value, {0, 0.25f, 0.50002f, 1});
  pose.deleteKeyAt(1);
  expectKeys(track->key.value, {0, 0.25f, 0.50002f, 1});
  expectKeys(track->keyValue.value, {1, 2, 3, 0});
  pose.deleteKeyAt(0.250005f);
  expectKeys(track->key.value, {0, 0.50002f, 1});
  expectKeys(track->keyValue.value, {1, 3, 0});
  // Key 0.50002 moved from index 2 to 1, so the index still refers to the same key.
  EXPECT_EQ((*track->fieldInts())[0u], 1) << "the current key steps back";
}

// Each key owns one value per cpIndex entry, so with three entries key k owns values 3k to 3k+2.
// Every x starts as its own index, which shows which values survive a deletion.
TEST_F(TrackKeyEdits, AMorpherDeletesAndResetsWholeBlocks) {
  Ptr<CPMorpher> morpher = new CPMorpher;
  morpher->key.value = M_<float>{0, 0.5f, 1};
  morpher->cpIndex.value = M_<int>{7, 8, 9};
  for (int i = 0; i < 9; ++i) morpher->keyValue.value.append(Vec3<float>{float(i), 0, 0});
  SamplePose& pose = *morpher;
  pose.deleteKeyAt(1);
  ASSERT_EQ(morpher->keyValue.value.count, 9);
  for (int i = 6; i < 9; ++i) EXPECT_EQ(morpher->keyValue.value.data[i].x, 0) << i;
  pose.deleteKeyAt(0.5f);
  expectKeys(morpher->key.value, {0, 1});
  ASSERT_EQ(morpher->keyValue.value.count, 6);
  EXPECT_EQ(morpher->keyValue.value.data[2].x, 2);
  // The last key's block, already zeroed by the first deletion, has moved down from 6 to 3.
  EXPECT_EQ(morpher->keyValue.value.data[3].x, 0) << "values 3 to 5 went";
}

// Pairs stay sorted by their start, and no end keys are added, so two distinct starts give two
// keys. The third call starts within tolerance of 0.5: it replaces the value and drops its own
// end, 0.9.
TEST_F(TrackKeyEdits, PairKeysCompareTheirStartsAndTakeTheCallersEnd) {
  M_<Vec2<float>> keys;
  M_<Vec3<float>> values;
  int current = -1;
  setVec2KeyVec3Value(keys, 0.5f, 0.6f, {1, 1, 1}, values, current);
  EXPECT_EQ(current, -1) << "the first key leaves the current key alone";
  setVec2KeyVec3Value(keys, 0.2f, 0.3f, {2, 2, 2}, values, current);
  setVec2KeyVec3Value(keys, 0.5000001f, 0.9f, {3, 3, 3}, values, current);
  ASSERT_EQ(keys.count, 2);
  EXPECT_EQ(keys.data[0], (Vec2<float>{0.2f, 0.3f}));
  EXPECT_EQ(keys.data[1], (Vec2<float>{0.5f, 0.6f})) << "a replaced value keeps its pair";
  EXPECT_EQ(values.data[1], (Vec3<float>{3, 3, 3}));
  EXPECT_EQ(current, 1);

  M_<float> floats{0, 1};
  M_<float> shortValues{0};
  // Two keys but one value: the call must throw before it inserts the key, or the lists would
  // drift further apart.
  EXPECT_ANY_THROW(setFloatKey(floats, 0.5f, 1, shortValues, current));
  EXPECT_EQ(floats.count, 2) << "a value list shorter than the keys changes nothing";
}

}  // namespace
