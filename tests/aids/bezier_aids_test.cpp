// The Bezier effects' control curves over the model: samples, the polygon back, marker colours, the
// tape's turn, the 3D bend and the lathe build's select-object case.

#include "builds/bezier_lathe_build.h"
#include "effects/bezier_effects.h"
#include "tests/aids/aid_fixture.h"
#include "tests/core/vector_checks.h"
#include "tests/nodes/scoped_transform_tool.h"

namespace {

using BezierAids = GizmoAidFixture;

// Builds an effect from its points and fix flags and writes the selected point's index to entry 0
// of the list that fieldInts() returns, the same entry the tests below overwrite to move the
// selection.
template <class Effect>
Ptr<Effect> curveOf(const M_<Vec2<float>>& points, const M_<bool>& fix, int selected) {
  Ptr<Effect> effect = new Effect;
  effect->point.value = points;
  effect->fix.value = fix;
  (*effect->fieldInts())[0u] = selected;
  return effect;
}

TEST_F(BezierAids, TwoPointsWithoutSamplesDrawThePolygonBackWithTwoMarkers) {
  currentScene->viewScale = {4, 4, 4};
  Ptr<BezierScale> scale = curveOf<BezierScale>({{0, 0}, {1, 2}}, {true, true}, 0);
  scale->location.set({0, 0, 1});
  // With no samples the line holds only the control polygon, so the exact comparisons below cover
  // every entry.
  scale->samples.resize(0);
  showSelected(*scale);
  ASSERT_EQ(g_shownAid, g_aidLineHolder.get());
  // The polygon runs from the last point to the first, each moved by the location: (1, 2) + (0, 0,
  // 1) gives (1, 2, 1) first. The markers keep the order of the points, so markers[1] is that same
  // point.
  EXPECT_EQ(aidLinePoints(), (M_<Vec3<float>>{{1, 2, 1}, {0, 0, 1}}));
  EXPECT_EQ(aidLineIndex(), (M_<int>{0, 1}));
  const std::vector<Transform*> markers = markersOf(*g_aidLineHolder);
  ASSERT_EQ(markers.size(), 2u);
  expectNear(markers[1]->translation.value, {1, 2, 1});
  // A view scale of 4 gives a marker scale of 1 / 4 = 0.25.
  EXPECT_EQ(markers[0]->scale.value, (Vec3<float>{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(g_aidLineHolder->rotation.value, (Rotation{0, 0, 1, 0}));
}

// Red wins over cyan; a selection past the end leaves no marker red; a removal leaves one marker per
// remaining point.
TEST_F(BezierAids, MarkersAreRedOnTheSelectionCyanOnFixedPointsAndGreenElsewhere) {
  Ptr<BezierShift> shift = curveOf<BezierShift>({{0, 0}, {0.5f, 0.5f}, {0, 1}, {1, 1}}, {true, false, true, true}, 2);
  shift->update();
  showSelected(*shift);
  const int samples = shift->samples.count;
  EXPECT_GT(samples, 0);
  ASSERT_EQ(aidLinePoints().count, samples + 4);
  // The four polygon points follow the samples, again last point first, so the entry at index
  // samples is point 3, (1, 1).
  expectNear(aidLinePoints()[unsigned(samples)], {1, 1, 0});
  std::vector<Transform*> markers = markersOf(*g_aidLineHolder);
  ASSERT_EQ(markers.size(), 4u);
  // Point 2 is both fixed and selected, which is what tests that red goes before cyan.
  const Node* expected[] = {g_cyanBall.get(), g_greenBall.get(), g_redBall.get(), g_cyanBall.get()};
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(ballOf(markers[k]), expected[k]) << k;

  (*shift->fieldInts())[0u] = 9;
  refreshSelectedVisualAid();
  for (Transform* marker : markersOf(*g_aidLineHolder)) EXPECT_NE(ballOf(marker), g_redBall.get());

  (*shift->fieldInts())[0u] = 1;
  shift->removeSelectedPoint();
  refreshSelectedVisualAid();
  EXPECT_EQ(markersOf(*g_aidLineHolder).size(), 3u);
}

TEST_F(BezierAids, TheTapeTurnsAQuarterRoundYAndTheBendDrawsIn3D) {
  Ptr<BezierTape> tape = curveOf<BezierTape>({{0, 0}, {0, 1}}, {true, true}, 0);
  showSelected(*tape);
  EXPECT_EQ(g_aidLineHolder->rotation.value, (Rotation{0, 1, 0, -1.5707963f}));

  Ptr<BezierBend> bend = new BezierBend;
  bend->point.value = M_<Vec3<float>>{{0, 0, 0}, {0, 1, 2}};
  bend->fix.value = M_<bool>{true, true};
  showSelected(*bend);
  // The holder is shared, so the bend has to replace the quarter turn the tape left in it.
  EXPECT_EQ(g_aidLineHolder->rotation.value, (Rotation{0, 0, 1, 0}));
  // The two polygon points end the list in reverse order, so the entry before the last is point 1.
  expectNear(aidLinePoints()[aidLinePoints().count - 2u], {0, 1, 2});
}

TEST_F(BezierAids, EmptyCurvesShowNothingAndMissingListsThrow) {
  // Starts from a non-null aid, so the null below can only come from the refresh.
  g_shownAid = g_cageHolder.get();
  Ptr<BezierTwist> none = new BezierTwist;
  showSelected(*none);
  EXPECT_EQ(g_shownAid, nullptr);

  // Three points with a single fix flag: the flags run out at point 1.
  Ptr<BezierScale> shortFix = curveOf<BezierScale>({{0, 0}, {1, 1}, {2, 2}}, {true}, 0);
  EXPECT_ANY_THROW(shortFix->showAid());
  Ptr<BezierScale> noSelection = curveOf<BezierScale>({{0, 0}, {1, 1}}, {true, true}, 0);
  (*noSelection->fieldInts()).resize(0);
  EXPECT_ANY_THROW(noSelection->showAid());
}

TEST_F(BezierAids, TheLatheBuildShowsItsPatchCageWhileTheToolMovesObjects) {
  Ptr<BezierLatheBuild> build = new BezierLatheBuild;
  build->addPoint();
  showSelected(*build);
  EXPECT_EQ(g_shownAid, g_aidLineHolder.get());
  EXPECT_EQ(markersOf(*g_aidLineHolder).size(), 2u);
  // The patch lies in no model: its cage aid keeps what was shown.
  ScopedTransformTool tool;
  tool->selectObject.value = true;
  // The curve aid would put g_aidLineHolder here, so an unchanged cage holder shows that the curve
  // was not drawn.
  g_shownAid = g_cageHolder.get();
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
}

}  // namespace
