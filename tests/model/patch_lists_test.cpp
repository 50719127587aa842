// A model's patch lists, its control-point gathering, the file form allot and the mesh chores.

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/field_by_name.h"
#include "core/node_factory.h"
#include "core/node_type_registry.h"
#include "model/color_effect.h"
#include "model/texture_effect.h"
#include "nodes/indexed_geometry.h"
#include "nodes/polymap.h"
#include "tests/core/vector_checks.h"
#include "tests/model/patch_model.h"

namespace {

class PatchLists : public ::testing::Test, public PatchModel {
 protected:
  PatchLists() {
    // The type count outlives a single test while the fixture is built anew for each, so only the
    // first one registers. The tests need the types to create nodes by type number and to find
    // fields by name.
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
};

TEST_F(PatchLists, PatchesAreNumberedWithTheirFirstPoints) {
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 2, 2);
  NurbsPatch& c = addPatch("c", 3, 2);
  // Set beforehand to show that the rebuild clears it.
  a.inCage = true;
  model->rebuildBuildLists();
  ASSERT_EQ(model->patches.count, 3);
  // Each patch starts after the points of those before it: 3 * 3 = 9, then 9 + 2 * 2 = 13, and 13
  // + 3 * 2 = 19 in all.
  EXPECT_EQ(a.firstPointIndex, 0);
  EXPECT_EQ(b.firstPointIndex, 9);
  EXPECT_EQ(c.firstPointIndex, 13);
  EXPECT_EQ(c.patchListIndex, 2);
  EXPECT_EQ(model->patchPointCount, 19);
  EXPECT_EQ(a.model, model.get());
  EXPECT_FALSE(a.inCage);
  M_<NurbsPatch*> table;
  model->buildPointPatchTable(table);
  EXPECT_EQ(table.count, 19);
  // The table has one entry per point. Point 12 is the last of b, which owns 9 to 12.
  EXPECT_EQ(table[12u], &b);
}

TEST_F(PatchLists, LinesAndFusedPatchesRegisterInTheirPlaces) {
  NurbsPatch& a = addPatch("a", 3, 3);
  Ptr<NurbsLine> line = new NurbsLine();
  model->build.value.append(line.get());
  NurbsPatch& c = addPatch("c", 3, 3);
  // A patch reached only through a Stem's FuseSurface stands right after the patch whose Stem names it.
  Ptr<NurbsPatch> fused = new NurbsPatch();
  Ptr<Stem> stem = new Stem();
  Ptr<Node> fuse = newNodeOfType(int(NodeTypeId::FuseSurface));
  typedField<Ptr<Node>, Single>(fuse.get(), "patch")->value = fused.get();
  stem->fuse.value.append(fuse);
  stem->fuse.value.append(new Part());  // not a FuseSurface: passed over
  // A stale link for the rebuild to clear.
  stem->mirrorStem = stem.get();
  a.stem.value.append(stem.get());
  // A fusion back to a: registered once.
  Ptr<Stem> back = new Stem();
  Ptr<Node> backFuse = newNodeOfType(int(NodeTypeId::FuseSurface));
  typedField<Ptr<Node>, Single>(backFuse.get(), "patch")->value = &a;
  back->fuse.value.append(backFuse);
  fused->stem.value.append(back.get());
  model->rebuildBuildLists();
  EXPECT_EQ(model->patches, (M_<NurbsPatch*>{&a, fused.get(), line.get(), &c}));
  // A line is entered in both lists: among the patches at its place in the build order, and here
  // by itself.
  EXPECT_EQ(model->nurbsLines, (M_<NurbsLine*>{line.get()}));
  EXPECT_EQ(stem->mirrorStem, nullptr);
  typedField<Ptr<Node>, Single>(backFuse.get(), "patch")->value.release();  // the fusion cycle holds itself
}

TEST_F(PatchLists, AnAllotRecordGivesAPartItsControlPoints) {
  Ptr<NurbsPatch> a = new NurbsPatch(), b = new NurbsPatch();
  a->point.value.resize(100);
  b->point.value.resize(5);
  Ptr<NurbsPatch> filler = new NurbsPatch();
  filler->point.value.resize(100);
  model->build.value.append(filler.get());
  model->build.value.append(a.get());
  model->build.value.append(b.get());
  addTop("p0", 0);
  addTop("p1", 0);
  Part& p2 = addTop("p2", 0);
  model->rebuildParts();
  model->rebuildBuildLists();
  ASSERT_EQ(a->firstPointIndex, 100);
  ASSERT_EQ(b->firstPointIndex, 200);
  // The record reads: part 2, two runs, then a first point and a length for each. Points 105 to
  // 107 are a's 5 to 7, as a starts at 100, and point 200 is b's point 0.
  model->allot.value = M_<int>{2, 2, 105, 3, 200, 1};
  // The face is a corner count, that many points and then one number more than there are corners;
  // it starts at 0, the place the first link below names.
  model->stitchIndex.value = M_<int>{3, 200, 202, 203, 0, 0, 0, 0};  // one triangle face
  model->links.append(Link{nullptr, 201, 0, 0, 0});
  model->links.append(Link{nullptr, 201, 1, 0, 0});  // no face starts at 1: dropped
  model->decodeAllot();
  ASSERT_EQ(p2.allottedPoints.count, 4);
  const int expected[][2] = {{0, 5}, {0, 6}, {0, 7}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p2.allottedPoints[unsigned(i)].node, expected[i][0] ? b.get() : a.get());
    EXPECT_EQ(p2.allottedPoints[unsigned(i)].index, expected[i][1]);
  }
  ASSERT_EQ(model->links.count, 1);
  EXPECT_EQ(model->links[0u].patch, b.get());
  // Links are turned into patch and local point as well: 201 - 200 = 1 in b.
  EXPECT_EQ(model->links[0u].point, 1);
  model->links.resize(0);
  model->cageTable.resize(0);
  // One run of two points, 204 and 205. The patches hold 100 + 100 + 5 = 205 points, so 204 is the
  // last.
  model->allot.value = M_<int>{2, 1, 204, 2};  // past the points
  // The thrown type tells the failures apart: an array of patches for a point out of range, of
  // parts for an unknown part, of ints for a record that is cut short.
  EXPECT_THROW(model->decodeAllot(), M_<NurbsPatch*>*);
  model->allot.value = M_<int>{7, 0};  // no such part
  EXPECT_THROW(model->decodeAllot(), M_<Art*>*);
  model->allot.value = M_<int>{2, 3, 100};  // the record ends early
  EXPECT_THROW(model->decodeAllot(), M_<int>*);
}

