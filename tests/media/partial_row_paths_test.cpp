// Oscillators that play partial rows read off a patch landscape: the rows' search, the limits of
// the Chords, the render of a partial, the Filter path's formant files, and a live formant
// session from Ctrl+F3 to the rewritten composition.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "builds/group_build.h"
#include "core/random15.h"
#include "media/live_formant.h"
#include "media/live_midi.h"
#include "media/partial_row_paths.h"
#include "model/stem.h"
#include "platform/midi_input.h"
#include "tests/media/landscape_fixture.h"
#include "tests/peer_programs.h"

namespace {

class SpectralPath : public LandscapeTest {
 protected:
  // An oscillator of one second whose larynx holds one Chords of the given multiples (amplitudes
  // 1, phases 0), its pitch rising by `semitones` over the second.
  Oscillator& oscillatorWith(M_<float> multiples, float semitones = 0, int staves = 8) {
    chords = new Chords;
    chords->multiple.value = multiples;
    chords->amplitude.value.resize(multiples.count);
    chords->phase.value.resize(multiples.count);
    for (float& a : chords->amplitude.value) a = 1;
    Ptr<Larynx> larynx = new Larynx;
    larynx->chords.value.append(chords.get());
    oscillator = new Oscillator;
    oscillator->staves.value = staves;
    oscillator->larynx.value = larynx.get();
    setNote(
        *oscillator,
        M_<Vec2<float>>{{0, 0}, {1.0f / 3, semitones / 3}, {2.0f / 3, 2 * semitones / 3}, {1, semitones}});
    return *oscillator;
  }

  static float targetAt(float x, float semitones, float multiple) {
    return -220.0f * std::exp2(semitones * x / 12) * multiple / 10000;
  }

