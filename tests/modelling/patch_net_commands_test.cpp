/*
 * Exercises the commands that turn, reweight, paste and transfer the control nets of patches in a
 * small open scene. Each test adds patches, calls open() to gather their points and list their
 * rows, and then acts through the selected row or selectedControlPoints. A patch keeps its own
 * points and also names shared entries of the model through cpIndex, so a command has to keep both
 * sides in step, and several checks read both.
 */
#include "modelling/patch_net_commands.h"

#include <gtest/gtest.h>

#include "tests/modelling/patch_scene.h"
#include "ui/scene_tree_edits.h"

namespace {

using PatchNetTest = PatchSceneTest;

TEST_F(PatchNetTest, AQuarterTurnAndItsInverseOrTwoHalfTurnsRestoreTheNet) {
  NurbsPatch& patch = addPatch("p", 3, 5);
  open();
  // Copies, because the turns rewrite the patch's own lists in place.
  const M_<int> indices = patch.cpIndex.value;
  const M_<Vec3<float>> points = patch.point.value;
  patch.turnNetRowsToColumns();
  EXPECT_EQ(patch.dim.value.x, 5);
  EXPECT_EQ(patch.dim.value.y, 3);
  // The first new row is the old last column, from the old first row to the old last.
  for (int c = 0; c < 5; ++c) EXPECT_EQ(patch.cpIndex.value[unsigned(c)], indices[unsigned(c * 3 + 2)]);
  patch.turnNetColumnsToRows();
  EXPECT_EQ(patch.cpIndex.value, indices);
  // A half turn reverses the whole net: of 15 points, the old last one, index 14, comes first.
  patch.turnNetHalf();
  EXPECT_EQ(patch.cpIndex.value[0u], indices[14u]);
  EXPECT_EQ(patch.point.value[0u].x, points[14u].x);
  patch.turnNetHalf();
  EXPECT_EQ(patch.cpIndex.value, indices);
  EXPECT_EQ(patch.point.value, points);
}

TEST_F(PatchNetTest, RotateUv90TurnsTheSelectedPatchAndItsTwin) {
  NurbsPatch& right = addPatch("rP", 3, 5);
  NurbsPatch& left = addPatch("lP", 3, 5);
  open();
  right.mirrorPartner = &left;
  left.mirrorPartner = &right;
  // Index 2 is the last column of the first row in a net 3 wide. The quarter turn brings that
  // point to index 0.
  const Vec3<float> lastColumnFirst = right.point.value[2u];
  // Only the right patch is selected, so the left one can turn only by way of mirrorPartner.
  select(right);
  rotateUv90Command();
  for (NurbsPatch* turned : {&right, &left}) {
    EXPECT_EQ(turned->dim.value.x, 5);
    EXPECT_EQ(turned->dim.value.y, 3);
  }
  EXPECT_EQ(right.point.value[0u].x, lastColumnFirst.x);
  EXPECT_EQ(right.point.value[0u].y, lastColumnFirst.y);
}

TEST_F(PatchNetTest, SetAllWeightsToOneLeavesWeightedPointsAtTheirDesignPoints) {
  NurbsPatch& patch = addPatch("p", 3, 3);
  open();
  // The weight is set both in the patch and in the model's shared entry, so the command has two
  // places to reset.
  for (int i = 0; i < 9; ++i) {
    patch.weight.value.data[i] = 0.5f;
    model->cw.value[unsigned(patch.cpIndex.value.data[i])] = 0.5f;
  }
  patch.weightPoints();
  select(patch);
  setAllWeightsToOneCommand();
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(patch.weight.value.data[i], 1);
    EXPECT_EQ(model->cw.value[unsigned(patch.cpIndex.value.data[i])], 1);
    EXPECT_EQ(patch.point.value.data[i], patch.designPoint.value.data[i]);
    EXPECT_EQ(model->cp.value[unsigned(patch.cpIndex.value.data[i])], patch.designPoint.value.data[i]);
  }
}

