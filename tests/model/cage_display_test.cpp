// The cage display of a model: the nets its patches write, their shown points, the front-facing
// flags of the backface mode, the face outlines, the face mesh, slot edges and iso-curves.

#include <gtest/gtest.h>

#include "core/edit_mode.h"
#include "core/node_type_registry.h"
#include "model/cage_display.h"
#include "model/cage_table.h"
#include "nurbs/cage_display.h"
#include "tests/model/patch_model.h"

namespace {

using Table = M_<CtrlPolyPoint>;

CtrlPolyPoint at(NurbsPatch* patch, int index, int run) {
  return CtrlPolyPoint{patch, uint16_t(index), int16_t(run)};
}

void appendFace(Table& table, std::initializer_list<CtrlPolyPoint> corners) {
  const int n = int(corners.size());
  for (CtrlPolyPoint corner : corners) {
    corner.run = int16_t(n);
    table.append(corner);
  }
  for (int k = 0; k <= n; ++k) table.append(CtrlPolyPoint{});
}

// Rows (each through `along`) then columns (each through alongColumns).
M_<int> lines(int nU, M_<int> rows, M_<int> along, M_<int> columns, M_<int> alongColumns) {
  M_<int> out;
  for (int r : rows) {
    for (int c : along) out.append(r * nU + c);
    out.append(-1);
  }
  for (int c : columns) {
    for (int r : alongColumns) out.append(r * nU + c);
    out.append(-1);
  }
  return out;
}

bool holds(const M_<int>& list, int value) {
  for (int entry : list)
    if (entry == value) return true;
  return false;
}

M_<int> tail(const M_<int>& list, int length) {
  M_<int> out;
  for (int i = list.count - length; i < list.count; ++i) out.append(list[unsigned(i)]);
  return out;
}

class CageDisplay : public ::testing::Test, public PatchModel {
 protected:
  CageDisplay() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }
  void TearDown() override {
    g_selectedCageFaces.resize(0);
  }

  NurbsPatch& patch(int nU, int nV, bool joined, bool splineV, bool splineU, bool inCage) {
    NurbsPatch& p = addPatch("p", nU, nV);
    p.showAll.value = false;
    p.uJoinEnds.value = joined;
    if (!splineV) makeIntegerClampedKnots(nV, p.vKnot.value);
    if (!splineU) makeIntegerClampedKnots(nU, p.uKnot.value);
    prepare();
    p.inCage = inCage;
    return p;
  }

  M_<Vec3<float>> points;
  M_<Color3f> colors;
  M_<int> coordIndex;
  CageLineArrays out{points, colors, coordIndex};

  void sizeArrays() {
    points.resize(model->patchPointCount);
    colors.resize(model->patchPointCount);
    coordIndex.resize(0);
  }
};

