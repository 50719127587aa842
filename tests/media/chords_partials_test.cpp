// The partials of a Chords on its spectrum curve, the lists the spectral path plays, and the
// regeneration of a composition after a Chords was changed.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "aids/handle_drag.h"
#include "app/drag_cycle.h"
#include "core/modified.h"
#include "view/pick_state.h"
#include "core/random15.h"
#include "tests/media/landscape_fixture.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"

namespace {

// A falling spectrum line from 220 Hz to 5000 Hz in four points.
Ptr<Chords> lineChords(int harmonics, float increment) {
  Ptr<Chords> chords = new Chords;
  chords->spectrum.value = M_<Vec2<float>>{{0.022f, 1}, {0.17f, 0.7f}, {0.34f, 0.4f}, {0.5f, 0.1f}};
  chords->harmonics.value = harmonics;
  chords->increment.value = increment;
  chords->update();
  return chords;
}

TEST(ChordsPartials, PartialsLieAtMultiplesOfTheFirst) {
  struct Case {
    const char* name;
    int harmonics;
    float increment;
    float interval;
  };
  for (const Case& c :
       {Case{"increment 1", 6, 1, 0}, Case{"increment 0.5", 5, 0.5f, 0}, Case{"an octave up", 4, 1, 12}}) {
    Ptr<Chords> chords = lineChords(c.harmonics, c.increment);
    chords->interval.value = c.interval;
    chords->update();
    const float first = 0.022f * std::exp2(c.interval / 12);
    EXPECT_NEAR(chords->spectrum.value[0u].x, first, 1e-6) << c.name;
    ASSERT_EQ(chords->partialPoints.count, c.harmonics) << c.name;
    for (int i = 0; i < c.harmonics; ++i)
      EXPECT_NEAR(chords->partialPoints[unsigned(i)].x, first * (1 + float(i) * c.increment), 1e-4)
          << c.name << " partial " << i;
  }
  Ptr<Chords> single = lineChords(1, 1);
  EXPECT_EQ(single->partialPoints.count, 1);
  EXPECT_FLOAT_EQ(single->partialPoints[0u].y, 1);
}

// The search walks on past the curve's last point (the last span goes on), so a far target is still
// found; one that is too far for the tries leaves that partial and the ones after it as they were.
TEST(ChordsPartials, ASearchThatDoesNotSettleKeepsTheRemainingPartials) {
  struct Case {
    const char* name;
    float increment;
    bool settles;
  };
  for (const Case& c : {Case{"found past the end", 50, true}, Case{"too far for the tries", 10000, false}}) {
    Ptr<Chords> chords = lineChords(3, 1);
    const M_<Vec3<float>> before = chords->partialPoints;
    chords->increment.value = c.increment;
    chords->update();
    EXPECT_EQ(chords->partialPoints[0u], before[0u]) << c.name;
    if (c.settles) {
      EXPECT_NEAR(chords->partialPoints[1u].x, 0.022f * (1 + c.increment), 1e-4) << c.name;
      EXPECT_NE(chords->partialPoints[2u], before[2u]) << c.name;
    } else {
      EXPECT_EQ(chords->partialPoints[1u], before[1u]) << c.name;
      EXPECT_EQ(chords->partialPoints[2u], before[2u]) << c.name;
    }
  }
}

TEST(ChordsPartials, ListsOfSawtoothAndRandomPhases) {
  Ptr<Chords> chords = lineChords(3, 1);
  chords->generatePartialLists();
  const M_<Vec3<float>>& p = chords->partialPoints;
  EXPECT_EQ(chords->multiple.value, (M_<float>{1, 2, 3}));
  ASSERT_EQ(chords->amplitude.value.count, 3);
  for (int n = 0; n < 3; ++n)
    EXPECT_FLOAT_EQ(chords->amplitude.value[unsigned(n)], p[unsigned(n)].y / float(n + 1));
  EXPECT_EQ(chords->phase.value, (M_<float>{0, 0.5f, 0}));

  Ptr<Chords> plain = lineChords(4, 1);
  plain->sawTooth.value = false;
  plain->level.value = 2;
  plain->interval.value = 12;
  plain->baseMultiple.value = 0.5f;
  seedRandom15(3);
  plain->generatePartialLists();
  EXPECT_NEAR(plain->multiple.value[2u], 3, 1e-5);  // (1 + 2) x 2 x 0.5
  EXPECT_FLOAT_EQ(plain->amplitude.value[1u], plain->partialPoints[1u].y * 2);
  const M_<float> phases = plain->phase.value;
  for (float phase : phases) {
    EXPECT_GE(phase, 0.0f);
    EXPECT_LT(phase, 1.0f);
  }
  plain->phase.value.resize(0);
  seedRandom15(3);
  plain->generatePartialLists();
  EXPECT_EQ(plain->phase.value, phases);  // the same seed, the same phases
  plain->generatePartialLists();
  EXPECT_EQ(plain->phase.value, phases);  // a full phase list stays
  seedRandom15(1);

  chords->harmonics.value = 5;  // more than the partial list holds
  EXPECT_ANY_THROW(chords->generatePartialLists());
}

// A composition of one track whose oscillator plays a patch landscape through a larynx of two
// Chords, the second disabled; the animation that shows it is open and the scene file lies in a
// temporary folder, so the composition's wav goes there.
class ChordsRegeneration : public LandscapeTest {
 protected:
  void SetUp() override {
    LandscapeTest::SetUp();
    previousName = currentFileName;
    changed = g_changedSinceSnapshot;
    changeCount = g_changeCount;
  }
  void TearDown() override {
    currentFileName = previousName;
    g_changedSinceSnapshot = changed;  // a handle drag marks the scene modified
    g_changeCount = changeCount;
    LandscapeTest::TearDown();
  }

