#include "media/wave_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/random15.h"
#include "media/sound_nodes.h"
#include "media/wav_files.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "tests/media/sound_fixture.h"
#include "tests/media/wave_fixture.h"
#include "tests/peer_programs.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Sines of harmonics k (amplitude a, phase p) over n samples.
struct Partial {
  int k;
  double amplitude;
  double phase;
};

std::vector<double> sines(int n, const std::vector<Partial>& partials) {
  std::vector<double> samples(static_cast<std::size_t>(n), 0.0);
  for (int j = 0; j < n; ++j)
    for (const Partial& p : partials)
      samples[std::size_t(j)] += p.amplitude * std::sin(kTwoPi * p.k * j / n + p.phase);
  return samples;
}

}  // namespace

// The amplitude of every harmonic of a sum of sines is its own amplitude, whatever its phase, in
// windows of odd and even length; harmonics above half the window are not measured.
TEST(HarmonicAmplitudes, MatchTheAmplitudesOfSyntheticSines) {
  struct Case {
    int n;
    std::vector<Partial> partials;
  } cases[] = {
      {100, {{1, 1.0, 0}}},
      {101, {{1, 0.5, 0.3}}},
      {64, {{1, 0.25, 0}, {3, 0.5, 1.0}, {7, 0.125, 2.0}}},
      {201, {{2, 0.75, 0.1}, {5, 0.2, -0.7}, {100, 0.05, 0.4}}},
  };
  for (const Case& c : cases) {
    const std::vector<double> samples = sines(c.n, c.partials);
    std::vector<double> row(static_cast<std::size_t>(c.n), -1.0);
    harmonicAmplitudes(c.n, c.n, samples.data(), row.data());
    for (int k = 1; k <= c.n / 2; ++k) {
      double expected = 0;
      for (const Partial& p : c.partials)
        if (p.k == k) expected = p.amplitude;
      EXPECT_NEAR(row[std::size_t(k - 1)], expected, 1e-9) << "n " << c.n << " harmonic " << k;
    }
    EXPECT_EQ(row[std::size_t(c.n / 2)], -1.0) << "harmonics above n / 2 are left alone";
  }
  // The count asked for limits the harmonics too.
  const std::vector<double> samples = sines(100, {{1, 1, 0}, {3, 1, 0}});
  std::vector<double> row(4, 0.0);
  harmonicAmplitudes(2, 100, samples.data(), row.data());
  EXPECT_NEAR(row[0], 1, 1e-9);
  EXPECT_EQ(row[2], 0);
}

TEST(HarmonicAmplitudes, TheHannWindowFollowsItsRaisedCosine) {
  std::vector<float> values(8, 2.0f);
  applyHannWindow(values);
  const float expected[] = {0, 0.2928932f, 1, 1.7071068f, 2, 1.7071068f, 1, 0.2928932f};
  for (int j = 0; j < 8; ++j) EXPECT_NEAR(values[std::size_t(j)], expected[j], 1e-6) << j;
}

// A sine of period 100 samples at 48000 Hz marked at every period.
class WaveConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSink = setMessageSink(&messages);
    writeSineWav("sine.wav", 48000, 100, 20, 0.5);
    wave->file.value = "sine.wav";
    wave->update();
    for (int mark = 0; mark < 2000; mark += 100) wave->cycle.value.append(mark);
    wave->osc.value = oscillator.get();
    wave->partials.value = 16;
    wave->sawTooth.value = false;
  }
  void TearDown() override { setMessageSink(previousSink); }

  InTempFolder inFolder;
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
  Ptr<WaveToPoly> wave = new WaveToPoly;
  Ptr<Oscillator> oscillator = new Oscillator;
};

