/*
 * Checks the editing of control point curves and the sound nodes that sample such curves. The
 * editing functions change points, weights, knots and the selected index together, and the first
 * tests verify that these stay consistent, both directly and through the nodes that own a curve.
 * The later tests set a curve on an envelope or modulator and pass a plain sample buffer through
 * it, so the expected gain can be worked out by hand. The last one renders modulation from an
 * oscillator's larynx chords and looks at the wav files this leaves behind.
 */
#include "media/control_curves.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/sound_nodes.h"
#include "tests/media/sound_fixture.h"

namespace {

// One row of the insert and remove tables. A point's x starts out equal to its index, so expectedX
// shows which points survived and where a new one went.
struct EditCase {
  int pointCount;
  int selected;
  std::vector<float> expectedX;  // after the edit
  int expectedSelection;
};

M_<Vec2<float>> pointsAtX(int count) {
  M_<Vec2<float>> points;
  for (int i = 0; i < count; ++i) points.append(Vec2<float>{float(i), float(10 * i)});
  return points;
}

std::vector<float> xsOf(const M_<Vec2<float>>& points) {
  std::vector<float> xs;
  for (const Vec2<float>& p : points) xs.push_back(p.x);
  return xs;
}

// A new point lies midway between its neighbours and becomes the selected one. With four points
// and index 1 selected it lands at x = 1.5, index 2. After the last point there is no neighbour,
// so the gap before it is used instead.
TEST(CurvePointEditing, InsertGoesAfterTheSelectionOrBeforeTheLastPoint) {
  const EditCase cases[] = {
      {2, 0, {0, 0.5f, 1}, 1},
      {2, 1, {0, 0.5f, 1}, 1},        // last selected: before the last point
      {4, 1, {0, 1, 1.5f, 2, 3}, 2},
      {4, 3, {0, 1, 2, 2.5f, 3}, 3},
  };
  for (const EditCase& c : cases) {
    M_<Vec2<float>> points = pointsAtX(c.pointCount);
    // Both lists start empty, so the insertion itself has to bring them to the size that fits the
    // new point count.
    M_<float> weights, knots;
    int selected = c.selected;
    insertCurvePoint(points, weights, knots, selected);
    EXPECT_EQ(xsOf(points), c.expectedX) << c.pointCount << "/" << c.selected;
    EXPECT_EQ(selected, c.expectedSelection);
    EXPECT_EQ(weights.count, points.count);
    EXPECT_EQ(knots, clampedKnots(points.count));
  }
  // A single point has no neighbour to form a midpoint with, so the insertion throws.
  M_<Vec2<float>> one = pointsAtX(1);
  M_<float> weights, knots;
  int selected = 0;
  EXPECT_ANY_THROW(insertCurvePoint(one, weights, knots, selected));
}

// After a removal the index stays where it is and so names the following point: removing index 2
// of four leaves 2 selected, now at x = 3. Only when the last point goes must the index drop to
// remain in range.
TEST(CurvePointEditing, RemoveKeepsTwoPointsAndTheFirstPoint) {
  const EditCase cases[] = {
      {2, 1, {0, 1}, 1},        // two points stay
      {4, 0, {0, 1, 2, 3}, 0},  // the first point stays
      {4, 2, {0, 1, 3}, 2},
      {4, 3, {0, 1, 2}, 2},     // the last: the selection moves down
  };
  for (const EditCase& c : cases) {
    M_<Vec2<float>> points = pointsAtX(c.pointCount);
    M_<float> weights{1, 1, 1, 1}, knots;
    // Cuts the four weights down to one for each point.
    weights.resize(c.pointCount);
    int selected = c.selected;
    removeCurvePoint(points, weights, knots, selected);
    EXPECT_EQ(xsOf(points), c.expectedX) << c.pointCount << "/" << c.selected;
    EXPECT_EQ(selected, c.expectedSelection);
  }
}

TEST(CurvePointEditing, TheNodesEditTheirOwnCurveAndUpdate) {
  Oscillator oscillator;
  oscillator.insertSelectedPoint();
  EXPECT_EQ(oscillator.note.value.count, 3);
  EXPECT_EQ(oscillator.designNote.value.count, 3);  // the update ran
  EXPECT_EQ(oscillator.fKnot.value, clampedKnots(3));
  oscillator.removeSelectedPoint();
  EXPECT_EQ(oscillator.note.value.count, 2);

  Harmonic harmonic;
  harmonic.insertSelectedPoint();
  EXPECT_EQ(harmonic.designPoint.value.count, 3);
}

TEST(Envelope, ScalesByAGainFallingToZeroAndLeavesTheRestAfterItsLastPoint) {
  Envelope envelope;
  envelope.point.set(M_<Vec2<float>>{{0, 1}, {1, 0}});
  ASSERT_EQ(envelope.curve.samples.count, 200);
  // The gain falls from 1 to 0 over the first 44100 samples, for example 0.5 at sample 22050.
  // Sample 50000 lies after the curve's end and keeps its value instead of being silenced.
  std::vector<float> buffer(66150, 1.0f);  // one and a half seconds
  envelope.scale(buffer.data(), int(buffer.size()));
  for (int i : {0, 11025, 22050, 33075, 44000}) EXPECT_NEAR(buffer[std::size_t(i)], 1 - i / 44100.0f, 1e-4) << i;
  EXPECT_EQ(buffer[50000], 1.0f);
}

TEST(Envelope, SamplesAProperCurveAlongItsWholeRange) {
  Envelope envelope;
  envelope.point.set(flatCurve(2, 0.5f));
  const M_<Vec2<float>>& samples = envelope.curve.samples;
  EXPECT_EQ(samples[0], (Vec2<float>{0, 0.5f}));
  EXPECT_NEAR(samples[199].x, 2, 1e-3);
  for (const Vec2<float>& s : samples) EXPECT_FLOAT_EQ(s.y, 0.5f);
  std::vector<float> buffer(44100, 2.0f);
  envelope.scale(buffer.data(), int(buffer.size()));
  EXPECT_FLOAT_EQ(buffer[30000], 1.0f);
}

TEST(Modulators, TheAmplitudeModulatorMixesItsModulationByTheWetCurve) {
  AmplitudeModulator modulator;
  modulator.wet.set(M_<Vec2<float>>{{0, 0.5f}, {2, 0.5f}});  // sampled: (0, 0.5), then the end point
  // Filled in directly, so the mixing is tested without rendering. Half of each result is the
  // input times 3 and half is the plain input: 3 + 1 = 4.
  modulator.modulation = std::vector<float>(100, 3.0f);
  std::vector<float> buffer(200, 2.0f);
  modulator.applyModulation(buffer.data(), int(buffer.size()));
  EXPECT_FLOAT_EQ(buffer[0], 3 * 2 * 0.5f + 0.5f * 2);
  EXPECT_FLOAT_EQ(buffer[99], 4.0f);
  EXPECT_FLOAT_EQ(buffer[100], 2.0f);  // past the modulation's count
}

TEST(Modulators, TheTestToneOfTheLarynxChordsIsWrittenToTheWorkingFolder) {
  InTempFolder inFolder;
  Ptr<Oscillator> oscillator = new Oscillator;
  setNote(*oscillator, flatCurve(1, 0));
  Ptr<Larynx> larynx = new Larynx;
  Ptr<Chords> chords = new Chords;
  chords->multiple.value = M_<float>{1};
  chords->amplitude.value = M_<float>{0.5f};
  chords->phase.value = M_<float>{0};
  larynx->chords.value.append(Ptr<Node>(chords.get()));
  oscillator->larynx.value = larynx.get();

  AmplitudeModulator am;
  am.renderModulation(1, 10, *oscillator);
  // A tenth of a second at 44100 samples a second. The file holds these as two bytes each after a
  // 44-byte header.
  ASSERT_EQ(am.modulation.size(), 4410u);
  EXPECT_NEAR(peakOf(am.modulation, 0, 4410), 0.5f, 0.01);
  EXPECT_EQ(inFolder.folder.read("am.wav").size(), 44u + 2 * 4410);

  FrequencyModulator fm;
  fm.renderModulation(1, 10, *oscillator);
  EXPECT_EQ(inFolder.folder.read("fm.wav").size(), 44u + 2 * 4410);

  // The amplitude list is now shorter than the multiple list, which must throw.
  chords->amplitude.value.resize(0);
  EXPECT_ANY_THROW(am.renderModulation(1, 10, *oscillator));
}

}  // namespace