  Ptr<Chords> chords;
  Ptr<Oscillator> oscillator;
  InTempFolder inFolder;
};

TEST_F(SpectralPath, PartialRowsFollowTheirFrequencyStaveByStave) {
  NurbsPatch& land = addLandscape(5, 11, 1, 0.05f);
  Oscillator& osc = oscillatorWith({1, 2}, 12);
  computePartialRows(osc, &land);
  ASSERT_EQ(osc.coord.value.count, 2 * 9);
  ASSERT_EQ(osc.vCoord.value.count, 2 * 9);
  for (int k = 0; k < 2; ++k)
    for (int s = 0; s <= 8; ++s) {
      const Vec3<float> p = osc.coord.value[unsigned(k * 9 + s)];
      EXPECT_NEAR(p.x, float(s) / 8, 1e-5) << "partial " << k << " stave " << s;
      EXPECT_NEAR(p.y, 0.05f, 1e-5);
      EXPECT_NEAR(p.z, targetAt(p.x, 12, float(k + 1)), 2e-4) << "partial " << k << " stave " << s;
      EXPECT_FLOAT_EQ(osc.vCoord.value[unsigned(k * 9 + s)].x, float(s) / 8);
    }
}

TEST_F(SpectralPath, TheLimitEntryBoundsTheRowsOfAChords) {
  NurbsPatch& land = addLandscape(5, 11, 1, 0.05f);
  struct Case {
    int limit;
    int rows;
  };
  for (const Case& c : {Case{3, 3}, Case{0, 0}, Case{7, 5}}) {
    Oscillator& osc = oscillatorWith({1, 1.5f, 2, 2.5f, 3}, 0, 4);
    ASSERT_EQ(osc.limit.value, M_<int>{5});  // the update gave the Chords its entry
    osc.limit.value[0u] = c.limit;
    computePartialRows(osc, &land);
    EXPECT_EQ(osc.coord.value.count, c.rows * 5) << "limit " << c.limit;
  }
  Oscillator& osc = oscillatorWith({1});
  osc.limit.value.resize(0);
  EXPECT_THROW(computePartialRows(osc, &land), SoundCurveFault);
}

// On a patch every search settles long before its tries run out (it stays inside the patch's v
// range), so the test lowers them: the partial that must travel far is given up, its Chords keeps
// the rows before it with its limit entry lowered to them, and the next Chords' rows follow.
TEST_F(SpectralPath, AGivenUpSearchEndsItsChordsRowsThere) {
  NurbsPatch& land = addLandscape(5, 11, 1, 0.05f);
  Oscillator& osc = oscillatorWith({0.5f, 4}, 0, 2);  // the second starts a third of the way up
  Ptr<Chords> next = new Chords;
  next->multiple.value = M_<float>{1};
  next->amplitude.value = M_<float>{1};
  next->phase.value = M_<float>{0};
  static_cast<Larynx*>(osc.larynx.value.get())->chords.value.append(next.get());
  osc.update();
  ASSERT_EQ(osc.limit.value, (M_<int>{2, 1}));
  computePartialRows(osc, &land);
  EXPECT_EQ(osc.coord.value.count, 3 * 3);
  EXPECT_EQ(osc.limit.value, (M_<int>{2, 1}));

  computePartialRows(osc, &land, 40);
  EXPECT_EQ(osc.limit.value, (M_<int>{1, 1}));
  ASSERT_EQ(osc.coord.value.count, 2 * 3);
  ASSERT_EQ(osc.vCoord.value.count, 2 * 3);
  for (int s = 0; s <= 2; ++s) {
    EXPECT_NEAR(osc.coord.value[unsigned(s)].z, targetAt(0, 0, 0.5f), 2e-4) << "stave " << s;
    EXPECT_NEAR(osc.coord.value[unsigned(3 + s)].z, targetAt(0, 0, 1), 2e-4) << "the next Chords, stave " << s;
  }

  computePartialRows(osc, &land, 5);  // too few for any search: no rows at all
  EXPECT_EQ(osc.limit.value, (M_<int>{0, 0}));
  EXPECT_EQ(osc.coord.value.count, 0);
}

TEST_F(SpectralPath, RandomizeMovesEveryDepthByLessThanItsAmount) {
  NurbsPatch& land = addLandscape(5, 11, 1, 0.05f);
  Oscillator& osc = oscillatorWith({1, 2});
  computePartialRows(osc, &land);
  const M_<Vec3<float>> plain = osc.coord.value;
  chords->randomize.value = 0.001f;
  seedRandom15(7);
  computePartialRows(osc, &land);
  int moved = 0;
  for (int i = 0; i < plain.count; ++i) {
    const float offset = osc.coord.value[unsigned(i)].z - plain[unsigned(i)].z;
    EXPECT_LE(std::fabs(offset), 0.001f);
    moved += offset != 0;
  }
  EXPECT_GT(moved, plain.count / 2);
  seedRandom15(1);
}

TEST_F(SpectralPath, ARenderedPartialIsASineOfItsFrequencyAndGain) {
  NurbsPatch& land = addLandscape(5, 11, 1, 0.05f);
  Oscillator& osc = oscillatorWith({1});
  osc.filter.value.append(&land);
  osc.update();  // the oscillator's update tracks the rows on its patch
  ASSERT_EQ(osc.coord.value.count, 9);
  Ptr<Track> track = new Track;
  track->sound.value.append(&osc);
  std::vector<float> buffer(44100 * 2, 0.0f);
  track->render(buffer.data(), 1, 0.5f, int(buffer.size()));
  EXPECT_EQ(peakOf(buffer, 0, 22050), 0.0f);  // the start time moves the patch's second
  EXPECT_NEAR(upwardCrossings(buffer, 22050, 66150), 220, 1);
  EXPECT_NEAR(peakOf(buffer, 22050, 66150), 0.5f, 0.01f);  // gain 0.05 x 10
  EXPECT_EQ(peakOf(buffer, 66160, buffer.size()), 0.0f);   // the rows end with the patch
}

// Rows render side by side block by block: a row that ends (its last stave at half a second) leaves
// the row after it playing to the end of the span.
TEST_F(SpectralPath, APartialRowThatEndsEarlyLeavesTheNextOnePlaying) {
  Oscillator& osc = oscillatorWith({1, 2}, 0, 2);
  osc.limit.value = {2};
  osc.coord.value = {{0, 0.05f, -0.022f}, {0.25f, 0.05f, -0.022f}, {0.5f, 0.05f, -0.022f},
                     {0, 0.05f, -0.044f}, {0.5f, 0.05f, -0.044f}, {1, 0.05f, -0.044f}};
  std::vector<float> output(44100, 0.0f);
  EXPECT_EQ(renderChordsBuffer(osc, *chords, nullptr, 0, 0, 1, 0, 1, 1, 0, output.data(), int(output.size())), 6);
  EXPECT_NEAR(upwardCrossings(output, 22100, 44100), 0.499 * 440, 2);  // the second row's 440 Hz alone
  EXPECT_NEAR(peakOf(output, 22100, 44100), 0.5f, 0.01f);
  EXPECT_GT(peakOf(output, 0, 22000), 0.6f);  // both rows before the first one ends
}

TEST_F(SpectralPath, PatialsRowsGiveEachPartialItsGainAndMultiple) {
  NurbsPatch& land = addLandscape(5, 11, 1, 0.05f);
  Oscillator& osc = oscillatorWith({1, 1});
  // The patials part: made by the Stem of the first patch of the first group build of the scene's
  // first model, two rows of three vertices (staves 2, bands 1).
  Ptr<Quiltex> source = new Quiltex;
  Ptr<GroupBuild> group = new GroupBuild;
  Ptr<NurbsPatch> patch = new NurbsPatch;
  Ptr<Stem> stem = new Stem;
  Ptr<Part> part = new Part;
  part->coord.value = M_<Vec3<float>>{{0, 0.1f, 0},       {0.5f, 0.1f, 0},       {1, 0.1f, 0},
                                      {0, 0.2f, -0.018f}, {0.5f, 0.2f, -0.018f}, {1, 0.2f, -0.018f}};
  stem->staves.value = M_<int>{2};
  stem->bands.value = M_<int>{1};
  stem->part.value.append(part.get());
  patch->stem.value.append(stem.get());
  group->build.value.append(patch.get());
  source->build.value.append(group.get());
  currentScene->children.value.append(source.get());
  chords->patials.value = part.get();

  computePartialRows(osc, &land);
  ASSERT_EQ(osc.coord.value.count, 2 * 9);
  for (int s = 0; s <= 8; ++s) {
    EXPECT_NEAR(osc.coord.value[unsigned(s)].y, 0.05f, 1e-5);        // gain factor 10 x 0.1
    EXPECT_NEAR(osc.coord.value[unsigned(9 + s)].y, 0.1f, 1e-5);     // 10 x 0.2
    EXPECT_NEAR(osc.coord.value[unsigned(9 + s)].z, -0.044f, 2e-4);  // multiple 1 + 55.6 x 0.018
  }
  EXPECT_EQ(chords->partialPoints.count, 6);
  ASSERT_EQ(part->uvCoord.value.count, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(part->uvCoord.value[unsigned(i)], osc.vCoord.value[unsigned(i)]);

  stem->bands.value.resize(0);
  using IntListField = FD<int, Multiple>*;
  EXPECT_THROW(computePartialRows(osc, &land), IntListField);  // the Stem's bands field
}

class FilterPath : public SpectralPath {
 protected:
  // Two Formants on one landscape in a Filter of the oscillator, a composition in an open
  // animation, the scene file in the working folder.
  void SetUp() override {
    SpectralPath::SetUp();
    land = &addLandscape(5, 11, 1, 0.05f);
    oscillatorWith({1});
    for (Ptr<Formant>* f : {&first, &second}) {
      *f = new Formant;
      (*f)->patch.value = land;
      (*f)->freq.value = M_<float>{220};
      (*f)->amp.value = M_<float>{0.05f};
      (*f)->bw.value = M_<float>{100};
      (*f)->uCount.value = M_<int>{3};
      filter->formant.value.append(f->get());
    }
    oscillator->filter.value.append(filter.get());
    oscillator->update();
    Ptr<Track> track = new Track;
    track->sound.value.append(oscillator.get());
    composition->duration.value = 1;
    composition->track.value.append(track.get());
    openAnimWith(*composition);
    previousName = currentFileName;
    currentFileName = String((inFolder.folder / "song.qltx").c_str());
  }
  void TearDown() override {
    currentFileName = previousName;
    SpectralPath::TearDown();
  }

  NurbsPatch* land = nullptr;
  Ptr<Formant> first, second;
  Ptr<Filter> filter = new Filter;
  Ptr<Composition> composition = new Composition;
  String previousName;
};

TEST_F(FilterPath, OnlyTheSelectedFormantRendersAndWritesItsFile) {
  computePartialRows(*oscillator, land);
  std::vector<float> buffer(44100, 0.0f);
  listRows({first.get(), second.get(), oscillator.get()}, 2);
  renderFilterPath(*oscillator, *filter, 1, 0, 1, 0, buffer.data(), int(buffer.size()));
  EXPECT_EQ(peakOf(buffer, 0, buffer.size()), 0.0f);
  EXPECT_FALSE(std::filesystem::exists("f0.wav"));
  EXPECT_FALSE(std::filesystem::exists("f2.wav"));

  currentScene->selLine.value = 1;
  renderFilterPath(*oscillator, *filter, 1, 0, 1, 0, buffer.data(), int(buffer.size()));
  EXPECT_GT(peakOf(buffer, 0, buffer.size()), 0.0f);
  EXPECT_TRUE(std::filesystem::exists("f1.wav"));
  EXPECT_FALSE(std::filesystem::exists("f0.wav"));
}

TEST_F(FilterPath, TheOutputOfASelectedFormantWritesF0AndTheSum) {
  listRows({first.get()}, 0);
  computeFirstFilterRows(*oscillator);
  composition->output.set(true);
  EXPECT_TRUE(messages.requests().empty());  // no refusal
  ASSERT_TRUE(std::filesystem::exists("f0.wav"));
  ASSERT_TRUE(std::filesystem::exists(inFolder.folder / "song.wav"));
  if (!peerAvailable("soxi")) return;
  for (const char* option : {"-r", "-s"}) {
    const std::string command = std::string("soxi ") + option + " f0.wav > report.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(inFolder.folder.read("report.txt"), "44100\n") << option;  // the rate, one second of samples
  }
}

// A user selects a Formant, presses Ctrl+F3 and plays a note: the next frame reshapes the
// formant's patch and writes the composition's wav again.
TEST_F(FilterPath, ANotePlayedAfterCtrlF3ReshapesThePatchAndRewritesTheWav) {
  listRows({first.get()}, 0);
  first->freq.value[0u] = 880;
  startLiveMidi();
  liveMidiFrameStep();  // the pending reshape of Ctrl+F3
  const std::filesystem::path wav = inFolder.folder / "song.wav";
  ASSERT_TRUE(std::filesystem::exists(wav));
  EXPECT_NEAR(pointAt(*land, 5, 1).z, -0.088f, 1e-6);
  std::filesystem::remove(wav);

  liveMidiNoteInput().queue().push({0, {0x90, 33, 100}});  // note 33 is 220 Hz
  liveMidiFrameStep();
  EXPECT_NEAR(first->freq.value[0u], 220, 1e-3);
  EXPECT_NEAR(pointAt(*land, 5, 1).z, -0.022f, 1e-6);
  EXPECT_EQ(monoWavSamples(wav), 44100);
  EXPECT_TRUE(anim->play.value);
}

}  // namespace
