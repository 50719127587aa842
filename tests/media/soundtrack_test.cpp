/*
 * Mixes the audio clips of a scene's animations into one stereo soundtrack and checks single
 * samples of it, then the files made from it. The fixture fills the global animation list afresh
 * for each test; the tests add clips, mix, and read the left channel at chosen frames. The last
 * ones cut the mix into one raw file per video frame and write the movie's sound and pictures
 * beside the scene. Times become frames at 48000 a second, 1920 for each video frame.
 */
#include "media/soundtrack.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "anim/anim.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "media/media_files.h"
#include "media/wav_files.h"
#include "tests/media/sound_fixture.h"
#include "tests/media/video_fixture.h"
#include "tests/peer_programs.h"

namespace {

constexpr long long kSecond = kSoundtrackRate;

// A stereo clip whose frame f holds value(f) on both channels.
template <class Value>
void writeClip(const std::string& path, long long frames, Value value) {
  std::vector<std::int16_t> samples;
  // The cast needs values that fit 16 bits, which is why the ramps in the tests wrap at 30000.
  for (long long f = 0; f < frames; ++f) samples.insert(samples.end(), 2, std::int16_t(value(f)));
  ASSERT_TRUE(writeWav(2, kSoundtrackRate, int(frames), samples.data(), path.c_str()));
}

// Two animations with video in the scene's list, of 1 s and 2 s, between an animation without one.
class SoundtrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // currentFileName and animList are globals that outlive the test, so the name is kept for
    // TearDown and the list is emptied at both ends.
    previousFileName = currentFileName;
    animList.resize(0);
    for (int i = 0; i < 2; ++i) {
      videos[i] = new Video;
      anims[i] = new Anim;
      anims[i]->video.value = videos[i].get();
      anims[i]->period.value = i + 1;
    }
    animList.append(anims[0].get());
    animList.append(silent.get());
    animList.append(anims[1].get());
    // Three seconds cover the whole soundtrack, and a constant 1000 lets a gain or a sum be read
    // straight from a sample.
    writeClip("ones.wav", 3 * kSecond, [](long long) { return 1000; });
  }
  void TearDown() override {
    animList.resize(0);
    currentFileName = previousFileName;
  }

  Audio& addAudio(int anim, const char* file, float delay = 0, bool videoSync = true) {
    Ptr<Audio> audio = new Audio;
    audio->file.value = file;
    audio->delay.value = delay;
    audio->videoSync.value = videoSync;
    // The list keeps the node alive once the local pointer is gone, so the returned reference is
    // good only until a test empties soundTrack.
    anims[anim]->soundTrack.value.append(audio.get());
    return *audio;
  }
  Soundtrack mixed() {
    Soundtrack mix;
    // EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_TRUE(mixSoundtrack(mix));
    return mix;
  }
  static int left(const Soundtrack& mix, long long frame) { return mix.samples[std::size_t(frame * 2)]; }

  // Built before SetUp runs, so clips written under bare names land in the temporary folder.
  InTempFolder in;
  Ptr<Video> videos[2];
  Ptr<Anim> anims[2];
  Ptr<Anim> silent = new Anim;
  String previousFileName;
};

}  // namespace

// The animations follow each other; a clip starts at its animation's start plus its delay, a
// negative delay leaving out the clip's beginning.
TEST_F(SoundtrackTest, ClipsStartAtTheirAnimationPlusDelay) {
  EXPECT_EQ(soundtrackFrameCount(), 3 * kSecond);
  writeClip("short.wav", kSecond / 2, [](long long f) { return f % 30000; });
  addAudio(1, "short.wav");
  // The delay drops 12000 of the clip's 24000 frames: frame 0 holds 12000, frame 11999 holds
  // 23999, and the rest of the first animation is silent.
  addAudio(0, "short.wav", -0.25f);
  const Soundtrack mix = mixed();
  ASSERT_EQ(mix.frames, 3 * kSecond);
  EXPECT_EQ(left(mix, 0), kSecond / 4) << "a quarter second of the clip is left out";
  EXPECT_EQ(left(mix, kSecond / 4 - 1), kSecond / 2 - 1);
  EXPECT_EQ(left(mix, kSecond / 4), 0);
  EXPECT_EQ(left(mix, kSecond - 1), 0);
  EXPECT_EQ(left(mix, kSecond), 0) << "the second animation's clip starts at frame 48000";
  EXPECT_EQ(left(mix, kSecond + 7), 7);
}

