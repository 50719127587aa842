/*
 * Checks the model helpers on small inputs with known answers. The vertex owner table is built
 * directly from a part list and again through the model's update, and has to agree with the vertex
 * numbers left in the parts. The patch helpers need no model: one adds up patch sizes to find
 * where a patch starts, the other flips points in place.
 */
#include "model/model_helpers.h"

#include <gtest/gtest.h>

#include "model/art.h"
#include "nurbs/nurbs_patch.h"
#include "tests/model/model_fixture.h"

namespace {

class ModelHelpers : public testing::Test, public ModelFixture {};

TEST_F(ModelHelpers, VerticesAreNumberedModelWideWithTheirOwners) {
  Part& a = addTop("a", 3);
  Part& empty = addTop("empty", 0);
  Part& b = addTop("b", 2);
  M_<Art*> parts = {&a, &empty, &b};
  // The stale entry shows that the table is rebuilt, not appended to.
  M_<Art*> table = {&b};
  buildVertexOwnerTable(table, parts);
  EXPECT_EQ(a.firstVertex, 0);
  EXPECT_EQ(empty.firstVertex, 3);
  EXPECT_EQ(b.firstVertex, 3);
  EXPECT_EQ(table, (M_<Art*>{&a, &a, &a, &b, &b}));

  M_<Art*> none;
  buildVertexOwnerTable(table, none);
  EXPECT_EQ(table.count, 0);
}

TEST_F(ModelHelpers, TheModelsUpdateNumbersItsVertices) {
  Part& a = addTop("a", 2);
  Part& b = addChild(a, "b", 1);
  model->update();
  EXPECT_EQ(model->vertexOwners, (M_<Art*>{&a, &a, &b}));
}

TEST(PatchHelpers, RegionStartsFollowThePatchSizes) {
  M_<Vec2<float>> dim = {{2, 2}, {3, 2}};
  EXPECT_EQ(bezierPatchRegionStart(dim, 0), 0);
  EXPECT_EQ(bezierPatchRegionStart(dim, -1), 0);
  EXPECT_EQ(bezierPatchRegionStart(dim, 1), 4);
  // 2 * 2 + 3 * 2 = 10. The patch count itself is still a valid argument and gives the total.
  EXPECT_EQ(bezierPatchRegionStart(dim, 2), 10);
  EXPECT_THROW(bezierPatchRegionStart(dim, 3), M_<Vec2<float>>*);
}

TEST(PatchHelpers, MirroringNegatesOnlyTheWeightedPointsX) {
  NurbsPatch patch;
  patch.point.value = {{1, 2, 3}, {-4, 5, 6}};
  patch.designPoint.value = {{1, 2, 3}, {-4, 5, 6}};
  patch.weight.value = {1, 2};
  mirrorPatchPointsX(patch);
  EXPECT_EQ(patch.point.value, (M_<Vec3<float>>{{-1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(patch.designPoint.value, (M_<Vec3<float>>{{1, 2, 3}, {-4, 5, 6}}));
  EXPECT_EQ(patch.weight.value, (M_<float>{1, 2}));
}

}  // namespace
