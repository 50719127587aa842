// Panel edits of a patch's design points and weights, and the claims and selections of its shown
// points.

#include <gtest/gtest.h>

#include "core/node_type_registry.h"
#include "model/cage_display.h"
#include "model/cage_table.h"
#include "nurbs/cage_display.h"
#include "tests/model/patch_model.h"

namespace {

// The helpers look past the patch's own lists into the model's cp and cw, so a test can tell
// whether an edit stopped at the patch or reached the gathered control points as well.
class PatchPointHandlers : public ::testing::Test, public PatchModel {
 protected:
  PatchPointHandlers() {
    // Googletest makes a new fixture object for each test, so the guard keeps the second and later
    // ones from registering the types again.
    if (builtInTypeCount == 0) registerNodeTypes();
  }

  // Goes through cpIndex, so prepare() has to have gathered the points before this is called.
  Vec3<float>& cpOf(NurbsPatch& patch, int i) { return model->cp.value[unsigned(patch.cpIndex.value[unsigned(i)])]; }
  float& cwOf(NurbsPatch& patch, int i) { return model->cw.value[unsigned(patch.cpIndex.value[unsigned(i)])]; }

  // A patch whose knots are integer clamped (neither spline kind) unless asked otherwise.
  NurbsPatch& shapedPatch(int nU, int nV, bool joined, bool splineV, bool splineU, bool inCage) {
    // addPatch has already made the knots by the count: quadratic spline ones when it is odd,
    // integer clamped ones when it is even. The flags below can only replace spline knots, so
    // splineV or splineU has an effect for odd counts only.
    NurbsPatch& p = addPatch("p", nU, nV);
    p.showAll.value = false;
    p.uJoinEnds.value = joined;
    if (!splineV) makeIntegerClampedKnots(nV, p.vKnot.value);
    if (!splineU) makeIntegerClampedKnots(nU, p.uKnot.value);
    p.inCage = inCage;
    return p;
  }
};

TEST_F(PatchPointHandlers, ADesignPointEditTakesTheEditedElementIntoTheWeightedPointAndCp) {
  NurbsPatch& p = addPatch("p", 3, 3);
  p.weight.value[5] = 2;
  // The weight was changed after addPatch had weighted the points, so they are weighted again
  // before prepare() gathers them into cp.
  p.weightPoints();
  prepare();
  p.editPositions[0] = 5;
  M_<Vec3<float>> edited = p.designPoint.value;
  edited[5] = {7, 8, 9};
  // Point 0 is changed in the list too but is not named by editPositions, so it must stay at (0,
  // 0, 0). Point 5 becomes (7, 8, 9) times its weight 2, which is (14, 16, 18).
  edited[0] = {-50, -50, -50};
  p.designPoint.set(edited);
  EXPECT_EQ(p.point.value[5], (Vec3<float>{14, 16, 18}));
  EXPECT_EQ(cpOf(p, 5), (Vec3<float>{14, 16, 18}));
  EXPECT_EQ(p.designPoint.value[5], (Vec3<float>{7, 8, 9}));
  EXPECT_EQ(p.designPoint.value[0], (Vec3<float>{0, 0, 0}));
}

TEST_F(PatchPointHandlers, AWeightEditKeepsTheListButReweightsOnlyTheEditedPointAndItsTwins) {
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 3, 3);
  prepare();
  // Point 5 of a and point 3 of b share one cage vertex: a face's first slot.
  for (int corner : {0, 1, 2}) model->cageTable.append(CtrlPolyPoint{&a, uint16_t(corner), 3});
  model->cageTable.append(CtrlPolyPoint{&a, 5, 2});
  model->cageTable.append(CtrlPolyPoint{&b, 3, 2});
  for (int k = 0; k < 3; ++k) model->cageTable.append(CtrlPolyPoint{});
  a.editPositions[0] = 5;
  const float cw4 = cwOf(a, 4);
  // Index 4 gets a new weight as well, though only 5 is being edited. The list keeps the 4, but
  // point 4 and its cw stay as they were. Point 5 is (2, 1, 0) times 3, and its twin in b is (0,
  // 1, 0) times 3.
  M_<float> weights{1, 1, 1, 1, 4, 3, 1, 1, 1};
  a.weight.set(weights);
  EXPECT_EQ(a.weight.value, weights);
  EXPECT_EQ(a.point.value[5], (Vec3<float>{6, 3, 0}));
  EXPECT_EQ(a.point.value[4], (Vec3<float>{1, 1, 0}));
  EXPECT_EQ(cwOf(a, 5), 3);
  EXPECT_EQ(cwOf(a, 4), cw4);
  EXPECT_EQ(b.weight.value[3], 3);
  EXPECT_EQ(b.point.value[3], (Vec3<float>{0, 3, 0}));
}

