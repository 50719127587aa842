#include "media/tone_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kBlock = 3840;

std::vector<std::int16_t> tone(int x, int y, ToneState& state) {
  std::vector<std::int16_t> samples(kBlock);
  synthesiseTone(samples.data(), kBlock, x, y, state);
  return samples;
}

int peak(const std::vector<std::int16_t>& samples, int from = 0, int to = kBlock) {
  int most = 0;
  for (int i = from; i < to; ++i) most = std::max(most, std::abs(int(samples[std::size_t(i)])));
  return most;
}

}  // namespace

TEST(TonePlayer, TheMouseHeightSetsTheVolumeSilentAtTheBottom) {
  ToneState state;
  EXPECT_EQ(peak(tone(400, 720, state)), 0);
  EXPECT_EQ(state.previousVolume, 0);
  ToneState top{0, 1};
  EXPECT_GT(peak(tone(400, 0, top)), 5000);
  ToneState far{0, 1};
  EXPECT_EQ(peak(tone(5000, 0, far)), 0) << "no partial lies in the band";
}

// From the previous block's volume the samples ramp to the new one: sample i of a block starting
// from silence is (i + 1) / count of the same sample at full volume.
TEST(TonePlayer, TheVolumeRampsOverOneBlock) {
  ToneState full{0, 1}, fromSilence{0, 0};
  const std::vector<std::int16_t> steady = tone(400, 0, full);
  const std::vector<std::int16_t> ramped = tone(400, 0, fromSilence);
  for (int i = 0; i < kBlock; i += 97)
    EXPECT_NEAR(ramped[std::size_t(i)], steady[std::size_t(i)] * double(i + 1) / kBlock, 1.0) << i;
  EXPECT_EQ(fromSilence.previousVolume, 1);
  EXPECT_EQ(fromSilence.sampleCounter, kBlock);
}

// Partials weigh 1 - distance / 193 inside 192 pixels of the centre: at centre -128 only the partial
// at 64 sounds (the one at 32 is the silent first), weighted 1/193, a quarter of full scale.
TEST(TonePlayer, PartialsWeighByTheirDistanceFromTheCentre) {
  ToneState edge{0, 1};
  const int quiet = peak(tone(-28, 0, edge));
  EXPECT_NEAR(quiet, 32767 * 0.25 / 193, 1.5);
  ToneState centred{0, 1};
  EXPECT_GT(peak(tone(164, 0, centred)), 100 * quiet);
}
