/*
 * Edits small control grids line by line and checks the points, weights and model indices that
 * result. Positions run row by row, so the entry for row r and column c is r * dim.x + c, and
 * cpIndex names the shared model point of each entry. Inserting a line interpolates its points and
 * appends new entries to the model, while removing, reversing, joining and bridging lines
 * rearrange or replace indices. Starting indices count up from 0, so an expected index list shows
 * directly where every point came from.
 */
#include "nurbs/patch_grid.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "nurbs/point_math.h"
#include "test_patch.h"

namespace {

using V3 = Vec3<float>;

// The model's shared points for a patch made by TestPatch::makeGrid (cpIndex 0 .. n - 1).
struct TestModel {
  M_<Vec3<float>> cp;
  M_<float> cw;
  explicit TestModel(int count) {
    cp.resize(count);
    cw.resize(count);
  }
  // The lists are handed out by reference, since insertions grow them and the tests read the new
  // counts here afterwards.
  ModelControlPoints points() { return {cp, cw}; }
};

// Copies into a standard vector so that a whole index list can be compared and printed in one
// check.
std::vector<int> indices(const M_<int>& list) {
  return std::vector<int>(list.begin(), list.end());
}

TEST(InsertColumn, AFractionOfTheWayWithWeightsHalfwayAndNewModelIndices) {
  TestPatch patch;
  patch.makeGrid(4, 2, [](int c, int r) { return float(c * 4 + r); });
  for (int i = 0; i < 8; ++i) patch.weights[unsigned(i)] = float(i + 1);
  TestModel model(8);
  insertColumnAt(patch.net, model.points(), 1, 0.25f);
  EXPECT_EQ(patch.dim.x, 5);
  EXPECT_EQ(model.cp.count, 10);
  EXPECT_EQ(model.cw.count, 10);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(patch.design(r, 2), (V3{1.25f, float(r), 5.0f + r})) << r;
    // The weight is always taken halfway, whatever the fraction for the position: 0.25 gives x =
    // 1.25, but weights 2 and 3 give 2.5 in row 0, and 6 and 7 give 6.5 in row 1.
    EXPECT_EQ(patch.weights[unsigned(r * 5 + 2)], 2.5f + 4 * r) << r;
    EXPECT_EQ(patch.design(r, 3), (V3{2, float(r), 8.0f + r})) << r;  // the old column 2 moved on
  }
  // The model had 8 points, so the new ones are numbered 8 for row 0 and 9 for row 1.
  EXPECT_EQ(indices(patch.cpIndex), (std::vector<int>{0, 1, 8, 2, 3, 4, 5, 9, 6, 7}));
}

TEST(InsertColumn, AfterTheLastColumnGoesBeforeIt) {
  TestPatch patch;
  patch.makeGrid(3, 1);
  TestModel model(3);
  // There is no column after column 2 to interpolate towards, so the new one goes between columns
  // 1 and 2, at x = 1.5.
  insertColumnAt(patch.net, model.points(), 2, 0.5f);
  EXPECT_EQ(patch.design(0, 2), (V3{1.5f, 0, 0}));
  EXPECT_EQ(patch.design(0, 3), (V3{2, 0, 0}));
  EXPECT_EQ(indices(patch.cpIndex), (std::vector<int>{0, 1, 3, 2}));
}

TEST(InsertColumn, APoleRowSharesItsModelPoint) {
  TestPatch patch;
  patch.makeGrid(3, 3);
  for (int c = 0; c < 3; ++c) patch.cpIndex[unsigned(c)] = 0;
  TestModel model(9);
  insertColumnAt(patch.net, model.points(), 0, 0.5f);
  // In the pole row the new entry repeats index 0. The other rows still take 9 + r, giving 10 and
  // 11, so number 9 is not used by the patch.
  EXPECT_EQ(indices(patch.cpIndex), (std::vector<int>{0, 0, 0, 0, 3, 10, 4, 5, 6, 11, 7, 8}));
}

TEST(InsertColumn, MirroredPatchWithoutPartnerGetsTheMirrorImageColumn) {
  TestPatch patch;
  patch.makeGrid(6, 1);
  TestModel model(6);
  // Without a partner the patch holds both halves itself: the new line at 1.5 gets its mirror
  // image at 5 - 1.5 = 3.5, and the returned column count rises by two.
  EXPECT_EQ(insertColumn(patch.net, nullptr, true, model.points(), 1, 0.5f, false), 8);
  std::vector<float> xs;
  for (int c = 0; c < 8; ++c) xs.push_back(patch.design(0, c).x);
  EXPECT_EQ(xs, (std::vector<float>{0, 1, 1.5f, 2, 3, 3.5f, 4, 5}));

  TestPatch single;
  single.makeGrid(6, 1);
  // With the last argument true only the one column is inserted, even though the patch is
  // mirrored.
  EXPECT_EQ(insertColumn(single.net, nullptr, true, model.points(), 1, 0.5f, true), 7);
}

