// Formant and LowPass bands on their patch, MidiFormant notes and chords, and the per-frame step
// that follows live notes on a landscape or a Filter.

#include <gtest/gtest.h>

#include <cmath>

#include "media/live_formant.h"
#include "media/live_midi.h"
#include "tests/media/landscape_fixture.h"

namespace {

// The depths that shaping is expected to write in these tests are zero or negative, so this
// positive value marks the points it left alone.
constexpr float kUntouched = 5;  // the depth every point starts with

class FormantShaping : public LandscapeTest {
 protected:
  // A landscape whose points all lie at depth kUntouched, and a band node of the given class on it.
  template <class Band>
  Band& bandOn(int columns, int rows) {
    NurbsPatch& patch = addLandscape(columns, rows);
    for (int i = 0; i < patch.point.value.count; ++i) {
      const Vec3<float> p = patch.point.value[unsigned(i)];
      patch.setControlPoint(i, p.x, p.y, kUntouched);
    }
    // The helpers below look at the most recent landscape, so a second call to bandOn moves them
    // to the new one.
    land = &patch;
    Ptr<Band> band = new Band;
    band->patch.value = &patch;
    // Holds the band after the local Ptr is gone; without it the returned reference would dangle.
    keep.append(band.get());
    return *band;
  }

  // The columns whose row 5 left kUntouched.
  std::vector<int> shapedColumns() {
    // Row 5 is the centre row of a band, where the depth is -freq / 10000, so a shaped column
    // differs from kUntouched there.
    std::vector<int> columns;
    for (int j = 0; j < int(land->dim.value.x); ++j)
      if (pointAt(*land, 5, j).z != kUntouched) columns.push_back(j);
    return columns;
  }

