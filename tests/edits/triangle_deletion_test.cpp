// Deleting triangles: DelPoly and the vertex compaction behind it, the plane and sphere deletions,
// and the clearing of a part whose vertices other parts use.

#include "model/triangle_deletion.h"

#include <gtest/gtest.h>

#include "model/transform_matrices.h"
#include "tests/edits/edit_fixture.h"

namespace {

using PartMesh = EditFixture;

// ---------------------------------------------------------------------------
// Vertex compaction

TEST_F(PartMesh, CompactionKeepsTheUsedVerticesInOrder) {
  Part& part = addTop("p", 5);
  addOwnTriangle(part, 0, 2, 4);
  part.userParts.append(&part);
  part.normal.value = M_<Vec3<float>>{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
  M_<int> table{9, 9};
  part.dropUnreferencedVertices(table);
  EXPECT_EQ(table, (M_<int>{0, 0, 1, 1, 2}));
  EXPECT_EQ(part.coord.value, (M_<Vec3<float>>{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}));
  EXPECT_EQ(part.normal.value, (M_<Vec3<float>>{{0, 0, 0}, {2, 2, 2}, {4, 4, 4}}));
  part.renumberUserCorners(table);
  EXPECT_EQ(part.triangles[0u].corners[2].vertex, 2);

  // All used: nothing moves and the table maps every index to itself.
  part.dropUnreferencedVertices(table);
  EXPECT_EQ(table, (M_<int>{0, 1, 2}));
  EXPECT_EQ(part.coord.value.count, 3);

  // No user: every vertex goes.
  Part& lonely = addTop("q", 2);
  lonely.dropUnreferencedVertices(table);
  EXPECT_EQ(table, (M_<int>{-1, -1}));
  EXPECT_EQ(lonely.coord.value.count, 0);
}

TEST_F(PartMesh, ThePatchFormCompactsUVAndPatchesButNotNormals) {
  NurbsPatch& patch = addPatch("s", 3, 3);
  Part& part = addTop("p", 4);
  part.uvCoord.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  part.vertexPatches = M_<NurbsPatch*>{&patch, nullptr, &patch, &patch};
  part.normal.value.resize(4);
  addOwnTriangle(part, 0, 2, 3);
  part.userParts.append(&part);
  M_<int> table;
  part.dropUnreferencedPatchVertices(table);
  EXPECT_EQ(table, (M_<int>{0, 0, 1, 2}));
  EXPECT_EQ(part.uvCoord.value, (M_<Vec2<float>>{{0, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(part.vertexPatches, (M_<NurbsPatch*>{&patch, &patch, &patch}));
  EXPECT_EQ(part.coord.value.count, 3);
  EXPECT_EQ(part.normal.value.count, 4);
  part.triangles[0u].corners[0].vertex = 7;
  EXPECT_THROW(part.dropUnreferencedPatchVertices(table), M_<int>*);

  // A part whose (u, v) cover only its first vertices, or none (an immediate part): the vertices
  // are compacted all the same, and each list keeps the entries of the kept vertices it covered.
  Part& partly = addTop("q", 4);
  partly.uvCoord.value = M_<Vec2<float>>{{0, 0}, {1, 0}};
  partly.vertexPatches = M_<NurbsPatch*>{&patch, nullptr};
  addOwnTriangle(partly, 1, 2, 3);
  partly.userParts.append(&partly);
  partly.dropUnreferencedPatchVertices(table);
  EXPECT_EQ(table, (M_<int>{-1, 0, 1, 2}));
  EXPECT_EQ(partly.coord.value, (M_<Vec3<float>>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  EXPECT_EQ(partly.uvCoord.value, (M_<Vec2<float>>{{1, 0}}));
  EXPECT_EQ(partly.vertexPatches, (M_<NurbsPatch*>{nullptr}));
  partly.renumberUserCorners(table);
  partly.uvCoord.value.resize(0);
  partly.vertexPatches.resize(0);
  partly.triangles[0u].corners[0].vertex = 1;  // vertex 0 unused again
  partly.dropUnreferencedPatchVertices(table);
  EXPECT_EQ(partly.coord.value, (M_<Vec3<float>>{{2, 0, 0}, {3, 0, 0}}));
  EXPECT_EQ(partly.uvCoord.value.count, 0);
}

// ---------------------------------------------------------------------------
// Deleting listed triangles

TEST_F(PartMesh, DeletingEveryTriangleLeavesNoVertices) {
  Part& part = addTop("p", 4);
  addOwnTriangle(part, 0, 1, 2);
  addOwnTriangle(part, 1, 3, 2);
  model->rebuildParts();
  model->rebuildVertexUserLists();
  deleteListedTriangles(part, M_<int>{});
  EXPECT_EQ(part.triangles.count, 2);
  EXPECT_EQ(part.coord.value.count, 4);
  deleteListedTriangles(part, M_<int>{0, 1});
  EXPECT_EQ(part.triangles.count, 0);
  EXPECT_EQ(part.coord.value.count, 0);
  EXPECT_EQ(part.userParts.count, 0);
}

TEST_F(PartMesh, DeletingATriangleOnAnotherPartCompactsThatPartAndRenumbersItsUsers) {
  Part& a = addTop("a", 3);
  Part& b = addChild(a, "b", 4);
  // a's triangle 0 uses b's vertex 1, a's triangle 1 uses b's vertex 3; b's own triangle uses 0, 2, 3.
  addTriangle(a, &a, 0, &a, 1, &b, 1);
  addTriangle(a, &a, 0, &a, 2, &b, 3);
  addTriangle(b, &b, 0, &b, 2, &b, 3);
  settle();
  deleteListedTriangles(a, M_<int>{0});
  expectRulesHold();
  ASSERT_EQ(a.triangles.count, 1);
  EXPECT_EQ(b.coord.value, (M_<Vec3<float>>{{0, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  EXPECT_EQ(a.triangles[0u].corners[2].vertex, 2);  // b's vertex 3 is now 2
  EXPECT_EQ(b.triangles[0u].corners[1].vertex, 1);
  EXPECT_EQ(b.triangles[0u].corners[2].vertex, 2);
  // a owned corners of the deleted triangle too: its vertex 1, used by no triangle now, goes.
  EXPECT_EQ(a.coord.value.count, 2);
  EXPECT_EQ(a.triangles[0u].corners[1].vertex, 1);
  // Repeats and entries past the end are passed over.
  deleteListedTriangles(a, M_<int>{1, 0, 0});
  EXPECT_EQ(a.triangles.count, 0);
}

Ptr<DelPoly> delPoly(Art& part, M_<int> poly) {
  Ptr<DelPoly> edit = new DelPoly();
  edit->part.value = &part;
  edit->poly.value = poly;
  return edit;
}

TEST_F(PartMesh, ARecordedListIsTakenSortedWithoutRepeatsOrEntriesPastTheEnd) {
  Part& part = addTop("p", 6);
  addOwnTriangle(part, 0, 1, 2);
  addOwnTriangle(part, 1, 2, 3);
  addOwnTriangle(part, 2, 3, 4);
  addOwnTriangle(part, 3, 4, 5);
  settle();
  DelPoly& edit = apply(delPoly(part, M_<int>{2, 0, 0, 9, -1}));
  ASSERT_EQ(part.triangles.count, 2);
  // The trailing triangle is kept, renumbered onto the compacted vertices.
  expectNear(cornerPoint(part, 1, 2), {5, 0, 0});
  EXPECT_EQ(part.coord.value.count, 5);  // vertex 0 went with the first triangle
  EXPECT_EQ(edit.poly.value, (M_<int>{2, 0, 0, 9, -1}));

  // An empty list or one naming no triangle changes nothing.
  apply(delPoly(part, M_<int>{}));
  apply(delPoly(part, M_<int>{7}));
  EXPECT_EQ(part.triangles.count, 2);
  EXPECT_EQ(part.coord.value.count, 5);
}

TEST_F(PartMesh, ANonPartTargetDeletesNothing) {
  Part& part = addTop("p", 3);
  addOwnTriangle(part, 0, 1, 2);
  settle();
  Ptr<DelPoly> edit = new DelPoly();
  edit->part.value = new Quiltex();
  edit->poly.value = M_<int>{0};
  edit->doBuild();
  EXPECT_EQ(part.triangles.count, 1);
}

// A square of two triangles in the x-z plane around x = 0: (-1, 0, -1) (1, 0, -1) (1, 0, 1) (-1, 0, 1).
class Planes : public EditFixture {
 protected:
  Planes() : part(addTop("p", 0)) {
    part.coord.value = M_<Vec3<float>>{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {-2, 0, 0}};
    addOwnTriangle(part, 0, 1, 2);
    addOwnTriangle(part, 0, 2, 3);
    addOwnTriangle(part, 0, 3, 4);  // wholly at x <= -1
    settle();
  }

  Ptr<DelPlane> plane(bool full) {
    Ptr<DelPlane> edit = new DelPlane();
    edit->part.value.append(&part);
    edit->full.value = full;
    return edit;
  }

  Part& part;
};

TEST_F(Planes, FullDeletesATriangleWithOneCornerBelowTheOtherOnlyWithAll) {
  Ptr<DelPlane> full = plane(true);
  full->negX.value = true;
  apply(full);
  EXPECT_EQ(part.triangles.count, 0);  // every triangle has a corner at x = -1

  part.coord.value = M_<Vec3<float>>{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {-2, 0, 0}};
  part.triangles.resize(0);
  addOwnTriangle(part, 0, 1, 2);
  addOwnTriangle(part, 0, 2, 3);
  addOwnTriangle(part, 0, 3, 4);
  settle();
  Ptr<DelPlane> whole = plane(false);
  whole->negX.value = true;
  apply(whole);
  ASSERT_EQ(part.triangles.count, 2);
  EXPECT_EQ(part.coord.value.count, 4);  // (-2, 0, 0) went with the triangle wholly below
}

TEST_F(Planes, ThePlaneFrameMovesWithLocationAndOrientation) {
  Ptr<DelPlane> edit = plane(true);
  edit->posZ.value = true;
  edit->location.value = {0, 0, 0.5f};
  apply(edit);
  // Only triangles whose corners all lie at z >= 0.5: none.
  EXPECT_EQ(part.triangles.count, 3);
  edit->location.value = {0, 0, -1};
  edit->doBuild();
  EXPECT_EQ(part.triangles.count, 0);
  // The inverse matrices are world-to-local again.
  EXPECT_EQ(part.inverseWorldMatrix, Matrix{});
}

TEST_F(Planes, NoSideFlagDeletesNothingButLeavesTranslationMatrices) {
  part.translation.value = {0, 2, 0};
  part.rotation.value = {0, 0, 1, 1.0f};
  model->rebuildParts();
  Ptr<DelPlane> edit = plane(false);
  edit->location.value = {1, 0, 0};
  apply(edit);
  EXPECT_EQ(part.triangles.count, 3);
  EXPECT_EQ(part.worldMatrix, product(translationMatrix({0, 2, 0}), translationMatrix({-1, 0, 0})));
}

TEST_F(Planes, AlignSnapsTheCornersBelowOntoThePlane) {
  part.coord.value.data[1] = {-0.5f, 0, -1};
  Ptr<DelPlane> edit = plane(false);
  edit->posX.value = true;
  edit->align.value = true;
  apply(edit);
  for (const Vec3<float>& p : part.coord.value) EXPECT_LE(p.x, 0);
}

TEST_F(Planes, ASphereDeletesTheTrianglesWithACornerStrictlyInside) {
  Ptr<DelSphere> edit = new DelSphere();
  edit->part.value.append(&part);
  edit->location.value = {-2, 0, 0};
  edit->radius.value = 0;
  apply(edit);
  EXPECT_EQ(part.triangles.count, 3);
  edit->radius.value = 0.5f;
  edit->doBuild();
  expectRulesHold();
  EXPECT_EQ(part.triangles.count, 2);
  EXPECT_EQ(part.coord.value.count, 4);
}

// ---------------------------------------------------------------------------
// Clearing a part

TEST_F(PartMesh, ClearingAPartMovesEachSharedVertexIntoItsFirstUser) {
  Part& a = addTop("a", 2);
  Part& b = addTop("b", 2);
  Part& shared = addTop("shared", 3);
  shared.coord.value = M_<Vec3<float>>{{5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
  addTriangle(a, &a, 0, &a, 1, &shared, 0);
  addTriangle(b, &b, 0, &b, 1, &shared, 0);
  addTriangle(b, &b, 0, &shared, 1, &b, 1);
  addOwnTriangle(shared, 0, 1, 2);
  settle();
  shared.clearGeometry();
  expectRulesHold();
  EXPECT_EQ(shared.triangles.count, 0);
  EXPECT_EQ(shared.coord.value.count, 0);
  EXPECT_EQ(shared.userParts.count, 0);
  EXPECT_EQ(a.triangles.count, 1);
  EXPECT_EQ(b.triangles.count, 2);
  // Both shared vertices went to b, the first user left on them; a's triangle uses b's copy.
  EXPECT_EQ(a.coord.value.count, 2);
  EXPECT_EQ(b.coord.value.count, 4);
  EXPECT_EQ(a.triangles[0u].corners[2].owner, &b);
  expectNear(cornerPoint(a, 0, 2), {5, 0, 0});
  expectNear(cornerPoint(b, 1, 1), {6, 0, 0});
  for (Art* part : model->flatParts)
    for (const S_Triangle& t : part->triangles)
      for (const S_Corner& c : t.corners) EXPECT_NE(c.owner, &shared);
}

TEST_F(PartMesh, ClearingRecursivelyEmptiesTheChildrenFirst) {
  Part& top = addTop("top", 3);
  Part& child = addChild(top, "child", 3);
  addOwnTriangle(top, 0, 1, 2);
  addOwnTriangle(child, 0, 1, 2);
  addTriangle(top, &top, 0, &child, 0, &child, 1);
  settle();
  top.clearGeometryRecursive();
  expectRulesHold();
  EXPECT_EQ(top.coord.value.count + child.coord.value.count, 0);
  EXPECT_EQ(top.triangles.count + child.triangles.count, 0);
}

}  // namespace