TEST_F(PatchNetTest, APastedNetOfAnotherSizeGetsFreshSharedPointsHoldingIt) {
  NurbsPatch& target = addPatch("target", 3, 3);
  NurbsPatch& source = addPatch("source", 5, 3, [](int c, int) { return float(c); });
  open();
  const int sharedBefore = model->cp.value.count;
  const M_<int> sourceIndices = source.cpIndex.value;
  selectSceneTreeRowOf(&source);
  copySelectedRows();
  select(target);
  selectedControlPoints.append({&target, 0});
  pasteControlPointsCommand();
  EXPECT_EQ(target.dim.value, source.dim.value);
  EXPECT_EQ(target.uKnot.value, source.uKnot.value);
  EXPECT_EQ(target.point.value, source.point.value);
  ASSERT_EQ(target.cpIndex.value.count, 15);
  // The fresh entries are appended, so the first new index equals the old count. The count grows
  // by the full 15, which means the paste itself does not drop the entries the target used before.
  EXPECT_EQ(target.cpIndex.value[0u], sharedBefore);
  EXPECT_EQ(model->cp.value.count, sharedBefore + 15);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(model->cp.value[unsigned(target.cpIndex.value[unsigned(i)])], source.point.value[unsigned(i)]);
  EXPECT_EQ(source.cpIndex.value, sourceIndices);
  EXPECT_EQ(selectedControlPoints.count, 0);
  target.loadPointsFromModel();  // the shared points hold the pasted net
  EXPECT_EQ(target.point.value, source.point.value);

  pasteControlPointsMirrorCommand();
  // Point 1 is checked because it lies off the mirror plane. Point 0 has x = 0, where a changed
  // sign would not show.
  EXPECT_EQ(target.point.value[1u].x, -source.point.value[1u].x);
}

TEST_F(PatchNetTest, ANetOfTheSameSizeKeepsThePatchsSharedPoints) {
  NurbsPatch& target = addPatch("target", 3, 3);
  NurbsPatch& source = addPatch("source", 3, 3, [](int c, int) { return float(c); });
  open();
  const M_<int> indices = target.cpIndex.value;
  selectSceneTreeRowOf(&source);
  copySelectedRows();
  select(target);
  pasteControlPointsCommand();
  EXPECT_EQ(target.cpIndex.value, indices);
  // Loading overwrites the patch's points from the shared entries, so the next check fails if the
  // paste wrote only the patch.
  target.loadPointsFromModel();  // a rebuild keeps the pasted net
  EXPECT_EQ(target.point.value, source.point.value);
}

TEST_F(PatchNetTest, PastesNeedACopiedAndASelectedPatch) {
  NurbsPatch& target = addPatch("target", 3, 3);
  Part& part = addTop("body", 0);
  open();
  (void)part;
  const M_<Vec3<float>> points = target.point.value;
  // The copied row is the model's and not a patch's, so neither paste has a net to take and the
  // target must stay as it was.
  select(*model);
  copySelectedRows();
  select(target);
  pasteControlPointsCommand();
  pasteControlPointsMirrorCommand();
  EXPECT_EQ(target.point.value, points);
}

TEST_F(PatchNetTest, TransferMovesSelectedPointsIntoTheSelectedPatchAndChecksIndicesFirst) {
  NurbsPatch& target = addPatch("target", 3, 3);
  NurbsPatch& source = addPatch("source", 3, 3, [](int, int) { return 2.0f; });
  open();
  select(target);
  selectedControlPoints.append({&source, 4});
  selectedControlPoints.append({&source, 8});
  transferSelectedPointsCommand();
  // A transferred point keeps its index: source point 4 lands on target point 4, and the selection
  // then names the target.
  EXPECT_EQ(target.point.value[4u], source.point.value[4u]);
  EXPECT_EQ(target.point.value[8u], source.point.value[8u]);
  for (const ControlPoint& entry : selectedControlPoints) EXPECT_EQ(entry.node, &target);

  NurbsPatch& small = addPatch("small", 2, 2);
  small.weightPoints();
  const Vec3<float> before = target.point.value[0u];
  selectedControlPoints.resize(0);
  selectedControlPoints.append({&target, 0});
  selectedControlPoints.append({&target, 8});
  select(small);
  // The small patch was added after open() had listed the rows, so they are rebuilt before its row
  // is selected.
  rebuildSceneTreeList();
  select(small);
  EXPECT_ANY_THROW(transferSelectedPointsCommand());  // point 8 lies outside the receiving patch
  // Index 0 would fit the four points of the small patch. Its selection entry still naming the
  // target shows that nothing moves before index 8 is refused.
  EXPECT_EQ(target.point.value[0u], before);
  EXPECT_EQ(selectedControlPoints.data[0].node, &target);
}

}  // namespace
