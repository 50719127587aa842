/*
 * Splits patches at an inner row or column and checks the two pieces that result. The lines up to
 * the cut go into a new copy listed right after the patch, while the patch keeps the lines from
 * the cut onward, renumbered from 0. Both pieces hold the cut line and name the same shared points
 * there, which keeps the surface joined. Further tests follow what hangs on a patch through the
 * split: knots, the cage table, the list that holds it, and the strands of a hair lock.
 */
#include "modelling/patch_split.h"

#include <gtest/gtest.h>

#include "builds/group_build.h"
#include "builds/hair.h"
#include "model/cage_table.h"
#include "modelling/patch_copies.h"
#include "sceneio/load_scene.h"
#include "sceneio/write_node.h"
#include "tests/builds/hair_fixture.h"
#include "tests/modelling/patch_scene.h"

namespace {

using PatchSplitTest = PatchSceneTest;

// Rows lie one after another in cpIndex, so row 2 of a net 5 wide is entries 10 to 14. The result
// is a copy and stays valid as the old numbering after a split. The row must be below dim.y.
M_<int> cpIndexRow(NurbsPatch& patch, int row) {
  const int u = int(patch.dim.value.x);
  M_<int> out;
  for (int c = 0; c < u; ++c) out.append(patch.cpIndex.value[unsigned(row * u + c)]);
  return out;
}

// Takes one entry from each row, a row's width apart: column 2 of a 5 x 3 net is entries 2, 7 and
// 12.
M_<int> cpIndexColumn(NurbsPatch& patch, int column) {
  const int u = int(patch.dim.value.x), v = int(patch.dim.value.y);
  M_<int> out;
  for (int r = 0; r < v; ++r) out.append(patch.cpIndex.value[unsigned(r * u + column)]);
  return out;
}

TEST_F(PatchSplitTest, RowSplitPlacesTheFirstRowsInACopyAfterThePatchSharingTheCutRow) {
  NurbsPatch& patch = addPatch("p", 5, 5);
  open();
  const M_<int> cutRow = cpIndexRow(patch, 2);
  const M_<int> lastRow = cpIndexRow(patch, 4);
  // Cutting 5 rows at row 2 gives rows 0 to 2 to the copy and leaves rows 2 to 4 here, 3 rows
  // each, because the cut row counts twice.
  NurbsPatch* piece = splitPatchAtRow(patch, 2);
  ASSERT_NE(piece, nullptr);
  ASSERT_EQ(model->build.value.count, 2);
  EXPECT_EQ(model->build.value.data[1].get(), piece);
  EXPECT_EQ(piece->dim.value.y, 3);
  EXPECT_EQ(patch.dim.value.y, 3);
  EXPECT_EQ(piece->cpIndex.value.count, 15);
  EXPECT_EQ(cpIndexRow(*piece, 2), cutRow);
  EXPECT_EQ(cpIndexRow(patch, 0), cutRow);
  EXPECT_EQ(cpIndexRow(patch, 2), lastRow);
  EXPECT_EQ(piece->point.value.count, 15);
  EXPECT_EQ(patch.model, model.get());
}

TEST_F(PatchSplitTest, ColumnSplitKeepsRowOrderAndSharesTheCutColumn) {
  NurbsPatch& patch = addPatch("p", 5, 3);
  open();
  const M_<int> cutColumn = cpIndexColumn(patch, 2);
  const M_<int> lastColumn = cpIndexColumn(patch, 4);
  // Index 14 is row 2, column 4 of the net 5 wide. Afterwards the patch is 3 wide and the same
  // corner is column 2, so its index is 2 * 3 + 2 = 8.
  const Vec3<float> corner = patch.point.value[14u];
  NurbsPatch* piece = splitPatchAtColumn(patch, 2);
  EXPECT_EQ(patch.dim.value.x, 3);
  EXPECT_EQ(piece->dim.value.x, 3);
  EXPECT_EQ(cpIndexColumn(patch, 0), cutColumn);
  EXPECT_EQ(cpIndexColumn(*piece, 2), cutColumn);
  EXPECT_EQ(cpIndexColumn(patch, 2), lastColumn);
  EXPECT_EQ(patch.point.value[8u].x, corner.x);
  EXPECT_EQ(patch.point.value[8u].y, corner.y);
}

TEST_F(PatchSplitTest, KnotsAreRemadeInTheirKindAndBezierOrdersFollowTheCount) {
  struct Case {
    int order;  // 3: quadratic spline knots; 0: a single Bezier segment
    int count;
    int cut;
  };
  // A cut at column k leaves k + 1 columns in the copy and count - k in the patch: 3 and 5 of 7, 7
  // and 7 of 13, 3 and 3 of 5.
  for (const Case c : {Case{3, 7, 2}, Case{4, 13, 6}, Case{0, 5, 2}}) {
    SCOPED_TRACE(c.count);
    // A new model for each case, so that the patch under test is alone in the build list.
    model = new Quiltex();
    NurbsPatch& patch = addPatch("p", c.count, c.order == 4 ? 4 : 3, nullptr, c.order == 4 ? 4 : 3);
    if (c.order == 0) {
      makeBezierKnots(patch.uKnot.value, c.count);
      patch.order.value.x = float(c.count);
    }
    // Read before the split, which replaces the knots of the patch.
    const KnotKind kind = classifyKnotVector(patch.uKnot.value, c.count);
    open();
    NurbsPatch* piece = splitPatchAtColumn(patch, c.cut);
    for (NurbsPatch* each : {&patch, piece}) {
      const int n = int(each->dim.value.x);
      EXPECT_EQ(each->splineFault, SplineFault::none);
      if (kind == kBezierSegmentKnots) {
        // A single Bezier segment has an order equal to its point count, so the order has to fall
        // from 5 to 3 with the columns.
        EXPECT_EQ(each->order.value.x, float(n));
        EXPECT_TRUE(isBezierKnotVector(each->uKnot.value));
      } else {
        EXPECT_EQ(classifyKnotVector(each->uKnot.value, n), kind);
      }
    }
  }
}

TEST_F(PatchSplitTest, TheCageTableNamesTheCopyForThePointsItTook) {
  NurbsPatch& patch = addPatch("p", 5, 5);
  open();
  patch.inCage = true;
  model->rebuildCageVertexTable();
  ASSERT_GT(model->cageTable.count, 0);
  // The test does not rebuild the table after this, so the split itself must have brought the
  // entries up to date.
  NurbsPatch* piece = splitPatchAtRow(patch, 2);
  bool namesPiece = false;
  for (const CtrlPolyPoint& entry : model->cageTable) {
    if (entry.run == 0) continue;
    ASSERT_TRUE(entry.patch == &patch || entry.patch == piece);
    const int u = 5;
    if (entry.patch == piece) namesPiece = true;
    // Each piece has 15 points, so an index left over from the old net of 25, such as 24, would be
    // caught here.
    EXPECT_LT(int(entry.index), int(entry.patch->cpIndex.value.count)) << u;
  }
  EXPECT_TRUE(namesPiece);
}

TEST_F(PatchSplitTest, ASplitUnderAGroupGoesIntoTheGroupsList) {
  Ptr<GroupBuild> group = new GroupBuild();
  model->build.value.append(group.get());
  NurbsPatch& patch = addPatch("p", 5, 3);
  // Cuts the model's list back to the group alone, because addPatch had listed the patch there
  // too. The patch then belongs to the group's list only.
  model->build.value.resize(1);
  group->build.value.append(&patch);
  open();
  NurbsPatch* piece = splitPatchAtColumn(patch, 1);
  ASSERT_EQ(group->build.value.count, 2);
  EXPECT_EQ(group->build.value.data[1].get(), piece);
  EXPECT_EQ(piece->dim.value.x, 2);
}

TEST_F(PatchSplitTest, CutsOutsideTheInnerLinesAndUnlistedPatchesThrowAndChangeNothing) {
  NurbsPatch& patch = addPatch("p", 5, 3);
  open();
  // Of 5 columns only 1 to 3 are inner: 0 and 4 are the borders, -1 and 9 lie outside the net.
  for (int n : {0, -1, 4, 9}) EXPECT_ANY_THROW(splitPatchAtColumn(patch, n)) << n;
  EXPECT_ANY_THROW(splitPatchAtRow(patch, 2));  // 3 rows: no inner row but 1
  // Its net is fully sized and column 2 is an inner one, but the patch stands in no build list
  // where a copy could follow it.
  NurbsPatch loose;
  loose.dim.value = {5, 3};
  loose.point.value.resize(15);
  loose.weight.value.resize(15);
  loose.cpIndex.value.resize(15);
  EXPECT_ANY_THROW(splitPatchAtColumn(loose, 2));
  EXPECT_EQ(patch.dim.value.x, 5);
  EXPECT_EQ(model->build.value.count, 1);
}

TEST_F(PatchSplitTest, SharedColumnSplitRecordsWhereEveryOldPointWent) {
  NurbsPatch& patch = addPatch("p", 5, 2);
  open();
  M_<ControlPoint> remap;
  M_<Ptr<Node>> list;
  Ptr<NurbsPatch> piece = splitPatchAtColumnShared(patch, 2, &list, 0, true, remap);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.data[0].get(), piece.get());
  // One entry for each old point, at its old index, naming the patch and index where it is now.
  // Old point 9 is row 1, column 4; in the patch, now 3 wide, that is row 1, column 2, so index 5.
  ASSERT_EQ(remap.count, 10);
  EXPECT_EQ(remap.data[2].node, piece.get());  // the cut column belongs to the copy
  EXPECT_EQ(remap.data[2].index, 2);
  EXPECT_EQ(remap.data[3].node, &patch);
  EXPECT_EQ(remap.data[3].index, 1);
  EXPECT_EQ(remap.data[9].node, &patch);
  EXPECT_EQ(remap.data[9].index, 5);
  EXPECT_EQ(remap.data[5].node, piece.get());
  EXPECT_EQ(remap.data[5].index, 3);
}