TEST(InsertColumn, MirroredPairGrowsTogether) {
  TestPatch left, right;
  left.makeGrid(4, 2);
  right.makeGrid(4, 2);
  TestModel model(16);
  // With a partner the second column goes into the partner instead, so each grid grows from 4 to 5
  // columns and the model by 2 * 2 points.
  EXPECT_EQ(insertColumn(left.net, &right.net, true, model.points(), 2, 0.5f, false), 5);
  EXPECT_EQ(right.dim.x, 5);
  EXPECT_EQ(model.cp.count, 20);
  EXPECT_EQ(insertRow(left.net, &right.net, model.points(), 0, 0.5f), 3);
  EXPECT_EQ(right.dim.y, 3);
}

TEST(InsertColumn, MissingNeighboursThrow) {
  TestPatch patch;
  patch.makeGrid(1, 3);
  TestModel model(3);
  // A single column has no neighbour to interpolate with. The calls below fail because their line
  // number lies outside the grid.
  EXPECT_THROW(insertColumnAt(patch.net, model.points(), 0, 0.5f), M_<Vec3<float>>*);
  patch.makeGrid(3, 3);
  EXPECT_THROW(insertColumnAt(patch.net, model.points(), 3, 0.5f), M_<Vec3<float>>*);
  EXPECT_THROW(insertRowAt(patch.net, model.points(), -1, 0.5f), M_<Vec3<float>>*);
}

TEST(InsertRow, NewRowFollowsWithIndicesPerColumn) {
  TestPatch patch;
  patch.makeGrid(2, 3, [](int, int r) { return float(r * r); });
  patch.weights[2u] = 3;  // row 1, column 0
  TestModel model(6);
  insertRowAt(patch.net, model.points(), 1, 0.75f);
  EXPECT_EQ(patch.dim.y, 4);
  // Three quarters of the way from row 1 to row 2: y = 1.75 and z = 1 + 0.75 * (4 - 1) = 3.25. The
  // weight is again halfway, (3 + 1) / 2 = 2.
  EXPECT_EQ(patch.design(2, 0), (V3{0, 1.75f, 3.25f}));
  EXPECT_EQ(patch.weights[4u], 2);
  EXPECT_EQ(indices(patch.cpIndex), (std::vector<int>{0, 1, 2, 3, 6, 7, 4, 5}));
}

TEST(RemoveLines, ColumnsAndRowsGoAndTheLastOneStays) {
  TestPatch patch;
  patch.makeGrid(3, 3);
  removeColumn(patch.net, 1);
  EXPECT_EQ(indices(patch.cpIndex), (std::vector<int>{0, 2, 3, 5, 6, 8}));
  EXPECT_EQ(patch.dim.x, 2);
  removeRow(patch.net, 0);
  EXPECT_EQ(indices(patch.cpIndex), (std::vector<int>{3, 5, 6, 8}));
  EXPECT_EQ(patch.dim.y, 2);
  // This takes the grid from two columns to one, and the last remaining column cannot be removed.
  removeColumn(patch.net, 1);
  EXPECT_THROW(removeColumn(patch.net, 0), M_<Vec3<float>>*);
}

TEST(StepGrid, MovesTheCurrentPointWithTheEdit) {
  // Each case starts at index 7 of a 4 x 3 grid, which is row 1, column 3. With a column added the
  // point becomes column 4, 1 * 5 + 4 = 9; with one removed it becomes column 2, 1 * 3 + 2 = 5.
  struct Case {
    Vec2<float> newDims;
    int index;
    Vec2<float> dims;
  } cases[] = {
      {{5, 3}, 9, {5, 3}},
      {{3, 3}, 5, {3, 3}},
      {{4, 4}, 11, {4, 4}},  // a row after row 1: the point moves to row 2
      {{4, 2}, 7, {4, 2}},   // row 1 removed: row 2 takes its place
  };
  for (const Case& c : cases) {
    TestPatch patch;
    patch.makeGrid(4, 3);
    TestModel model(12);
    Vec2<float> current{4, 3};
    int index = 7;
    stepGridToDims(patch.net, nullptr, false, model.points(), 0.5f, current, index, c.newDims);
    EXPECT_EQ(index, c.index) << c.newDims.x << "x" << c.newDims.y;
    EXPECT_EQ(current, c.dims);
    EXPECT_EQ(patch.dim, c.dims);
  }
  TestPatch patch;
  patch.makeGrid(4, 3);
  TestModel model(12);
  Vec2<float> current{4, 3};
  int index = 7;
  stepGridToDims(patch.net, nullptr, false, model.points(), 0.5f, current, index, {5, 3});
  EXPECT_EQ(patch.design(1, 3), (V3{2.5f, 1, 0}));  // between the old columns 2 and 3
}

