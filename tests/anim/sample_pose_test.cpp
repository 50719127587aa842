// The track operations every timeline track shares: the key range of copies and deletions, shifts
// and rescales of the time line, moving a key, keying and deleting at a time, hitting and drawing
// keys; and the compensator's ranges, the morpher's value blocks and the camera selector's keys.

#include "nodes/sample_pose.h"

#include <gtest/gtest.h>

#include <vector>

#include "anim/anim.h"
#include "anim/path_tracks.h"
#include "anim/pos_compensator.h"
#include "anim/tracks.h"
#include "model/art.h"
#include "nodes/cp_morpher.h"
#include "nodes/interpolators.h"
#include "nodes/timeline_filter.h"
#include "nodes/viewpoint.h"
#include "tests/sceneio/program_node_types.h"

namespace {

M_<float> keysOf(std::vector<float> times) {
  M_<float> keys;
  for (float t : times) keys.append(t);
  return keys;
}

// A scalar track whose value at each key is its index, so the values show where each key went.
Ptr<ScalarInterpolator> scalarTrack(std::vector<float> times) {
  Ptr<ScalarInterpolator> track = new ScalarInterpolator;
  track->key.value = keysOf(times);
  for (int i = 0; i < int(times.size()); ++i) track->keyValue.value.append(float(i));
  return track;
}

void expectKeys(const M_<float>& keys, std::vector<float> expected) {
  ASSERT_EQ(keys.count, int(expected.size()));
  for (int i = 0; i < keys.count; ++i)
    EXPECT_NEAR(keys.data[i], expected[std::size_t(i)], 1e-6) << "key " << i;
}

// The key bars look fields up by their declared names, so the program's node types are registered.
class SamplePoseTest : public ProgramNodeTypesTest {
 protected:
  void TearDown() override {
    g_poseClipboard.clear();
    ProgramNodeTypesTest::TearDown();
  }
};

TEST_F(SamplePoseTest, DeletionsKeepOrTakeTheEdgesAndCloseTheGap) {
  struct Case {
    std::vector<float> keys;
    double t0, t1;
    bool beginEdge, endEdge, closeGap;
    std::vector<float> left;
    std::vector<float> values;  // the indices of the keys left, in order
  };
  const std::vector<Case> cases = {
      {{0, 0.2f, 0.3f, 0.4f, 1}, 0.2, 0.4, false, false, false, {0, 0.2f, 0.4f, 1}, {0, 1, 3, 4}},
      {{0, 0.2f, 0.3f, 0.4f, 1}, 0.2, 0.4, true, true, false, {0, 1}, {0, 4}},
      // One instant: the edge exclusion applies only to a span.
      {{0, 0.5f, 1}, 0.5, 0.5, false, false, false, {0, 1}, {0, 2}},
      // Nothing goes (the key at 0.5 is the excluded end), then the span 0.25..0.5 leaves.
      {{0, 0.5f, 1}, 0.25, 0.5, false, false, true, {0, 1.0f / 3, 1}, {0, 1, 2}},
      // Times past the end are taken as 1.
      {{0, 0.5f, 1}, 0.75, 3, true, true, false, {0, 0.5f}, {0, 1}},
      // A range between keys, and one past every key, selects nothing.
      {{0, 0.5f, 1}, 0.6, 0.7, true, true, false, {0, 0.5f, 1}, {0, 1, 2}},
      {{0, 0.5f}, 0.6, 0.7, true, true, false, {0, 0.5f}, {0, 1}},
      {{}, 0, 1, true, true, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t0 << ".." << c.t1);
    Ptr<ScalarInterpolator> track = scalarTrack(c.keys);
    static_cast<SamplePose&>(*track).deleteKeys(c.t0, c.t1, c.beginEdge, c.endEdge, c.closeGap);
    expectKeys(track->key.value, c.left);
    expectKeys(track->keyValue.value, c.values);
  }
}

TEST_F(SamplePoseTest, ShiftsAndRescalesRenormaliseTheTimeLine) {
  Ptr<ScalarInterpolator> track = scalarTrack({0, 0.5f, 1});
  SamplePose& pose = *track;
  pose.shiftKeys(0.5, 0.75, true);  // g = 0.8: the key at 0.5 moves with the inserted span
  expectKeys(track->key.value, {0, 0.6f, 1});

  track = scalarTrack({0, 0.5f, 1});
  static_cast<SamplePose&>(*track).shiftKeys(0.5, 0.75, false);  // not inclusive: 0.5 stays before it
  expectKeys(track->key.value, {0, 0.4f, 1});

  static_cast<SamplePose&>(*track).rescaleKeys(1, 1);
  expectKeys(track->key.value, {0, 0.2f, 0.5f});
}

TEST_F(SamplePoseTest, AMovedKeyTakesItsValueAndTheSelectionAlong) {
  Ptr<ScalarInterpolator> track = scalarTrack({0.1f, 0.2f, 0.3f});
  int selected = 0;
  static_cast<SamplePose&>(*track).setKeyTime(&selected, 0.25f);
  expectKeys(track->key.value, {0.2f, 0.25f, 0.3f});
  expectKeys(track->keyValue.value, {1, 0, 2});
  EXPECT_EQ(selected, 1);

  // A morpher's key moves its whole block of offsets.
  Ptr<CPMorpher> morpher = new CPMorpher;
  morpher->key.value = keysOf({0, 0.5f, 1});
  morpher->cpIndex.value.append(4).append(9);
  for (int i = 0; i < 6; ++i) morpher->keyValue.value.append({float(i), 0, 0});
  selected = 2;
  static_cast<SamplePose&>(*morpher).setKeyTime(&selected, 0.25f);
  expectKeys(morpher->key.value, {0, 0.25f, 0.5f});
  std::vector<float> xs;
  for (const Vec3<float>& v : morpher->keyValue.value) xs.push_back(v.x);
  EXPECT_EQ(xs, (std::vector<float>{0, 1, 4, 5, 2, 3}));
  EXPECT_EQ(selected, 1);
}

TEST_F(SamplePoseTest, CopiesAppendEachTrackKindToTheClipboard) {
  Ptr<Node> part = new Part;
  Ptr<OrientationInterpolator> turns = new OrientationInterpolator;
  turns->key.value = keysOf({0, 0.5f, 1});
  turns->keyValue.value.append({0, 1, 0, 0.1f}).append({0, 1, 0, 0.5f}).append({0, 1, 0, 1});
  Ptr<CPMorpher> morpher = new CPMorpher;
  morpher->key.value = keysOf({0.25f, 0.75f});
  morpher->cpIndex.value.append(3).append(7);
  for (int i = 0; i < 4; ++i) morpher->keyValue.value.append({float(i), 0, 0});
  Ptr<PosCompensator> compensator = new PosCompensator;
  compensator->moment.value.append({0.1f, 0.2f}).append({0.6f, 0.9f});
  compensator->relPos.value.append({1, 0, 0}).append({2, 0, 0});

  static_cast<SamplePose&>(*turns).copyKeys(0.5, 1, part.get(), 5);
  static_cast<SamplePose&>(*morpher).copyKeys(0, 0.5, part.get(), 0);
  static_cast<SamplePose&>(*compensator).copyKeys(0.5, 1, part.get(), 0);
  static_cast<SamplePose&>(*turns).copyKeys(0.6, 0.7, part.get(), 5);  // no key in range: nothing

  const PoseClipboard& c = g_poseClipboard;
  EXPECT_EQ(std::vector<int>(c.counts.begin(), c.counts.end()), (std::vector<int>{2, 1, 2, 3, 7, 1}));
  EXPECT_EQ(std::vector<int>(c.fieldIds.begin(), c.fieldIds.end()),
            (std::vector<int>{5, PoseClipboard::kMorphTrack, PoseClipboard::kCompensationTrack}));
  ASSERT_EQ(c.targets.count, 3);
  EXPECT_EQ(c.targets.data[2].get(), part.get());
  expectKeys(c.keyTimes, {0.5f, 1, 0.25f, 0.6f, 0.9f});
  ASSERT_EQ(c.rotations.count, 2);
  EXPECT_FLOAT_EQ(c.rotations.data[1].angle, 1);
  std::vector<float> xs;
  for (const Vec3<float>& v : c.vectors) xs.push_back(v.x);
  EXPECT_EQ(xs, (std::vector<float>{0, 1, 2}));  // the morpher's first block, then the range's relPos
}

TEST_F(SamplePoseTest, CompensationRangesMoveAsWholes) {
  Ptr<PosCompensator> compensator = new PosCompensator;
  compensator->moment.value.append({0, 0.25f}).append({0.5f, 0.75f});
  compensator->relPos.value.append({1, 0, 0}).append({2, 0, 0});
  SamplePose& pose = *compensator;

  pose.shiftKeys(0.5, 0.75, true);
  EXPECT_NEAR(compensator->moment.value.data[0].y, 0.2f, 1e-6);
  EXPECT_NEAR(compensator->moment.value.data[1].x, 0.6f, 1e-6);
  EXPECT_NEAR(compensator->moment.value.data[1].y, 0.8f, 1e-6);
  pose.rescaleKeys(1, 1);
  EXPECT_NEAR(compensator->moment.value.data[1].y, 0.4f, 1e-6);

  // The deletion selects by range start and takes the range's relPos.
  pose.deleteKeys(0.25, 0.5, true, true, false);
  ASSERT_EQ(compensator->moment.value.count, 1);
  EXPECT_EQ(compensator->relPos.value.count, 1);
  EXPECT_FLOAT_EQ(compensator->relPos.value.data[0].x, 1);
}

TEST_F(SamplePoseTest, AClickHitsAKeyWithinAQuarterFrame) {
  Anim anim;
  anim.stepsPerSecond.value = 4;
  anim.period.value = 1;  // a quarter frame: 0.0625
  const KeyClick click{anim.stepsPerSecond.value, anim.period.value, &anim.slider};
  Ptr<ScalarInterpolator> track = scalarTrack({0, 0.5f, 1});
  SamplePose& pose = *track;

  EXPECT_FALSE(pose.hitKey(click, 0.5625f));  // exactly the tolerance away
  EXPECT_EQ(g_timelineKeySelection.track, nullptr);
  EXPECT_TRUE(pose.hitKey(click, 0.45f));
  EXPECT_FLOAT_EQ(anim.slider.value, 0.5f);
  EXPECT_EQ(g_timelineKeySelection.track, &pose);
  EXPECT_EQ(g_timelineKeySelection.key, 1);

  // A compensation range: its middle selects the start, further on its end, which setKeyTime moves.
  Ptr<PosCompensator> compensator = new PosCompensator;
  compensator->moment.value.append({0.25f, 0.5f});
  compensator->relPos.value.append({0, 0, 0});
  SamplePose& ranges = *compensator;
  EXPECT_TRUE(ranges.hitKey(click, 0.375f));
  EXPECT_FALSE(g_timelineKeySelection.rangeEnd);
  EXPECT_FLOAT_EQ(anim.slider.value, 0.25f);
  EXPECT_TRUE(ranges.hitKey(click, 0.5625f));
  EXPECT_TRUE(g_timelineKeySelection.rangeEnd);
  EXPECT_FLOAT_EQ(anim.slider.value, 0.5f);
  int selected = 0;
  ranges.setKeyTime(&selected, 0.6f);
  EXPECT_FLOAT_EQ(compensator->moment.value.data[0].x, 0.25f);
  EXPECT_FLOAT_EQ(compensator->moment.value.data[0].y, 0.6f);
  EXPECT_FALSE(ranges.hitKey(click, 0.7f));
  EXPECT_FALSE(g_timelineKeySelection.rangeEnd);
}

TEST_F(SamplePoseTest, KeyingAddsTheZeroEndsFirstAndReplacesANearKey) {
  Ptr<Viewpoint> camera = new Viewpoint;
  Ptr<ScalarInterpolator> zoom = new ScalarInterpolator;
  SamplePose& pose = *zoom;
  camera->zoom.value = 2;
  pose.keyFromTarget(0.5f, camera.get(), &camera->zoom);
  expectKeys(zoom->key.value, {0, 0.5f, 1});
  expectKeys(zoom->keyValue.value, {0, 2, 0});
  camera->zoom.value = 3;
  pose.keyFromTarget(0.5000005f, camera.get(), &camera->zoom);
  pose.keyFromTarget(0.25f, camera.get(), &camera->zoom);
  expectKeys(zoom->key.value, {0, 0.25f, 0.5f, 1});
  expectKeys(zoom->keyValue.value, {0, 3, 3, 0});
  pose.keyFromTarget(0.75f, camera.get(), &camera->position);  // a field of another type: nothing
  EXPECT_EQ(zoom->key.value.count, 4);

  pose.deleteKeyAt(0.25f);
  expectKeys(zoom->key.value, {0, 0.5f, 1});
  pose.deleteKeyAt(1);  // the end stays, its value reset
  expectKeys(zoom->key.value, {0, 0.5f, 1});
  expectKeys(zoom->keyValue.value, {0, 3, 0});

  // The camera selector keys the viewpoint itself.
  Ptr<CameraSelector> selector = new CameraSelector;
  static_cast<SamplePose&>(*selector).keyFromTarget(0.5f, camera.get(), &camera->live);
  ASSERT_EQ(selector->keyValue.value.count, 3);
  EXPECT_EQ(selector->keyValue.value.data[1].get(), camera.get());
}

// A strip of 100 x 20 pixels; the track spans columns 12 .. 88 of it (x(1) = 76).
class KeyDrawing : public SamplePoseTest {
 protected:
  KeyDrawing() : pixels(100 * 20, kBlank) {
    strip.pixels = pixels.data();
    strip.bufferWidth = 100;
    strip.bufferHeight = 20;
    strip.y = 5;
    strip.width = 100;
    strip.height = 10;
    strip.filter = &filter;
  }
  std::uint32_t at(int column, int row) const { return pixels[std::size_t(row * 100 + column)]; }
  // The columns of row 8 that are not blank.
  std::vector<int> drawnColumns(int row = 8) const {
    std::vector<int> columns;
    for (int c = 0; c < 100; ++c)
      if (at(c, row) != kBlank) columns.push_back(c);
    return columns;
  }

