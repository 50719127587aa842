// The cage writers of a patch and the model-cage aid of a selected patch or group build.

#include <cmath>

#include "builds/group_build.h"
#include "nodes/creation_tools.h"
#include "nodes/option_tools.h"
#include "nurbs/cage_line_writers.h"
#include "tests/aids/aid_fixture.h"
#include "tests/nodes/scoped_transform_tool.h"

namespace {

using CageAid = AidFixture;

bool sameColor(const Color3f& a, const Color3f& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Rows then columns of a net, each polyline closed by -1.
M_<int> netLines(int first, int nU, int nV, int step) {
  M_<int> out;
  for (int r = 0; r < nV; r += step) {
    for (int c = 0; c < nU; c += step) out.append(first + r * nU + c);
    out.append(-1);
  }
  for (int c = 0; c < nU; c += step) {
    for (int r = 0; r < nV; r += step) out.append(first + r * nU + c);
    out.append(-1);
  }
  return out;
}

TEST_F(CageAid, TheFullWriterJoinsEveryRowAndColumnAndColoursInnerPointsOfASplineNet) {
  NurbsPatch& a = patchRow("a", 2, 2);
  NurbsPatch& b = patchRow("b", 3, 3);
  prepare();
  b.translation.value = {10, 0, 0};
  select(&b);
  showCageAid(model.get());

  ASSERT_EQ(cagePoints().count, 4 + 9);
  EXPECT_EQ(cagePoints()[4 + 4], (Vec3<float>{11, 1, 0}));
  M_<int> expected = netLines(0, 2, 2, 1);
  expected.appendArray(netLines(4, 3, 3, 1));
  EXPECT_EQ(cageIndex(), expected);
  // The 2 x 2 patch has no inner point; of the 3 x 3 spline net only the middle one.
  for (int i = 0; i < 13; ++i)
    EXPECT_TRUE(sameColor(cageColors()[unsigned(i)], i == 8 ? kCageInnerColor : kCagePointColor)) << i;

  // A patch whose cage is off gives its points but no lines; picked objects show red.
  b.cage.value = false;
  a.object.value = true;
  ScopedTransformTool tool;
  tool->selectObject.value = true;
  showCageAid(model.get());
  EXPECT_EQ(cageIndex(), netLines(0, 2, 2, 1));
  EXPECT_TRUE(sameColor(cageColors()[0], kPickedObjectCageColor));
  EXPECT_TRUE(sameColor(cageColors()[4], kCagePointColor));
  EXPECT_TRUE(markers().empty());
}

TEST_F(CageAid, BoxModellingJoinsOnlyThePointsOnTheSurface) {
  NurbsPatch& b = patchRow("b", 3, 3);
  prepare();
  currentScene->mode.value = 0x800000;
  select(&b);
  showCageAid(model.get());
  EXPECT_EQ(cageIndex(), netLines(0, 3, 3, 2));
  // The knot view writes patch after patch and shows every point in one colour.
  for (const Color3f& color : cageColors()) EXPECT_TRUE(sameColor(color, kCageInnerColor));

  M_<bool> mask;
  mask.resize(9);
  b.markBoxCagePoints(mask);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(mask[unsigned(i)], i == 0 || i == 2 || i == 6 || i == 8) << i;
}

TEST(CageLineWriters, FrontFacingQuadEdgesMarkTheirEndsAndGiveTheCentre) {
  M_<Vec2<float>> screen;
  // A square counter-clockwise on the screen (y up): every edge faces the viewer.
  screen.append({0, 0}).append({2, 0}).append({2, 2}).append({0, 2}).append({5, 5});
  M_<bool> mask;
  mask.resize(5);
  float cx = 0, cy = 0;
  markFrontFacingQuadEdges(0, 1, 2, 3, screen, mask, cx, cy);
  EXPECT_FLOAT_EQ(cx, 1);
  EXPECT_FLOAT_EQ(cy, 1);
  EXPECT_EQ(mask, (M_<bool>{true, true, true, true, false}));

  M_<bool> back;
  back.resize(5);
  markFrontFacingQuadEdges(3, 2, 1, 0, screen, back, cx, cy);
  EXPECT_EQ(back, (M_<bool>{false, false, false, false, false}));
  EXPECT_THROW(markFrontFacingQuadEdges(0, 1, 2, 9, screen, back, cx, cy), M_<Vec2<float>>*);
}

TEST_F(CageAid, SelectedPointsGetRedMarkersAtTheirWorldPlacesKeepingTheirScreenSize) {
  NurbsPatch& b = patchRow("b", 3, 3);
  prepare();
  b.translation.value = {0, 0, 5};
  currentScene->viewScale = {4, 4, 4};
  select(&b);
  selectPoint(b, 4);
  selectPoint(b, 8);
  showCageAid(model.get());
  ASSERT_EQ(markers().size(), 2u);
  EXPECT_EQ(markers()[0]->translation.value, (Vec3<float>{1, 1, 5}));
  EXPECT_EQ(markers()[1]->translation.value, (Vec3<float>{2, 2, 5}));
  EXPECT_EQ(markers()[0]->scale.value, (Vec3<float>{0.25f, 0.25f, 0.25f}));
  EXPECT_EQ(ballOf(markers()[1]), g_redBall.get());

  // Single-active mode: the others green, the active one red and last; none active: all green.
  currentScene->mode.value = 0x4000;
  activeSelectionIndex = 0;
  showCageAid(model.get());
  ASSERT_EQ(markers().size(), 2u);
  EXPECT_EQ(ballOf(markers()[0]), g_greenBall.get());
  EXPECT_EQ(ballOf(markers()[1]), g_redBall.get());
  EXPECT_EQ(markers()[1]->translation.value, (Vec3<float>{1, 1, 5}));
  activeSelectionIndex = -1;
  showCageAid(model.get());
  for (Transform* marker : markers()) EXPECT_EQ(ballOf(marker), g_greenBall.get());
}

TEST_F(CageAid, HomeModeOnlyResetsTheHolderAndAnotherModelsSelectionIsDropped) {
  NurbsPatch& b = patchRow("b", 3, 3);
  prepare();
  select(&b);
  g_cageHolder->translation.value = {1, 2, 3};
  g_shownAid = nullptr;
  currentScene->mode.value = 0x1;
  showCageAid(model.get());
  EXPECT_EQ(g_cageHolder->translation.value, (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(g_shownAid, nullptr);
  EXPECT_EQ(cagePoints().count, 0);

  PatchModel other;
  NurbsPatch& foreign = other.addPatch("x", 2, 2);
  other.prepare();
  selectPoint(foreign, 1);
  currentScene->mode.value = 0;
  showCageAid(model.get());
  EXPECT_EQ(selectedControlPoints.count, 0);
  EXPECT_EQ(selectedControlPointStarts.count, 0);
  EXPECT_TRUE(markers().empty());
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
}

TEST_F(CageAid, AGrabbedPointOfASelectedLineShowsItsOtherPointsButTheJoinedEnds) {
  NurbsPatch& line = patchRow("line", 5, 1);
  prepare();
  line.uJoinEnds.value = true;
  line.editPositions[0] = 2;
  select(&line);
  selectPoint(line, 2);
  showCageAid(model.get());
  // The red marker of the grabbed point, then green ones on points 1 and 3.
  ASSERT_EQ(markers().size(), 3u);
  EXPECT_EQ(ballOf(markers()[0]), g_redBall.get());
  EXPECT_EQ(markers()[1]->translation.value, (Vec3<float>{1, 0, 0}));
  EXPECT_EQ(markers()[2]->translation.value, (Vec3<float>{3, 0, 0}));
  EXPECT_EQ(ballOf(markers()[2]), g_greenBall.get());
}

TEST_F(CageAid, AGroupBuildShowsTheCageOfItsModel) {
  patchRow("b", 3, 3);
  Ptr<GroupBuild> group = new GroupBuild();
  model->build.value.append(group.get());
  addRow(group.get(), 1);
  prepare();
  select(group.get());
  refreshSelectedVisualAid();
  EXPECT_EQ(g_shownAid, g_cageHolder.get());
  EXPECT_EQ(cagePoints().count, 9);
}

TEST_F(CageAid, TheCoarseViewAppendsAGridOfSurfacePointsAndInnerIsoLines) {
  NurbsPatch& b = patchRow("b", 7, 7);
  prepare();
  b.showAll.value = false;
  g_coarseCageView = true;
  select(&b);
  showCageAid(model.get());
  // k = m = 3: a 5 x 5 grid, then the 8 samples of each iso-line (three per family) between its grid points.
  const int grid = 5 * 5;
  ASSERT_GE(cagePoints().count, grid);
  EXPECT_NEAR(cagePoints()[0].x, 0, 1e-4f);
  EXPECT_NEAR(cagePoints()[24].x, 6, 1e-4f);
  EXPECT_NEAR(cagePoints()[24].y, 6, 1e-4f);
  EXPECT_EQ(cagePoints().count, grid + 2 * 3 * 8);
  EXPECT_EQ(cageColors().count, cagePoints().count);
  // Only the middle iso-line of each family is drawn, from sample 2 to sample 4k - 2.
  int lines = 0;
  for (int index : cageIndex()) lines += index == -1;
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(cageIndex().count, 2 * (12 - 3 + 1));
}

// In the coarse view the patches follow one another in the cage; a selected point's marker stands
// on its patch's coarse grid (a patch showing all its points: on its net point).
TEST_F(CageAid, InTheCoarseViewMarkersStandOnTheCoarseGridOfTheirPatch) {
  NurbsPatch& a = patchRow("a", 7, 7);
  NurbsPatch& b = patchRow("b", 3, 3);
  prepare();
  a.showAll.value = false;
  b.showAll.value = true;
  g_coarseCageView = true;
  select(&a);
  selectPoint(a, 0);
  selectPoint(a, 16);
  selectPoint(a, 48);
  selectPoint(b, 4);
  showCageAid(model.get());

  // a: a 5 x 5 grid and 48 iso-line samples; b's whole net after them.
  const int bFirst = 25 + 48;
  ASSERT_EQ(cagePoints().count, bFirst + 9);
  EXPECT_EQ(cageColors().count, cagePoints().count);
  EXPECT_NEAR(cagePoints()[24u].x, 6, 1e-4f);
  EXPECT_NEAR(cagePoints()[24u].y, 6, 1e-4f);
  // The patch's first entry + the point's coarse-grid index: (0, 0) -> 0, (2, 2) -> 12, (6, 6) -> the
  // grid's last corner 24; b's point 4 -> its net point.
  const int expectedIndex[] = {0, 12, 24, bFirst + 4};
  const std::vector<Transform*> placed = markers();
  ASSERT_EQ(placed.size(), 4u);
  for (unsigned i = 0; i < 4; ++i) {
    EXPECT_EQ(ballOf(placed[i]), g_redBall.get()) << i;
    EXPECT_EQ(placed[i]->translation.value, cagePoints()[unsigned(expectedIndex[i])]) << i;
  }
  // The grid point (2, 2) lies at the middle of the surface, not at the design point (2, 2, 0).
  EXPECT_NEAR(placed[1]->translation.value.x, 3, 1e-4f);
  EXPECT_NEAR(placed[1]->translation.value.y, 3, 1e-4f);
  EXPECT_EQ(placed[3]->translation.value, (Vec3<float>{1, 1, 0}));
  EXPECT_EQ(b.firstPointIndex, 49) << "the net's own first cage index outside the coarse view";
}

}  // namespace

namespace {

// The transform tool stands in the cage from its lever selection on, unless the selected points share
// a screen position; the armed radial tug adds its green circle around the grabbed point as stored.
TEST_F(CageAid, TheTransformToolJoinsAtItsLeverCountAndTheArmedTugDrawsItsCircle) {
  NurbsPatch& b = patchRow("b", 3, 3);
  prepare();
  b.translation.value = {0, 0, 5};
  g_transformCP = new TransformCP();
  select(&b);
  selectPoint(b, 0);
  selectPoint(b, 1);
  refreshSelectedVisualAid();
  const auto holds = [](Node* child) {
    for (const Ptr<Node>& held : g_cageHolder->children.value)
      if (held.get() == child) return true;
    return false;
  };
  EXPECT_FALSE(holds(g_transformCP.get())) << "two points, lever selection 3";
  selectPoint(b, 2);
  refreshSelectedVisualAid();
  EXPECT_TRUE(holds(g_transformCP.get()));
  g_transformCP->sameScreenPosition.value = true;
  refreshSelectedVisualAid();
  EXPECT_FALSE(holds(g_transformCP.get()));
  g_transformCP = nullptr;

  const int cageCount = cagePoints().count;
  const int indexCount = cageIndex().count;
  radialTug().active = true;
  radialTug().radius.value = 0.5f;
  b.editPositions[0] = 4;
  refreshSelectedVisualAid();
  radialTug().active = false;
  ASSERT_EQ(cagePoints().count, cageCount + 129);
  ASSERT_EQ(cageColors().count, cagePoints().count);
  EXPECT_TRUE(sameColor(cageColors()[unsigned(cageCount)], {0, 1, 0}));
  // Without a view turn the circle lies in z = 1 around design point 4 (1, 1, 0), radius 0.5.
  for (int k : {0, 32, 64, 128}) {
    const Vec3<float> p = cagePoints()[unsigned(cageCount + k)];
    EXPECT_NEAR(std::hypot(p.x - 1, p.y - 1), 0.5f, 1e-5f) << k;
    EXPECT_NEAR(p.z, 0, 1e-6f) << k;
  }
  EXPECT_NEAR(cagePoints()[unsigned(cageCount)].x, cagePoints()[unsigned(cageCount + 128)].x, 1e-5f);
  ASSERT_EQ(cageIndex().count, indexCount + 129);
  EXPECT_EQ(cageIndex()[unsigned(indexCount)], cageCount);
  EXPECT_EQ(cageIndex()[unsigned(cageIndex().count - 1)], cageCount + 128);

  // An empty grabbed-point list abandons the refresh with the list.
  radialTug().active = true;
  b.editPositions.resize(0);
  EXPECT_THROW(refreshSelectedVisualAid(), M_<int>*);
  radialTug().active = false;
  radialTug().radius.value = 0.2f;
  b.editPositions.append(0);
}

}  // namespace
