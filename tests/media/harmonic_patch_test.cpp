// The harmonic surface: regridding when dim changes, the flat grid, and the tracking step of the
// do-build key.

#include <gtest/gtest.h>

#include "app/tool_bar_menus.h"
#include "media/sound_build_key.h"
#include "tests/media/landscape_fixture.h"
#include "tests/modelling/key_and_menu_presses.h"

namespace {

Vec3<float> mid(Vec3<float> a, Vec3<float> b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

void expectNearPoint(Vec3<float> actual, Vec3<float> expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5) << what;
}

TEST(HarmonicPatchGrid, DimInsertsAndRemovesOneColumnOrRowAtTheSelection) {
  struct Case {
    const char* name;
    int selected;
    Vec2<float> dim;
    int columns, rows;
    // New point (row, column) expected as the midpoint of old points a and b (indices of 4 x 4).
    int row, column, a, b;
  };
  const Case cases[] = {
      {"a column after the first", 0, {5, 4}, 5, 4, 2, 1, 8, 9},
      {"a column before the last when the last is selected", 3, {5, 4}, 5, 4, 1, 3, 6, 7},
      {"a row after the selected one", 5, {4, 5}, 4, 5, 2, 1, 5, 9},
      {"a row before the last when the last is selected", 13, {4, 5}, 4, 5, 3, 2, 10, 14},
  };
  for (const Case& c : cases) {
    Ptr<HarmonicPatch> patch = new HarmonicPatch;
    const M_<Vec3<float>> old = patch->designPoint.value;
    (*patch->fieldInts())[0u] = c.selected;
    patch->dim.set(c.dim);
    ASSERT_EQ(patch->point.value.count, c.columns * c.rows) << c.name;
    expectNearPoint(patch->point.value[unsigned(c.row * c.columns + c.column)],
                    mid(old[unsigned(c.a)], old[unsigned(c.b)]), c.name);
  }
  Ptr<HarmonicPatch> patch = new HarmonicPatch;
  patch->dim.set(Vec2<float>{5, 4});
  EXPECT_EQ(patch->uKnot.value, (M_<float>{0, 0, 0, 1, 2, 3, 3, 3}));
  EXPECT_EQ(patch->vKnot.value, (M_<float>{0, 0, 0, 1, 2, 2, 2}));
  EXPECT_EQ((*patch->fieldInts())[0u], 0);

  patch->dim.set(Vec2<float>{4, 3});  // column 0 and row 0 go
  ASSERT_EQ(patch->point.value.count, 12);
  expectNearPoint(patch->point.value[0u],
                  mid(Vec3<float>{0, 1.072512f, -2}, Vec3<float>{0.582312f, 0.912682f, -2}),
                  "the midpoint column of row 1 is now first");
}

TEST(HarmonicPatchGrid, AJumpOfTwoBecomesAFlatGridOnTheNextUpdate) {
  Ptr<HarmonicPatch> patch = new HarmonicPatch;
  patch->dim.set(Vec2<float>{6, 4});
  ASSERT_EQ(patch->point.value.count, 6 * 4);  // the flat grid: one column alone would not fit dim
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c)
      expectNearPoint(patch->point.value[unsigned(r * 6 + c)], {float(c) / 5 - 0.5f, float(r) / 3, 0},
                      "flat");
  EXPECT_EQ(patch->coord.value.count, 101 * 30);
  EXPECT_EQ(patch->lastColumnPoints.count, 4);
}

class HarmonicTracking : public LandscapeTest {
 protected:
  // A 4 x 4 surface one second long whose depth falls by 0.01 a row, and an oscillator at pitch 0.
  void SetUp() override {
    LandscapeTest::SetUp();
    patch->harmonics.value = 2;
    patch->staves.value = 4;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        patch->point.value[unsigned(r * 4 + c)] = {float(c) / 3, 0.1f, -0.01f * float(r)};
    patch->update();
    for (int s = 0; s <= 4; ++s) patch->coord.value[unsigned(s)] = patch->surfaceAt(float(s) / 4, 0);
    setNote(*oscillator, flatCurve(1, 0));
  }

  Ptr<HarmonicPatch> patch = new HarmonicPatch;
  Ptr<Oscillator> oscillator = new Oscillator;
};

TEST_F(HarmonicTracking, EachStepMovesVByATenThousandthWhileZGetsNearer) {
  for (int step = 1; step <= 30; ++step) patch->trackPitch(*oscillator);
  for (int s = 0; s <= 4; ++s) {
    EXPECT_NEAR(patch->vCoord.value[unsigned(s)], 0.003f, 1e-6) << "stave " << s;
    expectNearPoint(patch->coord.value[unsigned(s)], patch->surfaceAt(float(s) / 4, 0.003f), "tracked");
  }
  // Near the harmonic's depth the points stop.
  for (int step = 0; step < 10000; ++step) patch->trackPitch(*oscillator);
  const float settled = patch->vCoord.value[2u];
  patch->trackPitch(*oscillator);
  EXPECT_EQ(patch->vCoord.value[2u], settled);
  EXPECT_NEAR(patch->coord.value[2u].z, -0.022f, 1e-4);
}

TEST_F(HarmonicTracking, TheDoBuildKeyStepsASelectedPatchUnderItsOscillator) {
  listRows({oscillator.get(), patch.get()}, 1);
  doBuildKey();
  EXPECT_NEAR(patch->vCoord.value[0u], 0.0001f, 1e-7);
  listRows({patch.get()}, 0);  // no oscillator above it: nothing moves
  doBuildKey();
  EXPECT_NEAR(patch->vCoord.value[0u], 0.0001f, 1e-7);

  // The F10 menu's entry runs the key's step.
  listRows({oscillator.get(), patch.get()}, 1);
  chooseMenuEntry(addPolyEditMenuItems, "do build (F9)");
  EXPECT_NEAR(patch->vCoord.value[0u], 0.0002f, 1e-7);

  patch->uKnot.value.resize(2);  // a surface that cannot be evaluated is reported
  listRows({oscillator.get(), patch.get()}, 1);
  doBuildKey();
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text.rfind("The sound build was stopped", 0), 0u);
}

}  // namespace