TEST_F(PatchSplitTest, ASplitModelWrittenAndReadBackRebuildsTheSameSurfaces) {
  NurbsPatch& patch = addPatch("p", 5, 5, [](int c, int r) { return float(c * r) * 0.1f; });
  open();
  splitPatchAtRow(patch, 2);
  // Registers the copy in the model's patch list, which the comparison below walks by position.
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 2);
  expectSameSurfacesReadBack();
}

// A lock of a hair split at its middle row: the copy is a Lock listed after it in the hair's lock
// list, the strand attached below the cut goes to the copy and the one above stays, each rescaled to
// the part it landed on.
TEST_F(PatchSplitTest, ASplitLockDividesItsStrandsAtTheCut) {
  Part& scalp = addTop("scalp", 0);
  Ptr<Hair> hair = new Hair();
  hair->name = "hairdo";
  hair->part.set(&scalp);
  Ptr<Strand> low = new Strand(), high = new Strand();
  for (int i = 0; i < 3; ++i) {
    low->point.value.append({0, float(i), 0});
    high->point.value.append({1, float(i), 0});
  }
  low->update();
  high->update();
  hair->strand.value.append(low.get());
  hair->strand.value.append(high.get());
  Ptr<Lock> lock = flatLock();
  lock->name = "lock";
  // The lock is held by the hair and not by the model's build list, so the split has to find the
  // hair's lock list to place the copy.
  hair->lock.value.append(lock.get());
  model->build.value.append(hair.get());
  hair->update();
  lock->appendAttachment(low.get(), {0.5f, 0.2f}, 0);
  lock->appendAttachment(high.get(), {0.5f, 0.8f}, 0);
  open();
  lock->model = model.get();
  select(*hair);

  // Row 1 of 3 is the middle, so the cut lies at 0.5 along the lock, between the strands attached
  // at 0.2 and 0.8.
  NurbsPatch* piece = splitPatchAtRow(*lock, 1);
  auto* lower = dynamic_cast<Lock*>(piece);
  ASSERT_NE(lower, nullptr) << "the copy of a lock is a lock";
  ASSERT_EQ(hair->lock.value.count, 2);
  EXPECT_EQ(hair->lock.value[1u].get(), lower);
  EXPECT_EQ(lower->dim.value.y, 2);
  EXPECT_EQ(lock->dim.value.y, 2);
  ASSERT_EQ(lower->attachmentCount(), 1);
  EXPECT_EQ(lower->strands[0u].get(), low.get());
  // The copy covers 0 to 0.5 of the old length, so 0.2 becomes 0.2 / 0.5 = 0.4.
  EXPECT_FLOAT_EQ(lower->hole.value[0u].y, 0.4f);
  ASSERT_EQ(lock->attachmentCount(), 1);
  EXPECT_EQ(lock->strands[0u].get(), high.get());
  // The lock keeps 0.5 to 1, so 0.8 becomes (0.8 - 0.5) / 0.5 = 0.6.
  EXPECT_FLOAT_EQ(lock->hole.value[0u].y, 0.6f);
}

}  // namespace