  NurbsPatch* land = nullptr;
  M_<Ptr<Node>> keep;
};

TEST_F(FormantShaping, BandsTakeTheirColumnsFromLeftToRight) {
  struct Case {
    const char* name;
    M_<float> freq;
    M_<int> uCount;
    std::vector<int> columns;  // 7 columns in all
  };
  // Bands take columns in the order 0, 1, 3, 5, 6: the two edges and the odd ones between. The
  // counts {2, 1} give 0 and 1 to the first band and 3 to the second, while {1, 2} give it 0 and
  // leave 1 and 3 to the second.
  const Case cases[] = {
      {"a band of two columns, then one", {1000, 2000}, {2, 1}, {0, 1, 3}},
      {"a first band of one column shapes column 0 only", {1000, 2000}, {1, 2}, {0, 1, 3}},
      {"a wide band stops at the last column", {1000}, {5}, {0, 1, 3, 5, 6}},
  };
  for (const Case& c : cases) {
    Formant& formant = bandOn<Formant>(7, 10);
    formant.freq.value = c.freq;
    formant.uCount.value = c.uCount;
    // The last case has one frequency but two entries here and in bw; longer lists are accepted
    // without a message.
    formant.amp.value = M_<float>{0.5f, 0.25f};
    formant.bw.value = M_<float>{200, 100};
    formant.shapePatch();
    EXPECT_EQ(shapedColumns(), c.columns) << c.name;
    EXPECT_TRUE(messages.requests().empty()) << c.name;
  }
  // The first case once more: which entry shaped which column.
  Formant& formant = bandOn<Formant>(7, 10);
  formant.freq.value = M_<float>{1000, 2000};
  formant.uCount.value = M_<int>{2, 1};
  formant.amp.value = M_<float>{0.5f, 0.25f};
  formant.bw.value = M_<float>{200, 100};
  formant.shapePatch();
  // 1000 / 10000 in column 1 comes from the first entry; 2000 / 10000 and the height 0.25 in
  // column 3 come from the second.
  EXPECT_FLOAT_EQ(pointAt(*land, 5, 1).z, -0.1f);
  EXPECT_FLOAT_EQ(pointAt(*land, 5, 3).z, -0.2f);
  EXPECT_FLOAT_EQ(pointAt(*land, 5, 3).y, 0.25f);
  EXPECT_FLOAT_EQ(pointAt(*land, 4, 1).z, kUntouched);  // even rows stay
}

TEST_F(FormantShaping, FormantAndLowPassRowsInInteriorAndEdgeColumns) {
  struct Row {
    int row;
    float y;  // in the interior column 1; the edge column 0 gets 0
    float z;
  };
  // The frequency 1000 and the band width 200, both divided by 10000 as depths are.
  const float f = 0.1f, b = 0.02f;
  // The odd rows spread around the centre row 5 at 0.3 and 0.7 of the band width. Row 1 lies at
  // -(0.1 - 0.014) = -0.086 and row 9 at -(0.1 + 0.014) = -0.114. Only the centre row gets the
  // amplitude as its height.
  const Row formantRows[] = {{1, 0, -(f - 0.7f * b)}, {3, 0, -(f - 0.3f * b)}, {5, 0.5f, -f},
                             {7, 0, -(f + 0.3f * b)}, {9, 0, -(f + 0.7f * b)}, {0, 0, kUntouched},
                             {10, 0, kUntouched}};
  // The depths of the odd rows match Formant's, but the heights form a step: pass before the
  // centre, amp on it and leak after it. Row 0 is also pulled to depth 0, so the pass level
  // reaches down to zero frequency, while row 10 takes the leak height and keeps its depth.
  const Row lowPassRows[] = {{0, 0.2f, 0},          {1, 0.2f, -(f - 0.7f * b)}, {3, 0.2f, -(f - 0.3f * b)},
                             {5, 0.5f, -f},         {7, 0.1f, -(f + 0.3f * b)}, {9, 0.1f, -(f + 0.7f * b)},
                             {10, 0.1f, kUntouched}};
  Formant& formant = bandOn<Formant>(5, 11);
  formant.freq.value = M_<float>{1000};
  formant.amp.value = M_<float>{0.5f};
  formant.bw.value = M_<float>{200};
  formant.uCount.value = M_<int>{2};
  formant.shapePatch();
  for (const Row& r : formantRows) {
    EXPECT_NEAR(pointAt(*land, r.row, 1).y, r.y, 1e-6) << "Formant row " << r.row;
    EXPECT_NEAR(pointAt(*land, r.row, 1).z, r.z, 1e-6) << "Formant row " << r.row;
    EXPECT_EQ(pointAt(*land, r.row, 0).y, 0.0f) << "Formant edge row " << r.row;
  }
  LowPass& lowPass = bandOn<LowPass>(5, 11);
  lowPass.freq.value = M_<float>{1000};
  lowPass.pass.value = M_<float>{0.2f};
  lowPass.amp.value = M_<float>{0.5f};
  lowPass.leak.value = M_<float>{0.1f};
  lowPass.bw.value = M_<float>{200};
  lowPass.uCount.value = M_<int>{2};
  lowPass.shapePatch();
  for (const Row& r : lowPassRows) {
    EXPECT_NEAR(pointAt(*land, r.row, 1).y, r.y, 1e-6) << "LowPass row " << r.row;
    EXPECT_NEAR(pointAt(*land, r.row, 1).z, r.z, 1e-6) << "LowPass row " << r.row;
    EXPECT_EQ(pointAt(*land, r.row, 0).y, 0.0f) << "LowPass edge row " << r.row;
  }
}

TEST_F(FormantShaping, TheLowestRowIsHeldBelowTheZeroLine) {
  struct Case {
    const char* name;
    bool lowPass;
    float freq, bw;
    float rowOneZ;
  };
  // Row 1 would lie at -(freq - 0.7 * bw) / 10000. For 100 and 200 that is +0.004, above the zero
  // line, so it is held at -0.0001. For 7000 and 10000 it is zero, which Formant keeps and LowPass
  // still pushes down to -0.0001.
  const Case cases[] = {
      {"Formant reaching above zero", false, 100, 200, -0.0001f},
      {"Formant ending exactly at zero", false, 7000, 10000, 0},
      {"LowPass ending exactly at zero", true, 7000, 10000, -0.0001f},
  };
  for (const Case& c : cases) {
    Formant& band = c.lowPass ? bandOn<LowPass>(3, 11) : bandOn<Formant>(3, 11);
    band.freq.value = M_<float>{c.freq};
    band.bw.value = M_<float>{c.bw};
    band.amp.value = M_<float>{1};
    band.uCount.value = M_<int>{1};
    // The variable is typed as the base class Formant, so pass and leak are reached through the
    // cast.
    if (auto* lowPass = dynamic_cast<LowPass*>(&band)) {
      lowPass->pass.value = M_<float>{1};
      lowPass->leak.value = M_<float>{1};
    }
    band.shapePatch();
    EXPECT_EQ(pointAt(*land, 1, 0).z, c.rowOneZ) << c.name;
  }
}

TEST_F(FormantShaping, ShortListsAndSmallPatchesAreReportedOnceAndChangeNothing) {
  struct Case {
    const char* name;
    int rows;
    M_<float> bw;
    const char* reason;
  };
  // Both cases must be refused before a point is moved. Two frequencies need two widths, and six
  // rows end at the centre row 5, which leaves no place for rows 7 and 9.
  const Case cases[] = {
      {"bw shorter than freq", 10, {200}, "its bw list is shorter than its freq list"},
      {"too few rows", 6, {200, 200}, "too few rows"},
  };
  for (const Case& c : cases) {
    Formant& formant = bandOn<Formant>(5, c.rows);
    formant.freq.value = M_<float>{1000, 2000};
    formant.bw.value = c.bw;
    formant.amp.value = M_<float>{1, 1};
    formant.uCount.value = M_<int>{1, 1};
    const M_<Vec3<float>> before = land->point.value;
    const std::size_t messagesBefore = messages.requests().size();
    formant.shapePatch();
    // The repeated call fails for the same reason and must stay silent, so the count below grows
    // by one and not by two.
    formant.shapePatch();
    ASSERT_EQ(messages.requests().size(), messagesBefore + 1) << c.name;
    EXPECT_NE(messages.requests().back().text.find(c.reason), std::string::npos)
        << messages.requests().back().text;
    for (int i = 0; i < before.count; ++i)
      EXPECT_EQ(land->point.value[unsigned(i)].z, before[unsigned(i)].z) << c.name;
  }
}

TEST(MidiFormantNotes, FrequenciesAndChordTexts) {
  Ptr<MidiFormant> formant = new MidiFormant;
  // Twelve pitch steps double the frequency, and a cent value of 64 means no detuning. The last
  // note is 76 - 64 = 12 cents sharp, about 443.06 Hz instead of 440.
  formant->pitch.value = M_<int>{57, 69, 81};
  formant->cent.value = M_<int>{64, 64, 76};
  EXPECT_NEAR(formant->noteFrequency(0), 110, 1e-3);
  EXPECT_NEAR(formant->noteFrequency(1), 220, 1e-3);
  EXPECT_NEAR(formant->noteFrequency(2), 440 * std::exp2(12.0 / 1200), 1e-2);
  struct Case {
    M_<int> pitch;
    const char* text;
  };
  // The first pitch is left out of the text, so a single note gives an empty one. The octave is
  // pitch / 12 - 2: 64 / 12 is 5, which gives E3, and 23 / 12 is 1, which gives B-1. The order is
  // that of the list, not of the pitches.
  const Case cases[] = {{{}, ""}, {{60}, ""}, {{60, 64, 67}, "E3,G3,"}, {{0, 70, 23}, "A#3,B-1,"}};
  for (const Case& c : cases) {
    formant->pitch.value = c.pitch;
    EXPECT_STREQ(formant->chordText().text(), c.text);
  }
}

class LiveLandscape : public FormantShaping {
 protected:
  // Two notes, 110 Hz and 220 Hz, on rows 1 and 5 of a 3 x 9 landscape, one row before and after
  // each; band width 20 (100 Hz) makes the notes meet between them.
  MidiFormant& liveFormantOnLandscape() {
    addLandscape(3, 9);
    // This landscape is not made through bandOn, so land has to be set here.
    land = model->patches[0u];
    Ptr<MidiFormant> formant = new MidiFormant;
    formant->patch.value = land;
    formant->pitch.value = M_<int>{57, 69};
    formant->cent.value = M_<int>{64, 64};
    formant->bw.value = M_<int>{20, 20};
    // A peak of 100 becomes the height 0.5 and a trough of 40 the height 0.2, both divided by 200.
    formant->peak.value = M_<int>{100, 100};
    formant->trough.value = M_<int>{40, 40};
    formant->vLine.value = M_<int>{1, 3};
    formant->before.value = M_<int>{1, 1};
    formant->after.value = M_<int>{1, 1};
    formant->update();
    setLiveMidiFormant(formant.get());
    return *formant;
  }
};

TEST_F(LiveLandscape, ChangedNotesReshapeTheirRowsWithBoundsBetweenNotes) {
  MidiFormant& formant = liveFormantOnLandscape();
  formant.noteChanged[0] = true;
  updateLiveFormant();
  struct Expected {
    int row;
    float y;  // interior column 1; the edges get 0
    float z;
  };
  // The first note reaches up to 210 Hz and the second down to 120 Hz, so they overlap; the
  // middle, 165 Hz, divides them.
  const float meet = -0.0165f;  // (110 + 100 + 220 - 100) / 2 Hz
  // Without the bound, row 3 would lie at 120 Hz, depth -0.0120, on the first note's side. It is
  // held 0.00001 beyond the meeting point instead. The outer rows have no neighbour and take their
  // full width: 110 - 100 = 10 Hz and 220 + 100 = 320 Hz.
  const Expected rows[] = {
      {0, 0, -0.0010f},            // below the first note: no lower bound
      {1, 0.5f, -0.0110f},         // first note's centre, peak 100
      {3, 0.2f, meet - 0.00001f},  // below the second note, held at the meeting point
      {5, 0.5f, -0.0220f},         // second note's centre
      {7, 0.2f, -0.0320f},         // above the last note: no upper bound
  };
  for (const Expected& e : rows) {
    EXPECT_NEAR(pointAt(*land, e.row, 1).y, e.y, 1e-6) << "row " << e.row;
    EXPECT_NEAR(pointAt(*land, e.row, 1).z, e.z, 1e-6) << "row " << e.row;
    EXPECT_EQ(pointAt(*land, e.row, 0).y, 0.0f) << "row " << e.row;
  }
  // The step clears the flags it has handled, so the next frame has nothing to do.
  EXPECT_EQ(formant.noteChanged, (std::vector<bool>{false, false}));

  // No changed note, no change: a moved point stays where it was put.
  land->setControlPoint(4, 0, 7, 7);
  updateLiveFormant();
  updateLiveFormant();
  // Point 4 is row 1, column 1, as a row has three columns: 1 * 3 + 1.
  EXPECT_EQ(pointAt(*land, 1, 1).z, 7.0f);
}

TEST_F(LiveLandscape, TheFirstNoteAboveMeetsTheNextBelowTheMeetingPoint) {
  MidiFormant& formant = liveFormantOnLandscape();
  formant.before.value = M_<int>{1, 0};  // the second note leaves row 3 to the first
  formant.noteChanged[1] = true;
  updateLiveFormant();
  // The first note's upper edge of 210 Hz would put row 3 at -0.0210, so it is held just short of
  // the meeting point, on the opposite side from the second note's row in the test above.
  EXPECT_NEAR(pointAt(*land, 3, 1).z, -0.0165f + 0.00001f, 1e-6);
  EXPECT_NEAR(pointAt(*land, 3, 1).y, 0.2f, 1e-6);
}

TEST_F(LiveLandscape, LiveNotesRetuneTheFormantsOfAFilter) {
  MidiFormant& formant = liveFormantOnLandscape();
  Ptr<Filter> filter = new Filter;
  Ptr<Formant> first = new Formant, second = new LowPass, third = new Formant;
  // Notes are matched to formants by their order in this list, and the LowPass is retuned like the
  // others.
  for (Formant* f : {first.get(), second.get(), third.get()}) filter->formant.value.append(f);
  // A marker value: with two notes the third formant has no partner and must keep it.
  third->freq.value = M_<float>{123};
  formant.patch.value = filter.get();
  formant.uCount.value = 3;
  updateLiveFormant();
  EXPECT_NEAR(first->freq.value[0u], 110, 1e-3);
  EXPECT_NEAR(second->freq.value[0u], 220, 1e-3);
  EXPECT_FLOAT_EQ(second->amp.value[0u], 0.5f);
  EXPECT_EQ(second->bw.value, M_<float>{600});
  EXPECT_EQ(second->uCount.value, M_<int>{3});
  EXPECT_EQ(third->freq.value, M_<float>{123});  // two peaks, two formants
}

TEST_F(LiveLandscape, ASelectedFormantTakesItsPendingReshapeOrReplay) {
  Formant& formant = bandOn<Formant>(3, 10);
  formant.freq.value = M_<float>{1000};
  formant.amp.value = M_<float>{1};
  formant.bw.value = M_<float>{100};
  formant.uCount.value = M_<int>{1};
  Ptr<Composition> composition = new Composition;
  Anim& shown = openAnimWith(*composition);
  listRows({&formant}, 0);
  // With no reshape waiting, the pending replay switches on play in the open Anim and leaves the
  // points alone.
  formant.playPending = true;
  updateLiveFormant();
  EXPECT_FALSE(formant.playPending);
  EXPECT_TRUE(shown.play.value);
  EXPECT_EQ(pointAt(*land, 5, 0).z, kUntouched);
  // With both flags set the reshape goes first, and the replay stays pending for a later frame.
  formant.reshapePending = true;
  formant.playPending = true;
  updateLiveFormant();
  EXPECT_FALSE(formant.reshapePending);
  EXPECT_TRUE(formant.playPending);  // one of the two per frame
  EXPECT_FLOAT_EQ(pointAt(*land, 5, 0).z, -0.1f);
}

}  // namespace
