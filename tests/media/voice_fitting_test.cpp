#include "media/voice_fitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/debug_log.h"
#include "core/program_state.h"
#include "media/sound_nodes.h"
#include "tests/media/sound_fixture.h"

namespace {

// A composition whose only track holds `voices` voices (a note curve and a harmonic of four
// points each) and a target Sample of a 330 Hz sine.
class VoiceFitting : public ::testing::Test {
 protected:
  void SetUp() override {
    previousName = currentFileName;
    currentFileName = "song.qltx";
    composition->duration.value = 0;
    composition->track.value.append(Ptr<Node>(track.get()));
  }
  void TearDown() override { currentFileName = previousName; }

  void addVoices(int voices) {
    for (int v = 0; v < voices; ++v)
      track->sound.value.append(Ptr<Node>(toneOscillator(0.01f, float(v * 5), 0.2f).get()));
    Ptr<Sample> sample = new Sample;
    for (int i = 0; i < 2000; ++i)
      sample->samples.push_back(std::int16_t(10000 * std::sin(2 * std::numbers::pi * 330 * i / 44100)));
    Ptr<Oscillator> target = new Oscillator;
    target->filter.value.append(Ptr<Node>(sample.get()));
    track->sound.value.append(Ptr<Node>(target.get()));
  }

  Oscillator& voice(int v) { return static_cast<Oscillator&>(*track->sound.value.data[v]); }
  Harmonic& harmonicOf(int v) { return static_cast<Harmonic&>(*voice(v).filter.value.data[0]); }

  // The lines logged since `first`.
  static std::vector<std::string> linesSince(int first) {
    std::vector<std::string> lines;
    for (int i = first; i < debugLogLines().count; ++i) lines.push_back(debugLogLines().data[i].text());
    return lines;
  }

  static bool startsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }
  static double numberAtEnd(const std::string& line) { return std::stod(line.substr(line.rfind(' ') + 1)); }

  Ptr<Composition> composition = new Composition;
  Ptr<Track> track = new Track;
  String previousName;
};

}  // namespace

// Each step adds 12.5 ms: every voice's curves gain a point, the search logs its passes in order,
// the error only falls, and no harmonic amplitude goes below 0.
TEST_F(VoiceFitting, AStepExtendsTheCurvesAndOnlyLowersTheError) {
  addVoices(2);
  for (int step = 1; step <= 1; ++step) {
    const int first = debugLogLines().count;
    M_<Vec2<float>> notes[2] = {voice(0).note.value, voice(1).note.value};
    fitWaveError(*composition, 11u * step);
    EXPECT_FLOAT_EQ(composition->duration.value, 0.0125f * step);
    for (int v = 0; v < 2; ++v) {
      const M_<Vec2<float>>& note = voice(v).note.value;
      ASSERT_EQ(note.count, notes[v].count + 1);
      EXPECT_FLOAT_EQ(note.data[note.count - 1].x, notes[v].data[notes[v].count - 1].x + 0.0125f);
      EXPECT_EQ(voice(v).fKnot.value.count, note.count + 3);
      EXPECT_EQ(harmonicOf(v).point.value.count, 4 + step);
      EXPECT_EQ(harmonicOf(v).knot.value.count, 4 + step + 3);
      for (const Vec2<float>& point : harmonicOf(v).point.value) EXPECT_GE(point.y, 0);
    }
    const std::vector<std::string> lines = linesSince(first);
    ASSERT_FALSE(lines.empty());
    ASSERT_TRUE(startsWith(lines.back(), "remError = "));
    double best = -1;
    int improvements = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (startsWith(line, "begin wave error = ")) {
        if (best >= 0) {
          EXPECT_LE(numberAtEnd(line), best + 1e-3);
        }
        best = numberAtEnd(line);
        ASSERT_LT(i + 2, lines.size());
        EXPECT_EQ(lines[i + 1], "0") << "a: the only voice that is not the last";
        EXPECT_EQ(lines[i + 2], "1") << "q: the last voice";
        i += 2;
      } else {
        ASSERT_TRUE(startsWith(line, "pitch wave error = ") || startsWith(line, "wave error = ")) << line;
        EXPECT_LT(numberAtEnd(line), best + 1e-3) << line;
        best = numberAtEnd(line);
        ++improvements;
      }
    }
    EXPECT_GT(improvements, 0);
    EXPECT_LE(numberAtEnd(lines.back()), best + 1e-3);
  }
}

// With a single voice there is no pair to search: only the extension and the closing line.
TEST_F(VoiceFitting, OneVoiceIsOnlyExtended) {
  addVoices(1);
  const int first = debugLogLines().count;
  fitWaveError(*composition, 3);
  const std::vector<std::string> lines = linesSince(first);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(startsWith(lines[0], "remError = "));
  EXPECT_EQ(voice(0).note.value.count, 5);
}

// A composition of another shape grows and extends its voices, then stops without a search.
TEST_F(VoiceFitting, OtherShapesStopQuietly) {
  addVoices(2);
  track->sound.value.resize(2);  // no target
  const int first = debugLogLines().count;
  fitWaveError(*composition, 3);
  EXPECT_TRUE(linesSince(first).empty());
  EXPECT_EQ(voice(0).note.value.count, 5);
  composition->track.value.append(Ptr<Node>(new Track));
  fitWaveError(*composition, 3);
  EXPECT_EQ(voice(0).note.value.count, 5) << "two tracks: not even extended";
  EXPECT_FLOAT_EQ(composition->duration.value, 0.025f);
}