// With videoSync a clip longer than its animation is cut to it, read from the video's first file's
// frame on; without, it runs on into the next animation but not past the soundtrack.
TEST_F(SoundtrackTest, VideoSyncCutsAndSkipsLongClips) {
  addAudio(0, "ones.wav");
  Soundtrack mix = mixed();
  EXPECT_EQ(left(mix, kSecond - 1), 1000);
  EXPECT_EQ(left(mix, kSecond), 0);

  anims[0]->soundTrack.value.resize(0);
  addAudio(0, "ones.wav", 0, false);
  // This clip starts at 1 + 1.5 = 2.5 s, so at 2 s only the first clip sounds, and at the last
  // frame both do, 1000 + 1000.
  addAudio(1, "ones.wav", 1.5f, false);
  mix = mixed();
  EXPECT_EQ(left(mix, 2 * kSecond), 1000 + 0) << "the first clip runs on into the second animation";
  EXPECT_EQ(left(mix, 3 * kSecond - 1), 2000);

  anims[0]->soundTrack.value.resize(0);
  anims[1]->soundTrack.value.resize(0);
  writeClip("ramp.wav", 2 * kSecond, [](long long f) { return f % 30000; });
  addAudio(0, "ramp.wav");
  videos[0]->frameRef.value = M_<int>{5, 6};
  mix = mixed();
  EXPECT_EQ(left(mix, 0), 5 * 1920) << "from file 5's frame at 25 steps a second";
}

TEST_F(SoundtrackTest, EnvelopesOfNoneOneAndMorePoints) {
  struct Case {
    // The first coordinate is in seconds, not a share of the two-second animation, and the second
    // is a gain. With 1 at 0.5 s and 0.5 at 1 s, the gain at 0.75 s is 0.75, and 1000 becomes 750.
    M_<Vec2<float>> points;
    long long frame;
    int expected;
  } cases[] = {
      {{}, kSecond / 2, 1000},
      {{{0, 0.5f}}, kSecond / 2, 500},
      {{{0, 1}, {1, 0}}, 0, 1000},
      {{{0, 1}, {1, 0}}, kSecond / 2, 500},
      {{{0, 1}, {1, 0}}, kSecond + 10, 0},
      {{{0, 0}, {0.5f, 1}, {1, 0.5f}}, kSecond / 4, 500},
      {{{0, 0}, {0.5f, 1}, {1, 0.5f}}, 3 * kSecond / 4, 750},
  };
  for (const Case& c : cases) {
    anims[1]->soundTrack.value.resize(0);
    addAudio(1, "ones.wav").lPoint.value = c.points;
    const Soundtrack mix = mixed();
    EXPECT_NEAR(left(mix, kSecond + c.frame), c.expected, 1) << c.points.count << " points, frame " << c.frame;
  }
}

TEST_F(SoundtrackTest, SumsSaturateAndUnreadableClipsAddNothing) {
  writeClip("loud.wav", kSecond, [](long long f) { return f % 2 ? -30000 : 30000; });
  addAudio(0, "loud.wav");
  addAudio(0, "loud.wav");
  addAudio(0, "missing.wav");
  const Soundtrack mix = mixed();
  // 60000 and -60000 are held at the 16-bit limits instead of wrapping round, and the missing file
  // does not make the mix fail.
  EXPECT_EQ(left(mix, 0), 32767);
  EXPECT_EQ(left(mix, 1), -32768);
}