  Anim& playOneOscillator() {
    NurbsPatch& land = addLandscape(5, 11, 1, 0.05f);
    played = lineChords(2, 1);
    off = lineChords(3, 1);
    off->enable.value = false;
    off->multiple.value = M_<float>{7};
    Ptr<Larynx> larynx = new Larynx;
    larynx->chords.value.append(played.get());
    larynx->chords.value.append(off.get());
    oscillator = new Oscillator;
    oscillator->larynx.value = larynx.get();
    oscillator->filter.value.append(&land);
    setNote(*oscillator, flatCurve(1, 0));
    EXPECT_EQ(oscillator->limit.value, (M_<int>{0, 1}));  // the multiples each Chords had
    oscillator->limit.value.resize(0);
    Ptr<Track> track = new Track;
    track->sound.value.append(oscillator.get());
    composition = new Composition;
    composition->duration.value = 1;
    composition->track.value.append(track.get());
    currentFileName = String((inFolder.folder / "song.qltx").c_str());
    return openAnimWith(*composition);
  }

  // The samples of the composition's wav beside the scene file (0 without the file).
  int wavSamples() { return monoWavSamples(inFolder.folder / "song.wav"); }

  InTempFolder inFolder;
  Ptr<Chords> played, off;
  Ptr<Oscillator> oscillator;
  Ptr<Composition> composition;
  String previousName;
  bool changed = false;
  int changeCount = 0;
};

TEST_F(ChordsRegeneration, TheLarynxsListsAreMadeAgainAndTheCompositionIsWrittenAndPlayed) {
  Anim& shown = playOneOscillator();
  chordsHandleDragEnded(*played);  // the open animation's composition is the one regenerated
  EXPECT_EQ(played->multiple.value, (M_<float>{1, 2}));
  EXPECT_EQ(off->multiple.value.count, 0);
  EXPECT_EQ(off->amplitude.value.count, 0);
  EXPECT_EQ(oscillator->limit.value, (M_<int>{2, 0}));
  EXPECT_EQ(oscillator->coord.value.count, 2 * 33);  // two partials of 32 staves
  EXPECT_TRUE(shown.play.value);
  EXPECT_EQ(wavSamples(), 44100);
  EXPECT_TRUE(messages.requests().empty());
}

// The 3D view's release ends a drag of the Chords' spectrum point: only a handle that moved makes
// the composition again.
TEST_F(ChordsRegeneration, TheReleaseOfAMovedChordsHandleRegenerates) {
  Anim& shown = playOneOscillator();
  (*played->fieldInts())[0] = 1;
  for (bool moved : {false, true}) {
    editDragActive = true;
    pickedNode = played.get();
    if (moved) dragGrabbedHandle(editDragNode(), Vec3<float>{0.2f, 0.05f, 0});
    releaseLeftDrag(pointerNow());
    EXPECT_FALSE(editDragActive || handleDragMoved);
    EXPECT_EQ(shown.play.value, moved);
    EXPECT_EQ(played->multiple.value.count, moved ? 2 : 0);
    EXPECT_EQ(wavSamples(), moved ? 44100 : 0) << "moved " << moved;
  }
  EXPECT_FLOAT_EQ(played->spectrum.value[1u].x, viewToWorldPoint({0.2f, 0.05f, 0}).x);
  EXPECT_TRUE(messages.requests().empty());
  pickedNode = nullptr;
}

// The release after a drag of the patch the oscillator plays through, or after the pointer moved
// with the oscillator selected, sounds the composition again; a release that moved nothing does not.
TEST_F(ChordsRegeneration, TheReleaseAfterEditingThePlayedPatchOrTheOscillatorPlaysTheComposition) {
  Anim& shown = playOneOscillator();
  chordsHandleDragEnded(*played);  // the Chords' lists as an earlier edit made them
  Node* land = oscillator->filter.value[0u].get();
  struct Case {
    const char* what;
    Node* selected;
    bool handleMoved, pointerMoved, plays;
  };
  const Case cases[] = {
      {"the patch, nothing moved", land, false, false, false},
      {"the patch's handle moved", land, true, true, true},
      {"the oscillator, the pointer still", oscillator.get(), false, false, false},
      {"the oscillator, the pointer moved", oscillator.get(), false, true, true},
  };
  for (const Case& c : cases) {
    listRows({c.selected}, 0);
    shown.play.value = false;
    oscillator->coord.value.resize(0);
    handleDragMoved = c.handleMoved;
    g_viewDrag.pointerMovedSincePress = c.pointerMoved;
    releaseLeftDrag(pointerNow());
    EXPECT_EQ(shown.play.value, c.plays) << c.what;
    EXPECT_EQ(oscillator->coord.value.count > 0, c.plays) << c.what << ": the partial rows made again";
    EXPECT_FALSE(handleDragMoved || g_viewDrag.pointerMovedSincePress);
  }
  EXPECT_TRUE(messages.requests().empty());
}

}  // namespace