TEST_F(PatchLists, GatheringAndPruningRewriteTheIndices) {
  NurbsPatch& a = addPatch("a", 3, 3);
  NurbsPatch& b = addPatch("b", 3, 3);
  prepare();
  ASSERT_EQ(model->cp.value.count, 18);
  // The points are gathered patch after patch, so b's nine start at 9 and entry 10 is its point 1.
  EXPECT_EQ(b.cpIndex.value[0u], 9);
  expectNear(model->cp.value[10u], {1, 0, 0});

  // Each value repeats its own index, so the survivors can be recognised after pruning. The
  // weights are replaced along with the points because both lists are cut together.
  model->cp.value = M_<Vec3<float>>{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
  model->cw.value = M_<float>{1, 2, 3, 4, 5};
  for (int& index : a.cpIndex.value) index = 1;
  for (int& index : b.cpIndex.value) index = 3;
  b.cpIndex.value[0u] = 1;
  model->removeUnusedControlPoints();
  // Only 1 and 3 are in use. They close up in their old order, so index 1 becomes 0 and 3 becomes
  // 1, and weights 2 and 4 go with them.
  EXPECT_EQ(model->cp.value, (M_<Vec3<float>>{{1, 1, 1}, {3, 3, 3}}));
  EXPECT_EQ(model->cw.value, (M_<float>{2, 4}));
  EXPECT_EQ(a.cpIndex.value[4u], 0);
  EXPECT_EQ(b.cpIndex.value[4u], 1);
  EXPECT_EQ(b.cpIndex.value[0u], 0);

  // All of a's points now share control point 0, so this value is written and then overwritten by
  // those of points 1 and 0.
  a.point.value[2u] = {7, 8, 9};
  model->storeAllPatchPoints();
  expectNear(model->cp.value[0u], a.point.value[0u]);  // stored last first: a's point 0 writes last
}

TEST_F(PatchLists, CompactingTheEffectKeepsTheUsedColoursAndOneMore) {
  Part& part = addTop("p", 3);
  Ptr<ColorEffect> effect = new ColorEffect();
  for (int i = 0; i < 6; ++i) effect->color.value.append({float(i) / 10, 0, 0});
  model->effect.value = effect.get();
  model->rebuildParts();
  addOwnTriangle(part, 0, 1, 2);
  part.triangles[0u].corners[0].effectIndex = 4;
  part.triangles[0u].corners[1].effectIndex = 1;
  part.triangles[0u].corners[2].effectIndex = 4;
  model->compactEffectIndices();
  ASSERT_EQ(effect->color.value.count, 3);
  // Used colours 1 and 4 move to places 0 and 1, and the corners follow. The one more is old
  // colour 2, still in its place.
  EXPECT_EQ(effect->color.value[0u], (Color3f{.1f, 0, 0}));
  EXPECT_EQ(effect->color.value[1u], (Color3f{.4f, 0, 0}));
  EXPECT_EQ(effect->color.value[2u], (Color3f{.2f, 0, 0}));
  EXPECT_EQ(part.triangles[0u].corners[0].effectIndex, 1);
  EXPECT_EQ(part.triangles[0u].corners[1].effectIndex, 0);
  EXPECT_EQ(effect->workList.count, 0);

  Ptr<TextureEffect> texture = new TextureEffect();
  texture->texCoord.value = M_<Vec2<float>>{{0, 0}, {1, 1}};
  model->effect.value = texture.get();
  // Hands the new effect down to the part before the corners are compacted against it.
  model->rebuildParts();
  for (S_Corner& corner : part.triangles[0u].corners) corner.effectIndex = 1;
  model->compactEffectIndices();
  // One coordinate is used, and one more is kept, so both remain although the used one moves from
  // 1 to 0.
  EXPECT_EQ(texture->texCoord.value.count, 2);
  EXPECT_EQ(part.triangles[0u].corners[2].effectIndex, 0);
  // Past the two coordinates: an index out of range throws and is not clamped.
  part.triangles[0u].corners[2].effectIndex = 9;
  EXPECT_THROW(model->compactEffectIndices(), M_<int>*);
}

TEST_F(PatchLists, RenderMeshTrianglesAreGroupedByPart) {
  Part& first = addTop("a", 2);
  Part& second = addTop("b", 2);
  model->rebuildParts();
  // The ranges are set by hand; they alone say which part a mesh vertex belongs to, 0 and 1 to the
  // first part, 2 and 3 to the second.
  first.firstVertex = 0;
  first.vertexEnd = 2;
  second.firstVertex = 2;
  second.vertexEnd = 4;
  M_<int>& mesh = model->renderMesh->coordIndex.value;
  // Alternating triangles b, a, b, a.
  mesh = M_<int>{2, 3, 2, -1, 0, 1, 0, -1, 3, 2, 3, -1, 1, 0, 1, -1};
  model->renderMesh->colorIndex.value = M_<int>{20, 0, 0, -1, 10, 0, 0, -1, 21, 0, 0, -1, 11, 0, 0, -1};
  model->groupMeshTrianglesByPart();
  // Counted in triangles, half-open, while the index list takes four entries for each: three
  // vertices and a -1. The second part's triangles therefore start at entry 2 * 4 = 8.
  EXPECT_EQ(first.firstTriangle, 0);
  EXPECT_EQ(first.triangleEnd, 2);
  EXPECT_EQ(second.firstTriangle, 2);
  EXPECT_EQ(second.triangleEnd, 4);
  EXPECT_LT(mesh[0u], 2);
  EXPECT_LT(mesh[4u], 2);
  EXPECT_GE(mesh[8u], 2);
  // The colour indices travel with their triangles, and a part's triangles keep their order: 10
  // comes before 11.
  EXPECT_EQ(model->renderMesh->colorIndex.value[0u], 10);
}

TEST_F(PatchLists, DiscardingTheSplitCopiesCutsBackToTheRecordedCount) {
  Part& part = addTop("p", 5);
  model->rebuildParts();
  // The part starts at vertex 0, so an end of 3 records three vertices, and rows 3 and 4 play the
  // split copies.
  part.vertexEnd = 3;
  part.normal.value.resize(5);
  part.vertexColors.resize(5);
  model->discardGeneratedVertices();
  EXPECT_EQ(part.coord.value.count, 3);
  EXPECT_EQ(part.normal.value.count, 3);
  // The vertex colours are dropped altogether, not cut to three like the coordinates and normals.
  EXPECT_EQ(part.vertexColors.count, 0);
}

TEST_F(PatchLists, APolymapRegistersItsSurfacePatchesWithTheirIndices) {
  NurbsPatch& a = addPatch("a", 3, 3);
  Ptr<Polymap> map = new Polymap();
  Ptr<NurbsPatch> s = new NurbsPatch();
  map->surface.value.append(s.get());
  // Not a patch: it is passed over and takes no index.
  map->surface.value.append(new Part());
  model->build.value.append(map.get());
  model->rebuildBuildLists();
  EXPECT_EQ(model->patches, (M_<NurbsPatch*>{&a, s.get()}));
  // The map's patch counts on from a, which has index 0.
  EXPECT_EQ(s->patchListIndex, 1);
}

}  // namespace
