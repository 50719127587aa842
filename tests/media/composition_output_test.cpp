/*
 * Checks that a composition is rendered to 16-bit samples and written as a wav file next to its
 * scene file. The fixture builds a two-second composition with one tone track and points
 * currentFileName into a temporary folder. Setting output starts the rendering and writing, after
 * which the tests look at the file, the composition's buffers, the recorded messages or the debug
 * log. The message sink and currentFileName are shared by the whole program, so SetUp saves both
 * and TearDown puts them back.
 */
#include "media/composition_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/debug_log.h"
#include "core/program_state.h"
#include "media/sound_nodes.h"
#include "media/wav_files.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "tests/media/sound_fixture.h"

namespace {

// Both kinds of slash end the folder part, so the dot in a.b/c is not taken for an extension and
// .wav is appended. A dot that starts the name is kept, giving .x.wav, while a dot at the end
// counts as an empty extension: ab. becomes ab.wav.
TEST(SetWavExtension, ReplacesTheExtensionOfTheFileNameOnly) {
  struct Case {
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"song.qltx", "song.wav"},       {"/music/song.old.qltx", "/music/song.old.wav"},
      {"a.b\\c", "a.b\\c.wav"},        {"a.b/c", "a.b/c.wav"},
      {".x", ".x.wav"},                {"ab.", "ab.wav"},
      {"untitled", "untitled.wav"},
  };
  for (const Case& c : cases) {
    String name(c.name);
    EXPECT_TRUE(setWavExtension(name)) << c.name;
    EXPECT_STREQ(name.text(), c.expected);
  }
  // Names of fewer than two characters are refused, and the text must come back unchanged.
  for (const char* tooShort : {"", "x"}) {
    String name(tooShort);
    EXPECT_FALSE(setWavExtension(name));
    EXPECT_STREQ(name.text(), tooShort);
  }
}

class CompositionOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSink = setMessageSink(&messages);
    previousName = currentFileName;
    currentFileName = String((inFolder.folder / "song.qltx").c_str());
    composition->duration.value = 2;
    Ptr<Track> track = new Track;
    track->sound.value.append(Ptr<Node>(toneOscillator(1, 0, 0.5f).get()));
    composition->track.value.append(Ptr<Node>(track.get()));
  }
  void TearDown() override {
    setMessageSink(previousSink);
    currentFileName = previousName;
  }

  // Reads back song.wav, the name derived from song.qltx. Tests assert the size before they index
  // the result.
  std::vector<std::int16_t> writtenSamples() {
    std::vector<std::int16_t> samples;
    WavHeader header;
    readWav(String((inFolder.folder / "song.wav").c_str()), samples, header, 2);
    return samples;
  }

  InTempFolder inFolder;
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
  String previousName;
  Ptr<Composition> composition = new Composition;
};

TEST_F(CompositionOutput, ThePressedButtonWritesTheRenderedWavBesideTheSceneFile) {
  composition->output.set(true);
  EXPECT_TRUE(messages.requests().empty());
  const std::vector<std::int16_t> samples = writtenSamples();
  // Two seconds at 44100 samples a second make 88200.
  ASSERT_EQ(samples.size(), 88200u);
  std::int16_t peak = 0;
  for (std::int16_t s : samples) peak = std::max<std::int16_t>(peak, std::int16_t(std::abs(s)));
  // The tone's amplitude of 0.5 gives half of the 16-bit full scale: 0.5 * 32767 is about 16383.
  EXPECT_NEAR(peak, 16383, 200);
  EXPECT_FALSE(composition->output.value);  // a push button
}

TEST_F(CompositionOutput, BuffersAreReplacedOnlyWhenTheDurationChangesTheirCount) {
  composition->duration.value = 10;
  composition->output.set(true);
  // A second press at the same duration must keep the 441000-sample buffer where it is, which the
  // unchanged address shows.
  const float* first = composition->samples.data();
  composition->output.set(true);
  EXPECT_EQ(composition->samples.data(), first);
  composition->duration.value = 2;
  composition->output.set(true);
  EXPECT_EQ(composition->sampleCount, 88200);
  EXPECT_EQ(composition->samples.size(), 88200u);
  EXPECT_EQ(composition->pcmSamples.size(), 88200u);
}