  static constexpr std::uint32_t kBlank = 0xABCDEF;
  std::vector<std::uint32_t> pixels;
  KeyStrip strip;
  TimelineFilter filter;
};

TEST_F(KeyDrawing, KeyBarsAreFourColumnsOverTheStripInTheTrackColour) {
  Ptr<Part> part = new Part;
  Ptr<OrientationInterpolator> track = new OrientationInterpolator;
  track->key.value = keysOf({0, 0.5f, 1});
  track->keyValue.value.resize(3);
  static_cast<SamplePose&>(*track).drawKeys(strip, part.get(), &part->rotation);
  EXPECT_EQ(drawnColumns(), (std::vector<int>{10, 11, 12, 13, 48, 49, 50, 51, 86, 87, 88, 89}));
  EXPECT_EQ(at(50, 5), 0xFF0000u);
  EXPECT_EQ(at(50, 14), 0xFF0000u);
  EXPECT_EQ(at(50, 4), kBlank);
  EXPECT_EQ(at(50, 15), kBlank);

  // Scrolled and zoomed: keys left of the window are skipped, the first past its right end stops.
  std::fill(pixels.begin(), pixels.end(), kBlank);
  part->track.value = false;
  strip.windowStart = 0.5;
  strip.windowScale = 2.7;
  static_cast<SamplePose&>(*track).drawKeys(strip, part.get(), &part->rotation);
  EXPECT_EQ(drawnColumns(), (std::vector<int>{10, 11, 12, 13}));
  EXPECT_EQ(at(12, 8), 0x0000FFu);

  // A field of another kind, or the kind filtered out, draws nothing.
  std::fill(pixels.begin(), pixels.end(), kBlank);
  strip.windowStart = 0;
  strip.windowScale = 1;
  static_cast<SamplePose&>(*track).drawKeys(strip, part.get(), &part->translation);
  filter.rotation.value = false;
  static_cast<SamplePose&>(*track).drawKeys(strip, part.get(), &part->rotation);
  EXPECT_TRUE(drawnColumns().empty());

  // A strip starting left of the buffer: the first bar keeps only its columns inside it.
  filter.rotation.value = true;
  strip.x = -12;
  static_cast<SamplePose&>(*track).drawKeys(strip, part.get(), &part->rotation);
  EXPECT_EQ(drawnColumns(), (std::vector<int>{0, 1, 36, 37, 38, 39, 74, 75, 76, 77}));
}

TEST_F(KeyDrawing, CompensationRangesAreBlackBarsOnTwoRows) {
  Ptr<PosCompensator> compensator = new PosCompensator;
  compensator->moment.value.append({0.25f, 0.5f}).append({0.9f, 2});
  compensator->relPos.value.resize(2);
  static_cast<SamplePose&>(*compensator).drawKeys(strip, nullptr, nullptr);
  std::vector<int> expected;
  for (int c = 31; c < 50; ++c) expected.push_back(c);
  for (int c = 80; c < 100; ++c) expected.push_back(c);  // clipped at the buffer's edge
  EXPECT_EQ(drawnColumns(7), expected);
  EXPECT_EQ(drawnColumns(8), expected);
  EXPECT_TRUE(drawnColumns(6).empty());
  EXPECT_TRUE(drawnColumns(9).empty());
  EXPECT_EQ(at(31, 7), 0u);
}

}  // namespace
