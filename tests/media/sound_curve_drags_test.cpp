// Dragging the handles of sound curves: x and y of the world point, y stored ten times, weighted, the
// first point kept on x = 0.

#include <gtest/gtest.h>

#include "aids/handle_drag.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "media/sound_nodes.h"

namespace {

// Dragging marks the program as changed through globals, so their values are saved here and put
// back to keep one test from affecting the next.
class SoundCurveDrags : public ::testing::Test {
 protected:
  void SetUp() override {
    currentScene = new Scene();
    changed = g_changedSinceSnapshot;
    changeCount = g_changeCount;
  }
  void TearDown() override {
    currentScene.release();
    handleDragMoved = false;
    g_changedSinceSnapshot = changed;
    g_changeCount = changeCount;
  }
  bool changed = false;
  int changeCount = 0;
};

TEST_F(SoundCurveDrags, PointsAreStoredWeightedWithTenfoldHeightAndTheFirstStaysOnTheAxis) {
  Oscillator oscillator;
  oscillator.note.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {2, 0}};
  oscillator.fWeight.value = M_<float>{1, 2, 1};
  (*oscillator.fieldInts())[0] = 1;
  // Point 1 has weight 2, so x is stored as 0.5 · 2 = 1 and y as 0.25 · 10 · 2 = 5. designNote
  // keeps the unweighted 0.5 and 2.5, and the z of 3 goes unused.
  oscillator.dragHandle(0.5f, 0.25f, 3);
  EXPECT_EQ(oscillator.note.value[1], (Vec2<float>{1, 5}));
  EXPECT_EQ(oscillator.designNote.value[1], (Vec2<float>{0.5f, 2.5f}));
  EXPECT_TRUE(handleDragMoved);
  EXPECT_TRUE(g_changedSinceSnapshot);

  (*oscillator.fieldInts())[0] = 0;
  // With point 0 current the x of 0.5 is dropped and 0 is stored, while the height still follows
  // the drag: 0.25 · 10 = 2.5.
  oscillator.dragHandle(0.5f, 0.25f, 0);
  EXPECT_EQ(oscillator.note.value[0], (Vec2<float>{0, 2.5f}));

  Envelope envelope;
  (*envelope.fieldInts())[0] = 1;
  envelope.dragHandle(0.75f, 0.1f, 0);
  EXPECT_FLOAT_EQ(envelope.point.value[1].x, 0.75f);
  EXPECT_FLOAT_EQ(envelope.point.value[1].y, 1);
}

TEST_F(SoundCurveDrags, AHarmonicPatchPointIsWeightedAndNeedsItsWeights) {
  HarmonicPatch patch;  // its 4 x 4 grid, so that the update after the drag keeps the points
  patch.point.value.resize(16);
  for (int i = 0; i < 16; ++i) patch.point.value[unsigned(i)] = {float(i % 4), float(i / 4), 0};
  patch.point.value[1u] = {1, 1, 1};
  patch.weight.value.resize(0);
  (*patch.fieldInts())[0] = 1;
  // The missing weight must be noticed before anything is stored; the next check finds the point
  // unchanged.
  EXPECT_THROW(patch.dragHandle(1, 2, 3), M_<float>*);
  EXPECT_EQ(patch.point.value[1], (Vec3<float>{1, 1, 1}));
  patch.weight.value.resize(16);
  for (float& w : patch.weight.value) w = 1;
  patch.weight.value[1u] = 3;
  // All three coordinates are multiplied by weight 3, giving 3, 6, 9. Unlike the curves, the patch
  // has no tenfold height.
  patch.dragHandle(1, 2, 3);
  EXPECT_EQ(patch.point.value[1], (Vec3<float>{3, 6, 9}));
}

}  // namespace
