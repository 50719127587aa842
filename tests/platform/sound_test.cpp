#include "platform/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "tests/platform/folders_temp.h"

namespace {

// Sound goes through SDL's file driver: output lands in a file, input comes from one, and no
// sound card is needed.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder / "out.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILEIN", (folder / "in.raw").c_str(), 1);
    // Ten seconds of input, so a capture slowed down by a busy machine never runs past its end.
    std::string input;
    for (int i = 0; i < 480000; ++i) {
      const std::int16_t value = static_cast<std::int16_t>(i % 1000);
      input.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    folder.write("in.raw", input);
    ASSERT_TRUE(startSound()) << soundError();
  }
  void TearDown() override { shutDownSound(); }

  // The 16-bit values written to the output file so far.
  std::vector<std::int16_t> output() const {
    const std::string bytes = folder.read("out.raw");
    std::vector<std::int16_t> values(bytes.size() / 2);
    std::memcpy(values.data(), bytes.data(), values.size() * 2);
    return values;
  }

  // Waits until everything queued has been handed to the driver, then closes the output so
  // the driver has written it all.
  static bool waitUntilQuiet() {
    for (int i = 0; i < 500 && soundIsPlaying(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool quiet = !soundIsPlaying();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    shutDownSound();
    return quiet;
  }

  TempFolder folder;
};

// A minimal 16-bit PCM wav file.
std::string wavFile(const std::vector<std::int16_t>& samples, int rate, int channels) {
  auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string file = "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) +
                     u16(static_cast<std::uint16_t>(channels)) + u32(static_cast<std::uint32_t>(rate)) +
                     u32(static_cast<std::uint32_t>(rate * channels * 2)) +
                     u16(static_cast<std::uint16_t>(channels * 2)) + u16(16) + "data" + u32(bytes);
  file.append(reinterpret_cast<const char*>(samples.data()), bytes);
  return file;
}

bool containsRun(const std::vector<std::int16_t>& haystack, const std::vector<std::int16_t>& run) {
  return std::search(haystack.begin(), haystack.end(), run.begin(), run.end()) != haystack.end();
}

}  // namespace

TEST_F(SoundTest, SamplesPlayWithoutWaitingAndReachTheOutput) {
  std::vector<std::int16_t> tone;
  for (int i = 0; i < 8000; ++i) tone.push_back(static_cast<std::int16_t>(1000 + i));
  ASSERT_TRUE(playSamplesAsync(tone, 44100, 1)) << soundError();
  EXPECT_TRUE(soundIsPlaying()) << "the call must not wait for the end";
  ASSERT_TRUE(waitUntilQuiet());
  // The output is stereo: each mono value appears twice.
  EXPECT_TRUE(containsRun(output(), {1000, 1000, 1001, 1001, 1002, 1002}));
  EXPECT_TRUE(containsRun(output(), {8999, 8999}));
}

TEST_F(SoundTest, WavFilesPlayAndBadOnesAreRefused) {
  std::vector<std::int16_t> samples;
  for (int i = 0; i < 4000; ++i) {
    samples.push_back(static_cast<std::int16_t>(-2000 - i));
    samples.push_back(0);
  }
  folder.write("voice.wav", wavFile(samples, 44100, 2));
  folder.write("broken.wav", "RIFF\x10\0\0\0WAVEjunk");
  ASSERT_TRUE(playWavFileAsync(folder / "voice.wav")) << soundError();
  ASSERT_TRUE(waitUntilQuiet());
  EXPECT_TRUE(containsRun(output(), {-2000, 0, -2001, 0, -2002, 0}));

  EXPECT_FALSE(playWavFileAsync(folder / "broken.wav"));
  EXPECT_NE(soundError().find("broken.wav"), std::string::npos);
  EXPECT_FALSE(playWavFileAsync(folder / "missing.wav"));
}

TEST_F(SoundTest, SystemSoundsAreShortBuiltInTones) {
  const std::vector<std::int16_t> exclamation = systemSoundSamples("SystemExclamation");
  const std::vector<std::int16_t> standard = systemSoundSamples("SystemDefault");
  EXPECT_NE(exclamation, standard);
  EXPECT_EQ(systemSoundSamples("NoSuchSound"), standard);
  for (const auto* sound : {&exclamation, &standard}) {
    EXPECT_GT(sound->size(), 44100u / 20);
    EXPECT_LT(sound->size(), 44100u / 2);
    EXPECT_GT(*std::max_element(sound->begin(), sound->end()), 8000);
  }
  EXPECT_TRUE(playSystemSound("SystemExclamation"));
  stopSound();
  EXPECT_FALSE(soundIsPlaying());
}

TEST_F(SoundTest, BlockPlaybackAsksForEachNextBlock) {
  BlockPlayback playback;
  ASSERT_TRUE(playback.open(48000, 1, 1920)) << soundError();
  const std::vector<std::int16_t> block(1920, 1234);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(playback.notification().wait(3000)) << "no notification " << i;
    playback.writeBlock(block.data(), block.size());
  }
  ASSERT_TRUE(playback.notification().wait(3000));
  playback.close();
  EXPECT_TRUE(containsRun(output(), std::vector<std::int16_t>(1920, 1234)));
}

TEST_F(SoundTest, CaptureDeliversWholeBlocks) {
  SoundCapture capture;
  ASSERT_TRUE(capture.open(48000, 1, 1920)) << soundError();
  ASSERT_TRUE(capture.notification().wait(3000));
  // Closed before taking: a block may arrive between a take and the close, but none after the close.
  capture.close();
  std::vector<std::int16_t> samples;
  const int blocks = capture.takeBlocks(samples);
  ASSERT_GE(blocks, 1);
  ASSERT_EQ(samples.size(), static_cast<size_t>(blocks) * 1920);
  // On a busy machine the oldest blocks may have been dropped: the blocks taken still run on without a gap.
  const size_t first = static_cast<size_t>(samples[0]);
  for (size_t i = 0; i < samples.size(); ++i)
    ASSERT_EQ(samples[i], static_cast<std::int16_t>((first + i) % 1000)) << i;
  EXPECT_EQ(capture.takeBlocks(samples), 0);
}

TEST(SoundAbsent, AMissingDriverIsReportedAndNothingPlays) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(startSound());
  EXPECT_FALSE(soundError().empty());
  EXPECT_FALSE(playSystemSound("SystemDefault"));
  BlockPlayback playback;
  EXPECT_FALSE(playback.open(48000, 2, 1920));
  SoundCapture capture;
  EXPECT_FALSE(capture.open(48000, 1, 1920));
  shutDownSound();
}

TEST(SoundNotification, IsAnAutoResetEvent) {
  SoundNotification notification;
  EXPECT_FALSE(notification.take());
  notification.signal();
  notification.signal();
  EXPECT_TRUE(notification.take());
  EXPECT_FALSE(notification.take()) << "two signals before a take count once";
  EXPECT_FALSE(notification.wait(10));
  std::thread([&] { notification.signal(); }).join();
  EXPECT_TRUE(notification.wait(1000));
}
