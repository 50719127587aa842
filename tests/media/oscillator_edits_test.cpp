// An oscillator's waveform appended from another and its points moved by the transform tool.

#include "media/oscillator_edits.h"

#include <gtest/gtest.h>

#include "media/sound_nodes.h"
#include "nodes/option_tools.h"

namespace {

// The transform tool is a global, so each test gets a new one and the previous one, held by a Ptr
// meanwhile, is put back afterwards.
class OscillatorEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    previousTool = g_transformCP;
    g_transformCP = new TransformCP;
  }
  void TearDown() override { g_transformCP = previousTool; }
  Ptr<TransformCP> previousTool;
};

// Stored points are already multiplied by their weight: (3, 2) with weight 2 has the design point
// (1.5, 1).
TEST_F(OscillatorEdits, PastingAppendsThePointsAndWeightsAndRemakesTheKnots) {
  Ptr<Oscillator> selected = new Oscillator;
  Ptr<Oscillator> copied = new Oscillator;
  selected->note.value = M_<Vec2<float>>{{0, 0}, {1, 1}, {2, 0}};
  selected->fWeight.value = M_<float>{1, 1, 1};
  copied->note.value = M_<Vec2<float>>{{3, 2}, {4, 0}};
  copied->fWeight.value = M_<float>{2, 1};
  pasteOscillatorWaveform(*selected, *copied);
  ASSERT_EQ(selected->note.value.count, 5);
  EXPECT_EQ(selected->note.value.data[3], (Vec2<float>{3, 2}));
  ASSERT_EQ(selected->fWeight.value.count, 5);
  EXPECT_EQ(selected->fWeight.value.data[3], 2);
  EXPECT_EQ(selected->fKnot.value.count, 5 + 3) << "integer clamped knots for order 3";
  EXPECT_EQ(selected->designNote.value.data[3], (Vec2<float>{1.5f, 1})) << "the update unweights the points";

  // Source and target are one list here, so the number of points to copy must not grow with the
  // appending: two become four.
  pasteOscillatorWaveform(*copied, *copied);
  EXPECT_EQ(copied->note.value.count, 4) << "pasting onto itself doubles the curve once";
}

// Per axis the result is (p - pivot) x scale + pivot + translation. The point (2, 4) goes to (1 x
// 2 + 1 + 10, 2 x 0.5 + 2 + 20) = (13, 23), and the delay 3 follows the x axis to 15.
TEST_F(OscillatorEdits, TheToolScalesAboutItsPivotThenMovesThePointsAndTheDelay) {
  Ptr<Oscillator> oscillator = new Oscillator;
  oscillator->note.value = M_<Vec2<float>>{{0, 0}, {2, 4}};
  oscillator->fWeight.value = M_<float>{1, 1};
  oscillator->delay.value = 3;
  g_transformCP->pivotPoint.value = {1, 2, 0};
  g_transformCP->scale.value = {2, 0.5f, 1};
  g_transformCP->translation.value = {10, 20, 0};
  transformOscillatorPoints(*oscillator);
  EXPECT_EQ(oscillator->note.value.data[0], (Vec2<float>{9, 21}));
  EXPECT_EQ(oscillator->note.value.data[1], (Vec2<float>{13, 23}));
  EXPECT_EQ(oscillator->delay.value, 15);
  EXPECT_EQ(oscillator->designNote.value.data[1], (Vec2<float>{13, 23}));

  // The x rule would turn 0 into 9; a delay of 0 is left out of it.
  oscillator->delay.value = 0;
  transformOscillatorPoints(*oscillator);
  EXPECT_EQ(oscillator->delay.value, 0) << "no delay stays none";
}

}  // namespace
