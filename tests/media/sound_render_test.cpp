/*
 * Renders small sound graphs into float buffers and measures the result: pitch by counting upward
 * crossings, loudness by the peak, timing by where silence lies. Many tests hang an oscillator
 * with a filter node in a track and render through the track; others call a harmonic's render or
 * the track's echo pass directly to isolate one step. The curve walker and the wav loading of a
 * sample are tested on their own. Expected values are worked out for 44100 samples a second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/sound_nodes.h"
#include "media/sound_render.h"
#include "media/wav_files.h"
#include "tests/media/sound_fixture.h"

namespace {

std::vector<float> renderTrack(Track& track, float seconds, float startTime = 0) {
  // The buffer starts at zero, so stretches that no sound reaches can be compared with exactly 0.
  std::vector<float> buffer(std::size_t(seconds * kSoundSampleRate), 0.0f);
  track.render(buffer.data(), 1, startTime, int(buffer.size()));
  return buffer;
}

Ptr<Track> trackOf(Node* sound) {
  Ptr<Track> track = new Track;
  // The track takes its own reference here, so callers may pass the pointer of a temporary Ptr,
  // which lives until the calling expression ends.
  track->sound.value.append(Ptr<Node>(sound));
  return track;
}

TEST(HarmonicRender, PlaysTheFrequencyAndGainItsCurvesGive) {
  struct Case {
    float pitch, gain, multiplier, hertz;
  };
  // Pitch is in semitones above 220 Hz: 12 doubles it to 440, and a multiplier of 3 at pitch 0
  // gives 660. Crossings are counted over 44100 samples, one second, so the count is the frequency
  // itself.
  for (const Case& c : {Case{0, 1, 1, 220}, Case{12, 0.5f, 1, 440}, Case{0, 0.25f, 3, 660}}) {
    Ptr<Oscillator> oscillator = new Oscillator;
    setNote(*oscillator, flatCurve(1, c.pitch));
    oscillator->filter.value.append(Ptr<Node>(flatHarmonic(1, c.gain, c.multiplier).get()));
    const std::vector<float> buffer = renderTrack(*trackOf(oscillator.get()), 1.5f);
    EXPECT_NEAR(upwardCrossings(buffer, 0, 44100), c.hertz, 1) << c.pitch;
    EXPECT_NEAR(peakOf(buffer, 0, 44100), c.gain, 0.01) << c.pitch;
    // The note ends with its curves, about one second in.
    EXPECT_EQ(peakOf(buffer, 46000, buffer.size()), 0.0f);
  }
}

// Every phase is advanced before its sine is taken; the start phase is in turns.
TEST(HarmonicRender, SamplesFollowTheSineOfTheAdvancedPhase) {
  Ptr<Oscillator> oscillator = toneOscillator(1, 0);
  auto* harmonic = static_cast<Harmonic*>(oscillator->filter.value[0].get());
  harmonic->phase.value = M_<float>{0.25f};
  std::vector<float> buffer(44100, 0.0f);
  harmonic->render(1, 0, 1, 0, *oscillator, buffer.data(), int(buffer.size()));
  const float twoPi = 2 * float(M_PI);
  float phase = 0.25f * twoPi;
  for (int n = 0; n < 40000; ++n) {
    phase += 220.0f * (twoPi / 44100);
    if (phase >= twoPi) phase -= twoPi;
    ASSERT_NEAR(buffer[std::size_t(n)], std::sin(double(phase)), 1e-6) << n;
  }
}

TEST(HarmonicRender, ANewHarmonicHasMultiplierZeroAndRendersSilence) {
  Ptr<Oscillator> oscillator = toneOscillator(1, 0);
  Ptr<Harmonic> harmonic = new Harmonic;
  // The gain curve is flat at 1, so the silence comes from the multiplier of 0 and not from the
  // gain.
  harmonic->point.value = flatCurve(1, 1);
  harmonic->knot.value = clampedKnots(4);
  oscillator->filter.value[0] = Ptr<Node>(harmonic.get());
  EXPECT_EQ(peakOf(renderTrack(*trackOf(oscillator.get()), 1), 0, 44100), 0.0f);
}

TEST(HarmonicRender, AShortPhaseListStopsTheRenderWithTheFieldsError) {
  Ptr<Oscillator> oscillator = toneOscillator(1, 0);
  auto* harmonic = static_cast<Harmonic*>(oscillator->filter.value[0].get());
  // Two multipliers and two gain curves ask for two partials, while the phase list is left too
  // short for the second.
  harmonic->multiply.value = M_<float>{1, 2};
  harmonic->point.value.appendArray(flatCurve(1, 1));
  EXPECT_ANY_THROW(renderTrack(*trackOf(oscillator.get()), 1));
}

TEST(VoiceLoop, VoicesAreDetunedEvenlyAroundThePitchAndSummed) {
  Ptr<Track> chorus = trackOf(toneOscillator(1, 0).get());
  chorus->voices.value = 2;
  chorus->detune.value = 10;
  const std::vector<float> both = renderTrack(*chorus, 1);

  // Each voice at half the volume: voice j is offset by -detune / 2 + j * detune / voices cents,
  // so -5 and 0 cents here.
  Ptr<Oscillator> single = toneOscillator(1, 0);
  auto* harmonic = static_cast<Harmonic*>(single->filter.value[0].get());
  // Pitch is in semitones, so -5 cents is -0.05. The render reads the note as it stands, so the
  // low voice has to be rendered before the note is set to 0 for the other.
  setNote(*single, flatCurve(1, -0.05f));
  std::vector<float> low(both.size(), 0.0f), high(both.size(), 0.0f);
  harmonic->render(0.5f, 0, 1, 0, *single, low.data(), int(low.size()));
  setNote(*single, flatCurve(1, 0));
  harmonic->render(0.5f, 0, 1, 0, *single, high.data(), int(high.size()));
  for (std::size_t i = 0; i < both.size(); i += 97) ASSERT_NEAR(both[i], low[i] + high[i], 2e-3) << i;

  chorus->voices.value = 0;
  EXPECT_EQ(peakOf(renderTrack(*chorus, 1), 0, 44100), 0.0f);
}

Ptr<Track> echoTrack(int echos, float decay, float echoDelay) {
  Ptr<Track> track = new Track;
  track->echos.value = echos;
  track->decay.value = decay;
  track->echoDelay.value = echoDelay;
  return track;
}

TEST(TrackEcho, EchoesAreFedBackAsThePassRunsForward) {
  Ptr<Track> held = echoTrack(2, 0.5f, 0.1f);
  Track& track = *held;
  std::vector<float> buffer(20000, 0.0f);
  buffer[0] = 1;
  // A delay of 0.1 s is 4410 samples, and the two echoes have gains 0.5 and 0.25. Since echoes are
  // echoed in turn, sample 13230 gets 0.5 * 0.25 from sample 4410 and 0.5 * 0.5 from sample 8820.
  track.addEchoes(buffer.data(), 0, int(buffer.size()));
  EXPECT_FLOAT_EQ(buffer[4410], 0.5f);
  EXPECT_FLOAT_EQ(buffer[8820], 0.25f + 0.25f);    // first echo's echo joins the second echo
  EXPECT_FLOAT_EQ(buffer[13230], 0.125f + 0.25f);  // and so on, fed back
  EXPECT_FLOAT_EQ(buffer[1], 0.0f);
}

TEST(TrackEcho, ThePassStartsAtTheStartTimesIntegerPartAsAnIndex) {
  Ptr<Track> held = echoTrack(1, 0.5f, 0.1f);
  Track& track = *held;
  std::vector<float> buffer(10000, 0.0f);
  buffer[1] = 1;
  buffer[2] = 1;
  // A start of 2.5 becomes index 2, so the impulse at 1 gets no echo and the one at 2 echoes at 2
  // + 4410.
  track.addEchoes(buffer.data(), 2.5f, int(buffer.size()));
  EXPECT_EQ(buffer[4411], 0.0f);
  EXPECT_EQ(buffer[4412], 0.5f);
}

TEST(TrackEcho, ANegativeDelayOrStartWritesNothingOutsideTheBuffer) {
  Ptr<Track> held = echoTrack(3, 0.5f, -0.1f);
  Track& track = *held;
  // Ones rather than zeros, so that an echo added anywhere inside would change a value. At -4410
  // samples per echo the targets lie before the first sample.
  std::vector<float> buffer(100, 1.0f);
  track.addEchoes(buffer.data(), -5, int(buffer.size()));
  EXPECT_EQ(buffer, std::vector<float>(100, 1.0f));
}

TEST(PhraseRender, NestedPhrasesMultiplyVolumesAndAddDelays) {
  Ptr<Phrase> inner = new Phrase;
  inner->volume.value = 0.5f;
  inner->delay.value = 0.2f;
  inner->sound.value.append(Ptr<Node>(toneOscillator(0.5f, 0).get()));
  Ptr<Phrase> outer = new Phrase;
  outer->volume.value = 0.5f;
  outer->delay.value = 0.1f;
  outer->sound.value.append(Ptr<Node>(inner.get()));
  const std::vector<float> nested = renderTrack(*trackOf(outer.get()), 1);

  Ptr<Oscillator> direct = toneOscillator(0.5f, 0);
  // The nested volumes give 0.5 * 0.5 = 0.25 and the delays 0.1 + 0.2 = 0.3 s, which is sample
  // 13230.
  direct->volume.value = 0.25f;
  direct->delay.value = 0.3f;
  const std::vector<float> plain = renderTrack(*trackOf(direct.get()), 1);
  for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_NEAR(nested[i], plain[i], 1e-6) << i;
  EXPECT_EQ(peakOf(plain, 0, 13230), 0.0f);
  EXPECT_NEAR(peakOf(plain, 13230, 30000), 0.25f, 0.01);
}

TEST(OscillatorRender, ARenderStartingBeforeTheBufferWritesOnlyItsLaterPart) {
  Ptr<Oscillator> early = toneOscillator(1, 0);
  early->delay.value = -0.5f;
  const std::vector<float> buffer = renderTrack(*trackOf(early.get()), 1);
  // Half of the one-second tone falls before time 0, which leaves about 22050 samples; the two
  // ranges checked keep clear of that end.
  EXPECT_NEAR(peakOf(buffer, 0, 20000), 1, 0.01);
  EXPECT_EQ(peakOf(buffer, 24000, buffer.size()), 0.0f);
}

TEST(HarmonicPatchRender, HarmonicsRunAtMultiplesWithAlternatingPhaseAndFallingGain) {
  Ptr<Oscillator> oscillator = new Oscillator;
  setNote(*oscillator, flatCurve(3, 0));
  Ptr<HarmonicPatch> patch = new HarmonicPatch;
  patch->harmonics.value = 2;
  patch->staves.value = 1;
  // Two rows of two points, one row per harmonic, with the gain in the second coordinate. The
  // first row is at 0 and silent, which leaves the second harmonic alone at 2 * 220 = 440 Hz.
  patch->coord.value = M_<Vec3<float>>{{0, 0, 0}, {3, 0, 0}, {0, 0.1f, 0}, {3, 0.1f, 0}};
  oscillator->filter.value.append(Ptr<Node>(patch.get()));
  const std::vector<float> buffer = renderTrack(*trackOf(oscillator.get()), 1);
  EXPECT_NEAR(upwardCrossings(buffer, 0, 44100), 440, 1);
  EXPECT_NEAR(peakOf(buffer, 0, 44100), 0.5f, 0.01);  // 0.1 times 10 / 2
  EXPECT_LT(buffer[0], 0.0f);                          // starts half a turn on
}

TEST(HarmonicPatchRender, ACoordListTooShortForItsRowsStopsWithTheFieldsError) {
  Ptr<Oscillator> oscillator = new Oscillator;
  setNote(*oscillator, flatCurve(3, 0));
  Ptr<HarmonicPatch> patch = new HarmonicPatch;
  patch->harmonics.value = 2;
  patch->staves.value = 1;
  patch->coord.value = M_<Vec3<float>>{{0, 0, 0}, {3, 0, 0}};
  oscillator->filter.value.append(Ptr<Node>(patch.get()));
  EXPECT_ANY_THROW(renderTrack(*trackOf(oscillator.get()), 1));
}

TEST(SampleRender, StepsThroughTheSourceSlightlyFasterThanOneSamplePerSample) {
  Ptr<Oscillator> oscillator = new Oscillator;
  setNote(*oscillator, flatCurve(1, 0));
  Ptr<Sample> sample = new Sample;
  // Each source sample holds its own index, so a rendered value times 32767 tells which sample was
  // read.
  for (int i = 0; i < 1000; ++i) sample->samples.push_back(std::int16_t(i));
  oscillator->filter.value.append(Ptr<Node>(sample.get()));
  const std::vector<float> buffer = renderTrack(*trackOf(oscillator.get()), 0.1f);
  for (int n : {0, 1, 10, 500, 900}) {
    // The step is about 1.0975 and is taken before the first read: n = 0 reads sample 1 and n = 10
    // reads sample 12. The 1e-9 keeps a product that rounds to just below a whole number from
    // being cut to the one before.
    const int source = int(220.0 * 220.0 / 44100.0 * (n + 1) + 1e-9);
    EXPECT_NEAR(buffer[std::size_t(n)] * 32767, source, 1e-2) << n;
  }
  const int last = int(1000 / (220.0 * 220.0 / 44100.0));  // the source ends here
  EXPECT_GT(buffer[std::size_t(last - 2)], 0.0f);
  EXPECT_EQ(peakOf(buffer, std::size_t(last), buffer.size()), 0.0f);
}

TEST(CurveWalker, ATwoPointLineIsStraightAndTheWalkEndsWhereTheCurveDoes) {
  const M_<Vec2<float>> points{{0, 0}, {1, 12}};
  const M_<float> knots{0, 0, 1, 1};
  SoundCurve curve;
  // The curve only points into the two lists, so they have to outlive the walker.
  curve.points = points.data;
  curve.count = 2;
  curve.knots = knots.data;
  curve.knotCount = 4;
  curve.degree = 1;
  knotRangeOf(knots, 1, curve.start, curve.end);
  CurveWalker walker(curve, 0.001f, true);
  int n = 0;
  // The limit of two seconds stops the loop for a walker that never reports its end; n is then
  // 88200 and fails the upper check below.
  for (; n < 2 * kSoundSampleRate; ++n) {
    const float t = float(n) * kSecondsPerSample;
    const float value = walker.valueAt(t);
    if (walker.ended()) break;
    if (t <= 1) {
      ASSERT_NEAR(value, 12 * t, 1e-3) << n;
    }
  }
  EXPECT_GT(n, 44100);
  EXPECT_LT(n, 44100 + 1100);
}

TEST(CurveWalker, CurvesTheEvaluatorCannotReadAreRefused) {
  const M_<Vec2<float>> points{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  const M_<float> fewKnots{0, 0, 0, 1};
  SoundCurve curve;
  curve.points = points.data;
  curve.count = 4;
  // Four points need 4 + 1 + 1 = 6 knots at degree 1 and more at higher degrees, so four knots are
  // too few.
  curve.knots = fewKnots.data;
  curve.knotCount = fewKnots.count;
  EXPECT_THROW(CurveWalker(curve, 0.001f, true), SoundCurveFault);
  curve.count = 1;
  EXPECT_THROW(CurveWalker(curve, 0.001f, true), SoundCurveFault);
}

}  // namespace

namespace {

TEST(SampleLoad, TheUpdateLoadsTheSamplesOfItsWavFileAndKeepsThemWhenTheFileIsRefused) {
  TempFolder folder;
  const std::vector<std::int16_t> source = {3, -4, 5};
  // One frame of two channels writes just two samples, so the 5 in source must not turn up in the
  // loaded list.
  ASSERT_TRUE(writeWav(2, 48000, 1, source.data(), String((folder / "s.wav").c_str())));
  folder.write("bad.wav", "RIFF....WAVEfmt ");
  Ptr<Sample> sample = new Sample;
  sample->url.set(String((folder / "s.wav").c_str()));
  sample->update();
  EXPECT_EQ(sample->samples, (std::vector<std::int16_t>{3, -4}));  // all the data's samples
  for (const char* name : {"bad.wav", "missing.wav"}) {
    sample->url.set(String((folder / name).c_str()));
    sample->update();
    EXPECT_EQ(sample->samples.size(), 2u) << name;
  }
}

}  // namespace
