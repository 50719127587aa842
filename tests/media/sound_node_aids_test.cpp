// The sound nodes' handles: their curves at the sound scale with markers and ticks, and the harmonic
// patch's net over its timbre surface, whose vertices become the patch's coord.

#include "media/sound_nodes.h"
#include "model/quiltex.h"
#include "tests/aids/aid_fixture.h"
#include "tests/core/vector_checks.h"

namespace {

using SoundNodeAids = GizmoAidFixture;

// The curves and their ticks are drawn into the curve aid's own line set.
M_<Vec3<float>>& curvePoints() {
  // Returns a reference into the shared aid, so its contents change with the next showSelected.
  return aidLinePoints(g_curveAidLineShape.get());
}

TEST_F(SoundNodeAids, OscillatorNotesAreDrawnAtATenthOfTheirHeightAndHarmonicsUnscaled) {
  Ptr<Oscillator> oscillator = new Oscillator;
  oscillator->note.value = M_<Vec2<float>>{{0, 0}, {1, 10}};
  oscillator->designNote.value = M_<Vec2<float>>{{0, 0}, {1, 10}};
  oscillator->fWeight.value = M_<float>{1, 1};
  (*oscillator->fieldInts())[0u] = 1;
  showSelected(*oscillator);
  ASSERT_EQ(g_shownAid, g_aidLineHolder.get());
  // The line is stored last point first, and the height 10 is drawn as 1.
  EXPECT_EQ(curvePoints(), (M_<Vec3<float>>{{1, 1, 0}, {0, 0, 0}}));
  const std::vector<Transform*> markers = markersOf(*g_aidLineHolder);
  ASSERT_EQ(markers.size(), 2u);
  // Markers keep the order of the points, unlike the line, so the current point 1 is the red ball
  // at index 1.
  EXPECT_EQ(ballOf(markers[1]), g_redBall.get());

  Ptr<Harmonic> harmonic = new Harmonic;
  harmonic->point.value = M_<Vec2<float>>{{0, 0}, {1, 10}};
  harmonic->designPoint.value = M_<Vec2<float>>{{0, 0}, {1, 10}};
  harmonic->weight.value = M_<float>{1, 1};
  showSelected(*harmonic);
  EXPECT_EQ(curvePoints()[0u], (Vec3<float>{1, 10, 0}));
}

// Each tick runs from (x, 0) up to (x, 0.1 y); the first follows the polyline without a break.
TEST_F(SoundNodeAids, TheEnvelopeAndTheAmplitudeModulatorTickEverySampledValue) {
  Ptr<Envelope> envelope = new Envelope;
  envelope->point.value = M_<Vec2<float>>{{0, 1}, {0.5f, 2}, {1, 1}};
  envelope->update();
  const M_<Vec2<float>>& samples = envelope->curve.samples;
  ASSERT_GT(samples.count, 0);
  showSelected(*envelope);
  // The line set starts with 1000 points of the sampled curve and the 3 control points; the ticks
  // follow, two points for each sample.
  const int polyline = 1000 + 3;
  ASSERT_EQ(curvePoints().count, polyline + 2 * samples.count);
  const Vec2<float> last = samples[unsigned(samples.count - 1)];
  expectNear(curvePoints()[unsigned(polyline + 2 * samples.count - 1)], {last.x, 0.1f * last.y, 0});
  expectNear(curvePoints()[unsigned(polyline)], {samples[0u].x, 0, 0});
  const M_<int>& index = aidLineIndex(g_curveAidLineShape.get());
  // A tick takes three index entries, its two ends and a -1 that breaks the line. No -1 precedes
  // the first tick, so entry 1003 directly follows entry 1002.
  ASSERT_EQ(index.count, polyline + 3 * samples.count);
  EXPECT_EQ((M_<int>{index[unsigned(polyline - 1)], index[unsigned(polyline)], index[unsigned(polyline + 1)],
                     index[unsigned(polyline + 2)]}),
            (M_<int>{polyline - 1, polyline, polyline + 1, -1}));

  Ptr<AmplitudeModulator> modulator = new AmplitudeModulator;
  modulator->update();
  showSelected(*modulator);
  // Only 2 points come before the ticks here. The frequency modulator below has those 2 points and
  // no ticks at all.
  EXPECT_EQ(curvePoints().count, 2 + 2 * modulator->curve.samples.count);
  Ptr<FrequencyModulator> frequency = new FrequencyModulator;
  frequency->update();
  showSelected(*frequency);
  EXPECT_EQ(curvePoints().count, 2);
}

TEST_F(SoundNodeAids, ChordsTickTheirPartialsAndEmptySelectionsThrow) {
  Ptr<Chords> chords = new Chords;
  chords->spectrumWeights = M_<float>{1, 1};
  chords->partialPoints = M_<Vec3<float>>{{0.5f, 2, 7}, {1, 3, 7}};
  // Two partials add two points each after the first 2. Index 5 is therefore the top of the second
  // tick: x = 1 and a tenth of 3, with the third component 7 ignored.
  showSelected(*chords);
  EXPECT_EQ(curvePoints().count, 2 + 4);
  expectNear(curvePoints()[5u], {1, 0.3f, 0});
  (*chords->fieldInts()).resize(0);
  EXPECT_ANY_THROW(chords->showAid());
}

// The net of a 4 x 4 patch with its markers, and its surface on a 4-stave, 3-harmonic map.
TEST_F(SoundNodeAids, AHarmonicPatchShowsItsNetAndRewritesCoordFromItsPreviewSurface) {
  Ptr<HarmonicPatch> patch = new HarmonicPatch;
  patch->staves.value = 4;
  patch->harmonics.value = 3;
  patch->update();
  ASSERT_EQ(patch->vCoord.value.count, 15);
  // The 15 vertices form 3 rows of 5, since 4 staves have 5 edges. The integer division k / 5
  // gives the row, so the rows get 0, 0.5 and 1.
  for (int k = 0; k < 15; ++k) patch->vCoord.value[unsigned(k)] = float(k / 5) * 0.5f;
  // Weight 2 with the stored point (2, 2, 2) makes the design point (1, 1, 1), so the checks below
  // can tell weighted from unweighted positions.
  patch->weight.value[5u] = 2;
  patch->point.value[5u] = {2, 2, 2};
  (*patch->fieldInts())[0u] = 5;
  showSelected(*patch);
  ASSERT_EQ(g_shownAid, g_harmonicAidTransform.get());
  const M_<Vec3<float>>& net = aidLinePoints();
  ASSERT_EQ(net.count, 16);
  // Stored in reverse, point 5 of 16 lands at index 15 - 5 = 10.
  EXPECT_EQ(net[10u], (Vec3<float>{1, 1, 1})) << "design points, last first";
  // Four rows and four columns make 8 lines, each with 4 points and one -1 as a break.
  EXPECT_EQ(aidLineIndex().count, 8 * 5);
  const std::vector<Transform*> markers = markersOf(*g_aidLineHolder);
  ASSERT_EQ(markers.size(), 16u);
  EXPECT_EQ(ballOf(markers[5]), g_redBall.get());
  EXPECT_EQ(markers[5]->translation.value, (Vec3<float>{1, 1, 1}));

  const M_<Vec3<float>>& coord = patch->coord.value;
  ASSERT_EQ(coord.count, 15);
  // The first and last vertices lie at opposite corners of the parameter square, so they must
  // match the surface at (0, 0) and (1, 1).
  const Vec3<float> corner = patch->surfaceAt(0, 0), far = patch->surfaceAt(1, 1);
  expectNear(coord[0u], corner);
  expectNear(coord[14u], far);
  EXPECT_GT(g_harmonicAidModel->build.value.count, 0);

  // A patch without points has no net to draw, so selecting it leaves no aid shown, not even the
  // previous patch's.
  Ptr<HarmonicPatch> empty = new HarmonicPatch;
  empty->point.value.resize(0);
  showSelected(*empty);
  EXPECT_EQ(g_shownAid, nullptr);
}

}  // namespace