// One cycle a window: the note curve holds the pitch of the period at every mark, and the test
// file plays the sine again.
TEST_F(WaveConversion, CyclesGiveThePitchOfTheirLengthAndResynthesiseTheSound) {
  wave->convert.set(true);
  EXPECT_TRUE(messages.requests().empty());
  ASSERT_EQ(oscillator->note.value.count, 19);
  for (int i = 0; i < 19; ++i) {
    EXPECT_FLOAT_EQ(oscillator->note.value.data[i].x, float(i * 100) / 48000);
    EXPECT_NEAR(oscillator->note.value.data[i].y, 12 * std::log2(480.0 / 220), 1e-5);
  }
  EXPECT_EQ(oscillator->fWeight.value.count, 19);
  EXPECT_EQ(oscillator->fKnot.value.count, 19 + 3);
  EXPECT_EQ(wave->windowLengths, std::vector<int>(19, 100));

  std::vector<std::int16_t> again;
  WavHeader header;
  ASSERT_EQ(readWav("test-fourier.wav", again, header, 2), 2000);
  EXPECT_EQ(header.sampleRate, 48000u);
  EXPECT_EQ(header.channels, 1);
  for (int j = 0; j < 1900; ++j)
    ASSERT_NEAR(again[std::size_t(j)], 0.5 * std::sin(kTwoPi * j / 100) * 32767, 3) << j;
  for (int j = 1900; j < 2000; ++j) ASSERT_EQ(again[std::size_t(j)], 0) << "no window covers the last cycle";
  if (peerAvailable("soxi")) {
    ASSERT_EQ(std::system("soxi -s test-fourier.wav > length.txt 2>&1"), 0);
    EXPECT_EQ(readText("length.txt"), "2000\n");
  }
}

// Two-cycle windows: only harmonics at or below the pitch limit can give the pitch, so the limit
// decides between the window's fundamental (240 Hz) and the sine itself (480 Hz).
TEST_F(WaveConversion, OverlappedWindowsTakeTheStrongestHarmonicBelowTheLimit) {
  wave->overlap.value = true;
  struct Case {
    float limit;
    double frequency;
    int points;
  } cases[] = {{440, 240, 18}, {500, 480, 18}, {200, 0, 0}};
  for (const Case& c : cases) {
    wave->pitchLimit.value = c.limit;
    wave->convert.set(true);
    ASSERT_EQ(oscillator->note.value.count, c.points)
        << c.limit << ": a window with no harmonic adds no point";
    for (const Vec2<float>& point : oscillator->note.value)
      EXPECT_NEAR(point.y, 12 * std::log2(c.frequency / 220), 1e-5) << c.limit;
  }
  EXPECT_EQ(wave->windowLengths, std::vector<int>(18, 200));
  std::vector<std::int16_t> again;
  WavHeader header;
  ASSERT_EQ(readWav("test-fourier.wav", again, header, 2), 2000);
  // The window's harmonics 1, 2 and 3 measure 1/4, 1/2 and 1/4 of the sine through the Hann
  // window; whatever their random phases, their power over whole windows is the sum of theirs.
  double power = 0;
  for (int j = 200; j < 1800; ++j) power += double(again[std::size_t(j)]) * again[std::size_t(j)];
  const double a = 0.5 * 32767;
  EXPECT_NEAR(std::sqrt(power / 1600), a * std::sqrt((0.0625 + 0.25 + 0.0625) / 2), 0.01 * a);
  for (int j = 1800; j < 2000; ++j) ASSERT_EQ(again[std::size_t(j)], 0) << j;
}