// One file a video frame (1920 stereo frames), named by the sequence prefix and five digits, each
// taking the mix on from where the one before stopped; the last stops at the mix's end.
TEST_F(SoundtrackTest, PcmFilesHoldOneVideoFrameOfSoundEach) {
  anims[0]->period.value = 0.1;  // 2.5 video frames: 3 files; the mix holds 4800 + 1920 frames
  anims[1]->period.value = 0.04;
  videos[0]->file.value = String((in.folder / "a0001.png").c_str());
  videos[1]->file.value = String((in.folder / "b_1.png").c_str());
  addAudio(0, "ones.wav");
  const Soundtrack mix = mixed();
  ASSERT_TRUE(writeFramePcmFiles(mix));
  // A full file is 1920 frames * 2 channels * 2 bytes = 7680 bytes. The three a files take 5760 of
  // the 6720 mixed frames, which leaves 960 frames, or 3840 bytes, for b.
  const std::pair<const char*, std::uintmax_t> files[] = {
      {"a00000.pcm", 7680}, {"a00001.pcm", 7680}, {"a00002.pcm", 7680}, {"b_00000.pcm", 3840}};
  for (const auto& [name, bytes] : files) EXPECT_EQ(std::filesystem::file_size(in.folder / name), bytes) << name;
  EXPECT_EQ(in.folder.read("a00000.pcm").substr(0, 4), std::string("\xE8\x03\xE8\x03", 4));

  videos[1]->file.value = String((in.folder / "no/such/folder/c1.png").c_str());
  EXPECT_FALSE(writeFramePcmFiles(mix));
  videos[0]->file.value = "";
  videos[1]->file.value = String((in.folder / "c1.png").c_str());
  ASSERT_TRUE(writeFramePcmFiles(mix));
  // The size is 3840 again, so the first video's three frames of sound are passed over although no
  // file is written for them.
  EXPECT_EQ(std::filesystem::file_size(in.folder / "c00000.pcm"), 3840u) << "after the first video's frames";
  EXPECT_FALSE(std::filesystem::exists(in.folder / "00000.pcm"));
}

TEST_F(SoundtrackTest, TheMovieGetsASoundtrackAndItsFramesBesideTheScene) {
  currentFileName = String((in.folder / "scene.wrl").c_str());
  anims[0]->period.value = 0.08;
  anims[1]->period.value = 0.04;
  writeGreySequence(in.folder / "v", 0, 2, 4, 4, 2);
  for (Ptr<Video>& video : videos) {
    video->file.value = String((in.folder / "v00.png").c_str());
    // Frame 0 shows file 1, grey 10, and frame 1 shows file 0, black. The first animation lasts
    // two video frames and the second one, so frame02 is file 1 again.
    video->frameRef.value = M_<int>{1, 0};
  }
  addAudio(0, "ones.wav");
  ASSERT_TRUE(writeSoundtrack());
  const std::string wav = in.folder / "output/soundtrack.wav";
  // A header of 44 bytes, then 0.12 s * 48000 = 5760 frames of 4 bytes.
  EXPECT_EQ(std::filesystem::file_size(wav), 44u + 5760u * 4);
  EXPECT_EQ(firstPixelOf(in.folder / "output/frame00.png"), (Rgb{10, 10, 10}));
  EXPECT_EQ(firstPixelOf(in.folder / "output/frame01.png"), (Rgb{0, 0, 0}));
  EXPECT_EQ(firstPixelOf(in.folder / "output/frame02.png"), (Rgb{10, 10, 10})) << "numbered on";
  REQUIRE_PEER("soxi");
  EXPECT_EQ(std::system(("soxi -r '" + wav + "' | grep -qx 48000").c_str()), 0);
  EXPECT_EQ(std::system(("soxi -c '" + wav + "' | grep -qx 2").c_str()), 0);
  EXPECT_EQ(std::system(("soxi -s '" + wav + "' | grep -qx 5760").c_str()), 0);
}