TEST_F(PatchPointHandlers, EditsThatNameNoPointOrABadWeightChangeNothing) {
  NurbsPatch& p = addPatch("p", 3, 3);
  prepare();
  const M_<Vec3<float>> points = p.point.value;
  const M_<float> weights = p.weight.value;
  M_<Vec3<float>> moved = p.designPoint.value;
  for (Vec3<float>& each : moved) each.z = 5;
  struct Case {
    const char* name;
    int edited;
    M_<float> weights;
  };
  // The first two cases carry a valid weight list, so the index alone is the ground for refusal;
  // the last two name a real point and fail by their weights.
  const Case cases[] = {
      {"outside the lists", 9, {2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {"negative index", -1, {2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {"zero weight", 4, {1, 1, 1, 1, 0, 1, 1, 1, 1}},
      {"short weight list", 4, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.editPositions[0] = c.edited;
    // Point 4 exists, so moving it would be a proper edit; only its weights are tried in those
    // cases.
    if (c.edited != 4) p.designPoint.set(moved);
    p.weight.set(c.weights);
    EXPECT_EQ(p.point.value, points);
    EXPECT_EQ(p.weight.value, weights);
  }
  // With no edit position at all, an edit names no point.
  p.editPositions.resize(0);
  p.designPoint.set(moved);
  EXPECT_EQ(p.point.value, points);
  p.editPositions.resize(4);
}

// The owner entries a claim wrote, as point indices.
M_<int> claimed(const M_<NurbsPatch*>& owners) {
  // The indices come out ascending, which is row by row for a patch, so the result compares
  // directly with grid().
  M_<int> out;
  for (int i = 0; i < owners.count; ++i)
    if (owners[unsigned(i)]) out.append(i);
  return out;
}

// Lists the points row by row: grid(9, {1, 2}, {1, 3}) is 10, 12, 19, 21. Rows and columns have to
// be given ascending to match claimed().
M_<int> grid(int nU, const M_<int>& rows, const M_<int>& columns) {
  M_<int> out;
  for (int r : rows)
    for (int c : columns) out.append(r * nU + c);
  return out;
}

TEST_F(PatchPointHandlers, ObjectsClaimTheirShownPointsOnlyWithTheCageShown) {
  NurbsPatch& p = shapedPatch(9, 5, true, false, false, true);
  M_<NurbsPatch*> owners;
  owners.resize(45);
  selectAsObject(p, owners);
  EXPECT_TRUE(p.object.value);
  EXPECT_EQ(claimed(owners), grid(9, {1, 2, 3}, {1, 3, 5, 7}));

  // In the rectangle: the shown points left of x = 4.
  for (NurbsPatch*& owner : owners) owner = nullptr;
  claimShownPointsInRectangle(p, owners, [](const Vec3<float>& q) { return q.x < 4; });
  EXPECT_EQ(claimed(owners), grid(9, {1, 2, 3}, {1, 3}));

  for (NurbsPatch*& owner : owners) owner = nullptr;
  // Hiding the cage stops the claims but not the selection of the object itself.
  p.cage.value = false;
  p.object.value = false;
  selectAsObject(p, owners);
  EXPECT_TRUE(p.object.value);
  EXPECT_EQ(claimed(owners).count, 0);
  claimShownPointsInRectangle(p, owners, [](const Vec3<float>&) { return true; });
  EXPECT_EQ(claimed(owners).count, 0);

  // Ten owners are too few for 45 points: the first shown point, row 1 and column 1, already has
  // index 10.
  owners.resize(10);
  p.cage.value = true;
  EXPECT_THROW(claimShownPoints(p, owners), M_<NurbsPatch*>*);
}

TEST_F(PatchPointHandlers, TheKnotNetPickClaimsThePointsItsInteriorNodesStandFor) {
  NurbsPatch& p = shapedPatch(9, 9, false, true, true, false);
  // The 6 x 6 net at offset 3, node (row, column) at (column, row).
  M_<Vec3<float>> net;
  net.resize(3);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) net.append({float(c), float(r), 0});
  M_<NurbsPatch*> owners;
  owners.resize(81);
  // The predicate ignores y, so both interior net rows pass and give point rows 3 and 5. Net
  // columns 4 and 5 also lie right of 2.5, but they are not interior and claim nothing.
  claimNetNodesInRectangle(p, owners, net, 3, [](float x, float) { return x > 2.5f; });
  // Net columns 2 and 3 stand for point columns 3 and 5; only column 3 lies right of 2.5.
  EXPECT_EQ(claimed(owners), grid(9, {3, 5}, {5}));
}

TEST_F(PatchPointHandlers, ControlLinesAndRowSelectionsFollowTheKnotKinds) {
  struct Case {
    const char* name;
    int nU, nV;
    bool joined, splineV, splineU, inCage;
    int k;
    M_<int> rowColumns;  // claimRowLine's columns of row k
    bool selectsFirst;
    SelectedGrid rowGrid;
    M_<int> columnRows;  // claimColumnLine's rows of column k
    M_<int> selectedRows, selectedColumns;  // selectControlPointRows from row k
    SelectedGrid selectionGrid;
  };
  // No call writes -1 as a size in these cases, so this value shows whether g_selectedGrid was
  // left alone.
  const SelectedGrid unchanged{-1, -1};
  const Case cases[] = {
      {"lathe, quadratic v", 9, 7, true, true, false, false, 1, {1, 3, 5, 7, 8}, true, unchanged, {0, 1, 2, 3, 4, 5, 6},
       {1, 3, 5, 6}, {0, 1, 3, 5, 7, 8}, unchanged},
      {"lathe, integer v, in the cage", 9, 7, true, false, false, true, 2, {1, 3, 5, 7}, false, {4, 4},
       {1, 2, 3, 4, 5}, {2, 3, 4, 5}, {1, 3, 5, 7}, {4, 4}},
      {"quadratic v", 7, 7, false, true, true, false, 2, {0, 1, 3, 5, 6}, false, {3, 2}, {0, 1, 3, 5, 6}, {3, 5, 6},
       {0, 1, 3, 5, 6}, {3, 2}},
      {"quadratic v, in the cage", 7, 7, false, true, true, true, 1, {1, 3, 5}, false, {3, 2}, {1, 3, 5}, {1, 3, 5},
       {1, 3, 5}, {3, 2}},
      {"quadratic u", 7, 4, false, false, true, false, 1, {1, 3, 5, 6}, true, unchanged, {0, 1, 3}, {1, 2, 3},
       {0, 1, 3, 5, 6}, unchanged},
      {"neither, in the cage", 5, 5, false, false, false, true, 1, {1, 2, 3}, false, unchanged, {1, 2, 3}, {1, 2, 3},
       {1, 2, 3}, unchanged},
      {"neither", 4, 4, false, false, false, false, 1, {0, 1, 2, 3}, false, unchanged, {0, 1, 2, 3}, {1, 2, 3},
       {0, 1, 2, 3}, unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model->build.value.resize(0);
    NurbsPatch& p = shapedPatch(c.nU, c.nV, c.joined, c.splineV, c.splineU, c.inCage);
    M_<NurbsPatch*> owners;
    owners.resize(c.nU * c.nV);
    M_<ControlPoint> selection;
    M_<Vec3<float>> starts;
    // The grid is a global that outlives each call, so it is reset before both calls that may
    // write it.
    g_selectedGrid = unchanged;
    claimRowLine(c.k, c.nU, c.nV, owners, p, selection, starts);
    EXPECT_EQ(claimed(owners), grid(c.nU, {c.k}, c.rowColumns));
    EXPECT_EQ(selection.count, c.selectsFirst ? 1 : 0);
    if (c.selectsFirst) {
      // In these cases column 0 is missing from rowColumns: the first point of the row goes into
      // the selection instead of the owners, as index 9 does for row 1 of nine columns.
      EXPECT_EQ(selection[0].index, c.k * c.nU);
    }
    EXPECT_EQ(g_selectedGrid.columns, c.rowGrid.columns);
    EXPECT_EQ(g_selectedGrid.rows, c.rowGrid.rows);

    for (NurbsPatch*& owner : owners) owner = nullptr;
    claimColumnLine(c.k, c.nU, c.nV, p, owners);
    EXPECT_EQ(claimed(owners), grid(c.nU, c.columnRows, {c.k}));

    selection.resize(0);
    g_selectedGrid = unchanged;
    selectControlPointRows(c.nU, p, c.k, c.nV, selection, starts);
    M_<int> indices;
    for (const ControlPoint& point : selection) indices.append(point.index);
    // The order counts too: row by row, starting at the first shown row not below k. With k = 2
    // and shown rows 0, 1, 3, 5, 6 that leaves 3, 5, 6.
    EXPECT_EQ(indices, grid(c.nU, c.selectedRows, c.selectedColumns));
    EXPECT_EQ(g_selectedGrid.columns, c.selectionGrid.columns);
    EXPECT_EQ(g_selectedGrid.rows, c.selectionGrid.rows);
  }
}

}  // namespace