TEST_F(CageDisplay, TheNetRunsThroughTheShownPointsOfEachKindOfPatch) {
  struct Case {
    const char* name;
    int nU, nV;
    bool joined, splineV, splineU, inCage;
    M_<int> expected;
    ShownGrid shown;
  };
  const M_<int> withEnds7{0, 1, 3, 5, 6};
  const Case cases[] = {
      {"lathe", 9, 4, true, false, false, false,
       lines(9, {0, 1, 2, 3}, {7, 1, 3, 5, 7}, {1, 3, 5, 7}, {0, 1, 2, 3}), {{0, 1, 2, 3}, {1, 3, 5, 7}}},
      {"lathe in the cage", 9, 5, true, false, false, true,
       lines(9, {1, 2, 3}, {1, 3, 5, 7}, {1, 3, 5, 7}, {1, 2, 3}), {{1, 2, 3}, {1, 3, 5, 7}}},
      {"spline in v", 7, 7, false, true, true, false, lines(7, withEnds7, withEnds7, withEnds7, withEnds7),
       {withEnds7, withEnds7}},
      {"spline in v, in the cage", 7, 7, false, true, true, true,
       lines(7, {1, 3, 5}, {1, 3, 5}, {1, 3, 5}, {1, 3, 5}), {{1, 3, 5}, {1, 3, 5}}},
      {"spline in u", 5, 4, false, false, true, false,
       lines(5, {0, 1, 2, 3}, {0, 1, 3, 4}, {0, 1, 3, 4}, {0, 1, 2, 3}), {{0, 1, 2, 3}, {1, 3}}},
      {"neither, in the cage", 4, 4, false, false, false, true, lines(4, {1, 2}, {1, 2}, {1, 2}, {1, 2}),
       {{1, 2}, {1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model->build.value.resize(0);
    NurbsPatch& p = patch(c.nU, c.nV, c.joined, c.splineV, c.splineU, c.inCage);
    sizeArrays();
    refreshControlNet(p, out, 0);
    EXPECT_EQ(coordIndex, c.expected);
    const ShownGrid shown = shownControlPoints(p);
    EXPECT_EQ(shown.rows, c.shown.rows);
    EXPECT_EQ(shown.columns, c.shown.columns);
    // Without its cage the patch gives its points but no lines.
    p.cage.value = false;
    p.translation.value = {0, 0, 2};
    sizeArrays();
    refreshControlNet(p, out, 0);
    EXPECT_EQ(coordIndex.count, 0);
    EXPECT_EQ(points[unsigned(c.nU + 1)], (Vec3<float>{1, 1, 2}));
  }
}

TEST_F(CageDisplay, AnObjectIsRedOnlyWhileWholeObjectsArePicked) {
  NurbsPatch& p = patch(3, 3, false, true, true, false);
  p.object.value = true;
  sizeArrays();
  refreshControlNet(p, out, 0);
  EXPECT_EQ(colors[4], (Color3f{0, 1, 1}));
  g_cageDisplay.objectsPicked = true;
  refreshControlNet(p, out, 0);
  EXPECT_EQ(colors[4], (Color3f{1, 0, 0}));
}

// A 5 x 3 spline net facing +z: its quads turn anticlockwise on the screen (y up), as the faces the
// view draws and picks do, so it faces the viewer until the view turns round; inside out it faces
// the other way.
TEST_F(CageDisplay, BackfaceModeFlagsThePointsOfFacesTurnedToTheViewer) {
  NurbsPatch& p = patch(5, 3, false, true, true, false);
  sizeArrays();
  const M_<int> flagged{1, 3, 6, 8, 11, 13};
  const M_<int> flaggedLines{1, 3, -1, 6, 8, -1, 11, 13, -1, 1, 6, 11, -1, 3, 8, 13, -1};
  refreshCageLines(*model, out, kBackfaceSelectModeBit);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(bool(g_cageDisplay.visible[unsigned(i)]), holds(flagged, i)) << i;
  // Only segments between flagged points are drawn.
  EXPECT_EQ(coordIndex, flaggedLines);

  g_cageDisplay.viewMatrix.setRotation(0, 1, 0, 3.14159265f);
  refreshCageLines(*model, out, kBackfaceSelectModeBit);
  for (int i = 0; i < 15; ++i) EXPECT_FALSE(g_cageDisplay.visible[unsigned(i)]) << i;
  EXPECT_EQ(coordIndex.count, 0);
  EXPECT_NEAR(g_cageDisplay.screenPoints[8].x, -3, 1e-5f);
  EXPECT_NEAR(g_cageDisplay.screenPoints[8].y, 1, 1e-5f);

  p.insideOut.value = true;
  refreshCageLines(*model, out, kBackfaceSelectModeBit);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(bool(g_cageDisplay.visible[unsigned(i)]), holds(flagged, i)) << i;

  // The view's shift moves the picking positions with it.
  g_cageDisplay.viewMatrix.setTranslation(0.5f, -2, 0);
  refreshCageLines(*model, out, kBackfaceSelectModeBit);
  EXPECT_NEAR(g_cageDisplay.screenPoints[8].x, 3.5f, 1e-5f);
  EXPECT_NEAR(g_cageDisplay.screenPoints[8].y, -1, 1e-5f);
}

// A hair's strand draws its net only while strand points are edited; a plain patch beside it always.
TEST_F(CageDisplay, AStrandsNetShowsOnlyWithTheStrandPointsMode) {
  addPatch("plain", 3, 3).showAll.value = false;
  addPatch<Strand>("strand", 3, 3).showAll.value = false;
  prepare();
  sizeArrays();
  refreshCageLines(*model, out, 0);
  const M_<int> plainOnly = coordIndex;
  ASSERT_GT(plainOnly.count, 0);
  for (int i : plainOnly) EXPECT_LT(i, 9) << "no strand point";

  sizeArrays();
  refreshCageLines(*model, out, kStrandPointsModeBit);
  EXPECT_EQ(coordIndex.count, 2 * plainOnly.count);
  bool strandPoint = false;
  for (int i : coordIndex) strandPoint = strandPoint || i >= 9;
  EXPECT_TRUE(strandPoint);
}

TEST_F(CageDisplay, FaceOutlinesLinkedPointsAndTheFullView) {
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 3, 3);
  prepare();
  a.cage.value = false;
  // A face of the cage-less patch a with one corner on b; a face of a alone; a slot point of a.
  appendFace(model->cageTable, {at(&a, 0, 0), at(&a, 1, 0), at(&b, 4, 0)});
  const int second = model->cageTable.count;
  appendFace(model->cageTable, {at(&a, 3, 0), at(&a, 4, 0), at(&a, 5, 0)});
  model->cageTable[0u + 3] = at(&a, 2, 1);
  Link link;
  link.patch = &b;
  link.point = 7;
  model->links.append(link);
  sizeArrays();
  refreshCageLines(*model, out, 0);
  const M_<int> outline{0, 1, 13, 0, -1};
  ASSERT_GE(coordIndex.count, outline.count);
  EXPECT_EQ(tail(coordIndex, outline.count), outline);
  EXPECT_EQ(colors[2], (Color3f{0, 1, 0}));
  EXPECT_EQ(colors[9 + 7], (Color3f{0, 0, 1}));
  EXPECT_EQ(g_cageDisplay.indexCount, coordIndex.count);
  EXPECT_EQ(g_cageDisplay.pointCount, 18);
  (void)second;

  g_cageDisplay.showAllControlPoints = true;
  refreshCageLines(*model, out, 0);
  EXPECT_FALSE(holds(coordIndex, 0));
  EXPECT_NE(colors[9 + 7], (Color3f{0, 0, 1}));
}

// With the patch borders shown every patch whose cage is shown is outlined round its border points;
// the patch borders of a cage-less patch are not drawn.
TEST_F(CageDisplay, ThePatchBordersOutlineEveryShownPatch) {
  NurbsPatch& a = addPatch("a", 3, 3);
  addPatch("b", 4, 3);
  prepare();
  a.cage.value = false;
  const M_<int> outlineOfB{9, 10, 11, 12, 16, 20, 19, 18, 17, 13, 9, -1};
  sizeArrays();
  refreshCageLines(*model, out, 0);
  const M_<int> without = coordIndex;
  EXPECT_NE(tail(coordIndex, outlineOfB.count), outlineOfB);

  g_cageDisplay.showPatchBorders = true;
  refreshCageLines(*model, out, 0);
  EXPECT_EQ(coordIndex.count, without.count + outlineOfB.count) << "a's borders are not drawn";
  EXPECT_EQ(tail(coordIndex, outlineOfB.count), outlineOfB);
  EXPECT_EQ(g_cageDisplay.indexCount, coordIndex.count);
}

TEST_F(CageDisplay, TheFaceMeshColoursSelectedFacesMatchedInTableOrder) {
  NurbsPatch& p = addPatch("p", 3, 3);
  prepare();
  appendFace(model->cageTable, {at(&p, 0, 0), at(&p, 1, 0), at(&p, 4, 0), at(&p, 3, 0)});
  appendFace(model->cageTable, {at(&p, 1, 0), at(&p, 2, 0), at(&p, 5, 0)});
  Ptr<Part> part = new Part();
  M_<Vec3<float>> shown;
  for (int i = 0; i < 9; ++i) shown.append({float(i), 0, 0});
  g_selectedCageFaces = M_<int>{9, 0};
  buildCageFaceMesh(*model, *part, shown);
  ASSERT_EQ(part->triangles.count, 3);
  ASSERT_EQ(part->coord.value.count, 9);
  EXPECT_EQ(part->coord.value[1], (Vec3<float>{1, 0, 0}));
  EXPECT_EQ(part->coord.value[5], (Vec3<float>{3, 0, 0}));
  // Face 0 is listed after 9, so only face 9 turns red.
  EXPECT_EQ(part->vertexColors[0], (Color3f{0, 1, 1}));
  EXPECT_EQ(part->vertexColors[8], (Color3f{1, 0, 0}));

  g_cageDisplay.flaggedQuads = M_<ControlPoint>{{&p, 0}, {&p, 1}, {&p, 4}, {&p, 3}};
  buildFlaggedQuadMesh(*part, shown);
  EXPECT_EQ(part->triangles.count, 2);
  EXPECT_EQ(part->coord.value[2], (Vec3<float>{4, 0, 0}));
}

TEST_F(CageDisplay, SlotEdgesPairEntriesOfTwoPatchesOrTheNearerOfOne) {
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 3, 3);
  prepare();
  struct Case {
    M_<CtrlPolyPoint> slot;
    NurbsPatch* first;
    int p;
    NurbsPatch* second;
    bool found;
    int e1, e2;
  };
  const Case cases[] = {
      {{at(&a, 3, 2), at(&b, 5, 0)}, &a, 0, &b, true, 3, 5},
      {{at(&a, 1, 3), at(&b, 2, 0), at(&b, 8, 0)}, &a, 0, &b, true, 1, 8},
      {{at(&a, 1, 2), at(&a, 7, 0)}, &a, 6, &a, true, 7, 1},
      {{at(&a, 1, 2), at(&a, 7, 0)}, &a, 2, &a, true, 1, 7},
      {{at(&a, 3, 2), at(&a, 3, 0)}, &a, 3, &a, false, 0, 0},
      {{at(&a, 3, 1)}, &a, 3, &b, false, 0, 0},
  };
  for (const Case& c : cases) {
    model->cageTable = c.slot;
    int e1 = 0, e2 = 0;
    EXPECT_EQ(findEdgeInFaceSlots(*model, 0, c.first, c.p, c.second, e1, e2), c.found);
    EXPECT_EQ(e1, c.e1);
    EXPECT_EQ(e2, c.e2);
  }
}

TEST_F(CageDisplay, IsoCurvePiecesLieOnTheSurfaceAlongTheCageEdges) {
  NurbsPatch& p = patch(5, 5, false, true, true, false);
  sizeArrays();
  points.resize(0);
  // Row line 1 lies in the middle of the first v span (y = 1 on this flat net); segment 1 covers
  // u steps 2 to 6 of 8.
  appendRowIsoCurve(p, out, 1, 1);
  ASSERT_EQ(points.count, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(points[unsigned(i)].y, 1, 1e-5f);
    EXPECT_NEAR(points[unsigned(i)].x, 1 + 0.5f * float(i), 1e-5f);
  }
  EXPECT_EQ(coordIndex, (M_<int>{0, 1, 2, 3, 4, -1}));

  // An edge of a face inside one patch, between cells of one row, gets its row piece; the knot view
  // writes the net patch by patch first.
  appendFace(model->cageTable, {at(&p, 0, 0), at(&p, 2, 0), at(&p, 12, 0), at(&p, 10, 0)});
  refreshCageLinesByPatch(*model, out, 0);
  EXPECT_EQ(g_cageDisplay.patchOffsets, (M_<int>{0}));
  EXPECT_GT(points.count, 25);
  EXPECT_EQ(colors.count, points.count);
  for (int i = 25; i < points.count; ++i) EXPECT_NEAR(points[unsigned(i)].z, 0, 1e-5f) << i;
}

}  // namespace
