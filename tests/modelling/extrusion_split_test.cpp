/*
 * Checks how a patch is cut at a column into two patches that both keep the cut column. The
 * original keeps the columns from the cut onwards and the returned copy takes those up to it, with
 * the shared-point indices, points, knots and cage table all following. Input that can't be cut
 * must throw before anything is changed.
 */
#include "modelling/extrusion_split.h"

#include <gtest/gtest.h>

#include "core/debug_log.h"
#include "model/cage_table.h"
#include "tests/modelling/patch_scene.h"

namespace {

using ExtrusionSplitTest = PatchSceneTest;

float byColumn(int c, int) {
  return float(c);
}

TEST_F(ExtrusionSplitTest, BothHalvesKeepTheCutColumnAndTheCageFollowsItsPoints) {
  NurbsPatch& patch = addPatch("p", 5, 3, byColumn);
  open();
  patch.inCage = true;
  model->rebuildCageVertexTable();
  ASSERT_GT(model->cageTable.count, 0);
  const M_<int> indices = patch.cpIndex.value;
  M_<Ptr<Node>> list;
  Ptr<NurbsPatch> copy = splitPatchForExtrusion(patch, 2, &list, 0, false);
  EXPECT_EQ(list.count, 0) << "the insert flag is off";
  ASSERT_TRUE(copy);
  EXPECT_EQ(patch.dim.value, (Vec2<float>{3, 3}));
  EXPECT_EQ(copy->dim.value, (Vec2<float>{3, 3}));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // With a cut at column 2 of 5, the original holds old columns 2 to 4 and the copy 0 to 2. In
      // row 1, old entry 7 becomes entry 3 of the original and entry 5 of the copy, so the halves
      // stay joined through the same shared point.
      EXPECT_EQ(patch.cpIndex.value[unsigned(r * 3 + c)], indices[unsigned(r * 5 + c + 2)]);
      EXPECT_EQ(copy->cpIndex.value[unsigned(r * 3 + c)], indices[unsigned(r * 5 + c)]);
      EXPECT_EQ(patch.point.value[unsigned(r * 3 + c)].z, float(c + 2));
      EXPECT_EQ(copy->point.value[unsigned(r * 3 + c)].z, float(c));
    }
  EXPECT_EQ(patch.uKnot.value.count, 6);
  EXPECT_EQ(copy->uKnot.value.count, 6);
  bool copyNamed = false;
  for (const CtrlPolyPoint& entry : model->cageTable) {
    if (entry.run == 0) continue;
    ASSERT_TRUE(entry.patch == &patch || entry.patch == copy.get());
    // Each half has 9 entries, so an index left over from the uncut net of 15, such as 14, would
    // fail here.
    ASSERT_LT(int(entry.index), entry.patch->cpIndex.value.count);
    copyNamed = copyNamed || entry.patch == copy.get();
  }
  EXPECT_TRUE(copyNamed);
}

TEST_F(ExtrusionSplitTest, AMismatchedNetOrUnknownKnotsRefuseBeforeAnyChange) {
  NurbsPatch& patch = addPatch("p", 5, 3);
  open();
  const M_<Vec3<float>> points = patch.point.value;
  M_<Ptr<Node>> list;
  patch.weight.value.resize(14);
  EXPECT_ANY_THROW(splitPatchForExtrusion(patch, 2, &list, 0, true));
  // The weight count is put back first, so that the second throw can come only from the knots,
  // which become 0, 0.5, 1.
  patch.weight.value.resize(15);
  patch.uKnot.value.resize(2);
  patch.uKnot.value[1u] = 0.5f;
  patch.uKnot.value[0u] = 0;
  patch.uKnot.value.append(1);
  EXPECT_ANY_THROW(splitPatchForExtrusion(patch, 2, &list, 0, true));
  EXPECT_EQ(patch.point.value, points);
  EXPECT_EQ(patch.dim.value.x, 5);
  EXPECT_EQ(list.count, 0);
}

}  // namespace
