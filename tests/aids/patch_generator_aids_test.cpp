// The surface generators' aids: a Bezier patch's zones, a subdivision cage's selected quad and the
// primitive builds' patch cage.

#include "builds/sphere_torus_builds.h"
#include "builds/subdivision_build.h"
#include "effects/bezier_patch.h"
#include "tests/aids/aid_fixture.h"
#include "tests/core/vector_checks.h"
#include "tests/nodes/scoped_transform_tool.h"
#include "view/geometry_2d.h"

namespace {

using PatchGeneratorAids = GizmoAidFixture;

// Two 4 x 4 zones side by side: points 0..15 at x 0..3 and 16..31 at x 10..13.
Ptr<BezierPatch> twoZones(int selected, int zone) {
  // Slot 0 of fieldInts takes the selected point as an index into the whole point list, and slot 3
  // takes the zone, so the list needs at least four entries.
  Ptr<BezierPatch> patch = new BezierPatch;
  M_<Vec3<float>> points;
  for (int z = 0; z < 2; ++z)
    for (int v = 0; v < 4; ++v)
      for (int u = 0; u < 4; ++u) points.append({float(10 * z + u), float(v), 0});
  patch->point.value = points;
  patch->dim.value = M_<Vec2<float>>{{4, 4}, {4, 4}};
  (*patch->fieldInts()).resize(4);
  (*patch->fieldInts())[0u] = selected;
  (*patch->fieldInts())[3u] = zone;
  return patch;
}

TEST_F(PatchGeneratorAids, ABezierPatchDrawsEveryZoneAndMarksOnlyTheSelectedOne) {
  currentScene->viewScale = {2, 2, 2};
  // Zone 1 starts at point 16, so point 21 is its entry 21 - 16 = 5, the one marker expected red
  // below.
  Ptr<BezierPatch> patch = twoZones(21, 1);
  showSelected(*patch);
  ASSERT_EQ(g_shownAid, g_aidLineHolder.get());
  EXPECT_EQ(aidLinePoints().count, 32);
  // 8 rows and 8 columns per zone of 4 indices and a -1 each.
  const M_<int>& index = aidLineIndex();
  ASSERT_EQ(index.count, 2 * 8 * 5);
  // Zone 0 fills entries 0 to 39, so entry 40 opens zone 1. Its four rows take 4 * 5 = 20 entries,
  // which puts its first column at entry 60, stepping by the row length of 4.
  EXPECT_EQ((M_<int>{index[40u], index[41u], index[42u], index[43u], index[44u]}), (M_<int>{16, 17, 18, 19, -1}));
  EXPECT_EQ((M_<int>{index[60u], index[61u], index[62u], index[63u]}), (M_<int>{16, 20, 24, 28}));
  const std::vector<Transform*> markers = markersOf(*g_aidLineHolder);
  ASSERT_EQ(markers.size(), 16u);
  EXPECT_EQ(markers[0]->translation.value, (Vec3<float>{10, 0, 0}));
  for (size_t j = 0; j < 16; ++j) EXPECT_EQ(ballOf(markers[j]), j == 5 ? g_redBall.get() : g_greenBall.get());
  // A view scale of 2 gives a marker scale of 1 / 2.
  EXPECT_EQ(markers[5]->scale.value, (Vec3<float>{0.5f, 0.5f, 0.5f}));
}

TEST_F(PatchGeneratorAids, ABezierPatchFollowsTheRubberBandAndRefusesShortOrMisfitLists) {
  Ptr<BezierPatch> patch = twoZones(0, 0);
  addRow(patch.get(), 1);
  select(patch.get());
  // The rectangle is two opposite corners. The band's first point takes x from the first corner
  // and y from the second, hence (-0.5, -0.5, 0).
  selectionRectangle = {-0.5f, 0.5f, 0, 0.5f, -0.5f, 0};
  g_shownAid = g_selectionOutlineGroup.get();
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, g_selectionOutlineGroup.get());
  auto* band = dynamic_cast<IndexedLineSet*>(g_selectionOutlineShape->geometry.value.get());
  EXPECT_EQ(band->coordIndex.value, (M_<int>{0, 1, 2, 3, 0}));
  expectNear(dynamic_cast<Coordinate*>(band->coord.value.get())->point.value[0u], {-0.5f, -0.5f, 0});
  EXPECT_EQ(aidLinePoints().count, 0) << "no Bezier lines while the band runs";
  // The rectangle is shared state: while it is set the refresh draws the band, so it must be
  // cleared before the list checks below can be reached.
  selectionRectangle = {};

  g_shownAid = nullptr;
  (*patch->fieldInts()).resize(3);
  // With three entries there is no slot 3 to read the zone from.
  EXPECT_ANY_THROW(refreshSelectedVisualAid());
  (*patch->fieldInts()).resize(4);
  // The zones now ask for 16 + 20 = 36 points while the patch holds 32.
  patch->dim.value = M_<Vec2<float>>{{4, 4}, {4, 5}};
  (*patch->fieldInts())[3u] = 1;
  EXPECT_ANY_THROW(refreshSelectedVisualAid());
  // An empty point list takes the aid off the screen without throwing, even though dim still asks
  // for 36 points.
  patch->point.value.resize(0);
  g_shownAid = g_cageHolder.get();
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, nullptr);
}

TEST_F(PatchGeneratorAids, ASubdivisionDrawsItsQuadsClosedAndColoursTheSelectedQuadsCorners) {
  Ptr<Subdivision> cage = new Subdivision;
  cage->point.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  // Four indices make a quad, with no -1 between quads. Face 1 is therefore entries 4 to 7, points
  // 1, 4, 5 and 2, and its corner 3 is point 2 at (1, 1, 0), the red one.
  cage->coordIndex.value = M_<int>{0, 1, 2, 3, 1, 4, 5, 2};
  cage->currentFace = 1;
  cage->currentCorner = 3;
  showSelected(*cage);
  ASSERT_EQ(g_shownAid, g_aidLineHolder.get());
  // Each quad becomes six entries: its four corners, the first corner again to close it, and -1.
  EXPECT_EQ(aidLineIndex(), (M_<int>{0, 1, 2, 3, 0, -1, 1, 4, 5, 2, 1, -1}));
  const std::vector<Transform*> markers = markersOf(*g_aidLineHolder);
  ASSERT_EQ(markers.size(), 4u);
  const Node* balls[] = {g_greenBall.get(), g_blueBall.get(), g_blueBall.get(), g_redBall.get()};
  const Vec3<float> corners[] = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ballOf(markers[i]), balls[i]) << i;
    EXPECT_EQ(markers[i]->translation.value, corners[i]) << i;
  }
}

TEST_F(PatchGeneratorAids, APrimitiveBuildShowsItsPatchCageOnlyWhileTheToolMovesObjects) {
  NurbsPatch& patch = patchRow("p", 3, 3);
  prepare();
  Ptr<SphereBuild> sphere = new SphereBuild;
  // The build's own patch gives way to one in the model.
  sphere->patchList.resize(0);
  sphere->patchList.append(Ptr<NurbsPatch>(&patch));
  // An aid is put on screen first, so the null below shows that the refresh took it down and not
  // merely that none was set.
  g_shownAid = g_aidLineHolder.get();
  showSelected(*sphere);
  EXPECT_EQ(g_shownAid, nullptr);
  ScopedTransformTool tool;
  tool->selectObject.value = true;
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
  EXPECT_GT(cagePoints().count, 0);
}

}  // namespace