// The mesh: one row of vertices per harmonic, one vertex per window, two triangles per cell whose
// white colour entries follow those the effect held before.
TEST_F(WaveConversion, TheSpectrumBecomesTheMeshOfThePart) {
  ModelWithPart model(6);
  wave->part.value = model.part.get();
  wave->partials.value = 10;
  const int windows = 19, rows = 10;
  for (bool sawTooth : {false, true}) {
    wave->sawTooth.value = sawTooth;
    wave->convert.set(true);
    runUpdateStep();  // the frame's update step runs the build cycle
    Art& part = *model.part;
    ASSERT_EQ(part.coord.value.count, rows * windows);
    ASSERT_EQ(part.triangles.count, 2 * (rows - 1) * (windows - 1));
    const Vec3<float> first = part.coord.value.data[0];
    EXPECT_FLOAT_EQ(first.x, 0);
    EXPECT_NEAR(first.y, sawTooth ? 0.5 * 8 * 0.1 : 0.5 * 8, 1e-4) << "harmonic 1 of amplitude 0.5";
    EXPECT_FLOAT_EQ(first.z, -2 * 480 * 0.0001f);
    const Vec3<float> second = part.coord.value.data[1];
    EXPECT_FLOAT_EQ(second.x, 100.f / 48000);
    const Vec3<float> lastRow = part.coord.value.data[9 * windows];
    EXPECT_NEAR(lastRow.y, 0, 1e-4);
    EXPECT_FLOAT_EQ(lastRow.z, -2 * 10 * 480 * 0.0001f);
  }
  const S_Triangle& t = model.part->triangles.data[0];
  EXPECT_EQ(t.corners[0].vertex, 1);
  EXPECT_EQ(t.corners[1].vertex, windows);
  EXPECT_EQ(t.corners[2].vertex, 0);
  const S_Triangle& u = model.part->triangles.data[1];
  EXPECT_EQ(u.corners[1].vertex, windows + 1);
  // The new entries follow the six colours in use; the build cycle dropped those of the first
  // conversion, which no triangle uses any more.
  const int firstEntry = 6;
  for (const S_Corner& c : t.corners) {
    EXPECT_EQ(c.owner, model.part.get());
    EXPECT_EQ(c.effectIndex, c.vertex + firstEntry);
  }
  ASSERT_GE(model.colours->color.value.count, firstEntry + rows * windows);
  for (int i = firstEntry; i < firstEntry + rows * windows; ++i)
    EXPECT_EQ(model.colours->color.value.data[i], (Color3f{1, 1, 1})) << i;
}

// Without an oscillator nothing happens; without samples, or with marks past them, the conversion
// is refused with a message naming the node, and nothing is written.
TEST_F(WaveConversion, ConversionsThatCannotRunChangeNothing) {
  oscillator->note.value = flatCurve(1, 3);
  wave->osc.value = nullptr;
  wave->convert.set(true);
  EXPECT_TRUE(messages.requests().empty());

  wave->osc.value = oscillator.get();
  wave->name = "voice";
  wave->cycle.value.append(2500);
  wave->convert.set(true);
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text,
            "voice was not converted: its cycle marks lie beyond its 2000 samples");

  wave->file.value = "missing.wav";
  wave->update();
  EXPECT_EQ(wave->sampleCount, 0);
  wave->convert.set(true);
  ASSERT_EQ(messages.requests().size(), 2u);
  EXPECT_EQ(messages.requests()[1].text, "voice was not converted: no samples of its wave file are loaded");
  EXPECT_EQ(oscillator->note.value, flatCurve(1, 3));
  EXPECT_FALSE(std::filesystem::exists("test-fourier.wav"));
}

// The first band count of the Stem of a NurbsPatch that the oscillator plays sets the harmonics.
TEST_F(WaveConversion, AStemOfThePlayedPatchSetsTheHarmonicCount) {
  EXPECT_EQ(analysedHarmonicCount(*wave, *oscillator), 16);
  Ptr<NurbsPatch> patch = new NurbsPatch;
  Ptr<Stem> stem = new Stem;
  stem->bands.value = M_<int>{6, 2};
  patch->stem.value.append(Ptr<Node>(stem.get()));
  oscillator->filter.value.append(Ptr<Node>(patch.get()));
  EXPECT_EQ(analysedHarmonicCount(*wave, *oscillator), 7);
  stem->bands.value.resize(0);
  EXPECT_EQ(analysedHarmonicCount(*wave, *oscillator), 16);
  wave->partials.value = -3;
  EXPECT_EQ(analysedHarmonicCount(*wave, *oscillator), 0);
}