TEST_F(CompositionOutput, TheTracksStartAtTheDelayOnlyWhileAddDelayIsOn) {
  // Half a second is 22050 samples, so that stretch must be exactly silent and the tone must be
  // heard in the next one.
  composition->delay.value = 0.5f;
  renderComposition(*composition);
  EXPECT_EQ(peakOf(composition->samples, 0, 22050), 0.0f);
  EXPECT_GT(peakOf(composition->samples, 22050, 44100), 0.4f);
  // The delay value stays 0.5 and is ignored while the switch is off.
  composition->addDelay.value = false;
  renderComposition(*composition);
  EXPECT_GT(peakOf(composition->samples, 0, 22050), 0.4f);
}

TEST_F(CompositionOutput, FailuresAreToldAndNothingClaimsSuccess) {
  struct Case {
    const char* fileName;
    float duration;
    const char* messageStart;
  };
  const Case cases[] = {
      {"x", 2, "Can not create output file name!"},
      {"no-such-folder/song.qltx", 2, "Could not write the file "},
      {"song.qltx", -1, "The duration must be"},
      {"song.qltx", 1e9f, "The duration must be"},
  };
  // A press that fails must give exactly one message and leave no song.wav. The duration of 1e9
  // seconds would need 4.41e13 samples, far beyond a 32-bit count.
  for (const Case& c : cases) {
    currentFileName = String((inFolder.folder / c.fileName).c_str());
    // The whole name must be one character to be refused; with the folder in front it would be
    // long enough to take an extension.
    if (std::string(c.fileName) == "x") currentFileName = "x";
    composition->duration.value = c.duration;
    const std::size_t before = messages.requests().size();
    composition->output.set(true);
    ASSERT_EQ(messages.requests().size(), before + 1) << c.fileName;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(messages.requests().back().text.rfind(c.messageStart, 0), 0u) << messages.requests().back().text;
    EXPECT_FALSE(std::filesystem::exists(inFolder.folder / "song.wav")) << c.fileName;
  }
}

TEST_F(CompositionOutput, FormantFilesAreSummedUpToTheFirstMissingOne) {
  composition->output.set(true);
  // Removed so that the song.wav read below can come only from mixFormantFiles.
  std::filesystem::remove(inFolder.folder / "song.wav");
  const std::vector<std::int16_t> f0 = {1000, 30000, -5};
  const std::vector<std::int16_t> f1 = {2, 10000, 5, 7, 7};
  // There is no f2.wav, so the summing ends before this file; reading it would add 111 to the
  // first three sums.
  const std::vector<std::int16_t> f3 = {111, 111, 111};
  ASSERT_TRUE(writeWav(1, 44100, 3, f0.data(), "f0.wav"));
  ASSERT_TRUE(writeWav(1, 44100, 5, f1.data(), "f1.wav"));
  ASSERT_TRUE(writeWav(1, 44100, 3, f3.data(), "f3.wav"));
  mixFormantFiles(*composition);
  const std::vector<std::int16_t> samples = writtenSamples();
  // The length is the composition's, not that of the inputs. Past the end of f0, sample 3 is f1's
  // 7 alone, and past both files the output is silent.
  ASSERT_EQ(samples.size(), 88200u);
  EXPECT_EQ(samples[0], 1002);
  EXPECT_EQ(samples[1], 32767);  // saturated, not wrapped
  EXPECT_EQ(samples[2], 0);
  EXPECT_EQ(samples[3], 7);
  EXPECT_EQ(samples[5], 0);

  std::filesystem::remove(inFolder.folder / "song.wav");
  std::filesystem::remove(inFolder.folder / "f0.wav");
  mixFormantFiles(*composition);
  EXPECT_FALSE(std::filesystem::exists(inFolder.folder / "song.wav"));  // no f0: nothing to sum
}

TEST_F(CompositionOutput, TheWrittenFilePlaysThroughTheSoundOutput) {
  composition->output.set(true);
  // SDL's dummy driver needs no sound hardware, so playing can succeed on a machine without any.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const int before = debugLogLines().count;
  playCompositionWav();
  EXPECT_EQ(debugLogLines().count, before);
  EXPECT_TRUE(soundIsPlaying());
  stopSound();
  // SDL reads SDL_AUDIODRIVER when its audio starts, so the sound is shut down before another
  // driver is named.
  shutDownSound();

  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  playCompositionWav();
  ASSERT_EQ(debugLogLines().count, before + 1);
  EXPECT_EQ(std::string(debugLogLines()[unsigned(before)].text()).rfind("could not play ", 0), 0u);
  shutDownSound();
}

}  // namespace