TEST(ReverseRows, TurnsEveryRowAndReportsWhereEachPointCameFrom) {
  TestPatch patch;
  patch.makeGrid(3, 2);
  // The weights are changed without weighting the points again, so the weighted points keep their
  // plain grid positions and show that the reversal moves them as they are.
  for (int i = 0; i < 6; ++i) patch.weights[unsigned(i)] = float(i);
  const M_<int> map = reverseRows(patch.net);
  EXPECT_EQ(indices(map), (std::vector<int>{2, 1, 0, 5, 4, 3}));
  EXPECT_EQ(indices(patch.cpIndex), (std::vector<int>{2, 1, 0, 5, 4, 3}));
  EXPECT_EQ(patch.weighted(1, 0), (V3{2, 1, 0}));
  EXPECT_EQ(patch.weights[3u], 5);

  // Turning the points and weights a second time restores their places but leaves cpIndex
  // reversed, so the two no longer correspond.
  reverseRowPointsAndWeights(patch.net);
  EXPECT_EQ(patch.weighted(1, 0), (V3{0, 1, 0}));
  EXPECT_EQ(indices(patch.cpIndex), (std::vector<int>{2, 1, 0, 5, 4, 3}));  // untouched
}

TEST(SharedIndices, SeamsPolesAndSideColumns) {
  TestPatch patch;
  patch.makeGrid(5, 4);
  // The first column takes the index of the last one: entry 15 becomes 19, which is why the whole
  // last row can end up at 19 after the collapse.
  wrapSeamIndices(patch.net);
  collapseLastRowIndices(patch.net);
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(patch.cpIndex[unsigned(r * 5)], patch.cpIndex[unsigned(r * 5 + 4)]) << r;
  for (int c = 0; c < 5; ++c) EXPECT_EQ(patch.cpIndex[unsigned(15 + c)], 19) << c;

  TestPatch side, other;
  side.makeGrid(3, 2);
  other.makeGrid(4, 2);
  for (int i = 0; i < 8; ++i) other.cpIndex[unsigned(i)] = 100 + i;
  joinSideColumnIndices(side.net, other.net);
  // The outer columns cross over: the first column takes the other patch's last column (103, 107)
  // and the last takes its first (100, 104). The middle column keeps its own indices.
  EXPECT_EQ(indices(side.cpIndex), (std::vector<int>{103, 1, 100, 107, 4, 104}));
}

TEST(SharedIndices, BridgesReplaceTheFarNeighbourByTheNearOne) {
  TestPatch patch;
  patch.makeGrid(4, 3);
  std::vector<std::pair<int, int>> replaced;
  const auto record = [&](int oldIndex, int newIndex) { replaced.emplace_back(oldIndex, newIndex); };
  // The function only reports each old and new index to the callback, last row first, and leaves
  // the patch's own list alone. That is why the row bridge below still reports the old index 10
  // and not 8.
  bridgeColumnIndices(patch.net, 1, record);
  EXPECT_EQ(replaced, (std::vector<std::pair<int, int>>{{10, 8}, {6, 4}, {2, 0}}));
  replaced.clear();
  bridgeRowIndices(patch.net, 1, record);
  EXPECT_EQ(replaced, (std::vector<std::pair<int, int>>{{11, 3}, {10, 2}, {9, 1}, {8, 0}}));
  // Row 2 is the last row, so there is no far neighbour to replace.
  EXPECT_THROW(bridgeRowIndices(patch.net, 2, record), M_<int>*);
}

TEST(ModelCopies, PointsAndWeightsGoToTheirModelEntries) {
  TestPatch patch;
  patch.makeGrid(2, 2, [](int c, int r) { return float(c + 2 * r); });
  patch.cpIndex[3u] = 0;  // the last point shares the first model point
  for (int i = 0; i < 4; ++i) patch.weights[unsigned(i)] = float(i + 1);
  weightPoints(patch.net);
  TestModel model(4);
  copyPointsToModelCp(patch.net, model.points());
  EXPECT_EQ(model.cp[0u], patch.points[0u]);  // written last, from the last index down
  // This copy moves points only, so the model weight still has its initial value.
  EXPECT_EQ(model.cw[0u], 0);
  copyPointsAndWeightsToModel(patch.net, model.points());
  // Positions 0 and 3 both write here. Position 0 comes last, so the weight is 1 and not 4.
  EXPECT_EQ(model.cw[0u], 1);
  EXPECT_EQ(model.cw[2u], 3);
  EXPECT_EQ(model.cp[2u], patch.points[2u]);
}

}  // namespace
