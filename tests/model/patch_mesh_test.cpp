// A patch's mesh taken out of the model's parts.

#include "model/patch_mesh.h"

#include <gtest/gtest.h>

#include "core/node_type_registry.h"
#include "tests/core/vector_checks.h"
#include "tests/model/patch_model.h"

namespace {

class PartMesh : public ::testing::Test, public PatchModel {
 protected:
  PartMesh() {
    if (builtInTypeCount == 0) registerNodeTypes();
  }
};

// ---------------------------------------------------------------------------
// A patch's mesh

// A part tessellated by the patch's Stem in a model whose bnspe is TRUE.
class PatchMesh : public PartMesh {
 protected:
  PatchMesh() : patch(addPatch("s", 3, 3)), part(addTop("p", 0)) {
    addStem(patch, part, 2, 2);
    prepare();
    model->rebuildVertexUserLists();
    model->bnspe.set(true);
  }
  NurbsPatch& patch;
  Part& part;
};

TEST_F(PatchMesh, EdgeVerticesKeepTheirOwnerWhereNoPatchLiesAcross) {
  ASSERT_EQ(part.vertexPatches.count, 9);
  part.uvCoord.value[0u] = {0.00005f, 0.5f};
  model->handOverPatchEdgeVertices(patch);
  EXPECT_EQ(part.vertexPatches[0u], &patch);
  EXPECT_EQ(part.uvCoord.value[0u], (Vec2<float>{0.00005f, 0.5f}));
  model->joinPatchEdgeVertices(patch);
  EXPECT_EQ(part.triangles.count, 8);
}

TEST_F(PatchMesh, RemovingAPatchMeshWithoutNeighboursDeletesOnlyItsTriangles) {
  Part& other = addTop("o", 3);
  addOwnTriangle(other, 0, 1, 2);
  model->rebuildParts();
  model->rebuildVertexUserLists();
  // An ordinary vertex in a triangle the patch search meets: its patch cannot be looked up.
  other.vertexPatches.resize(0);
  EXPECT_THROW(model->removePatchMesh(patch), M_<NurbsPatch*>*);
  other.vertexPatches = M_<NurbsPatch*>{nullptr, nullptr, nullptr};
  other.uvCoord.value = M_<Vec2<float>>{{0, 0}, {0.5f, 0.5f}, {1, 1}};
  model->removePatchMesh(patch);
  EXPECT_EQ(part.triangles.count, 0);
  EXPECT_EQ(part.coord.value.count, 0);
  EXPECT_EQ(part.uvCoord.value.count, 0);
  EXPECT_EQ(other.triangles.count, 1);
}

TEST_F(PatchMesh, RemeshingFromTheStemReplacesThePatchMesh) {
  static_cast<Stem*>(patch.stem.value[0u].get())->staves.value = M_<int>{4};
  patch.remeshFromStem();
  EXPECT_EQ(part.coord.value.count, 15);
  EXPECT_EQ(part.triangles.count, 16);
  EXPECT_EQ(part.vertexPatches.count, 15);
  // The synced form builds on top only while the patch is synced.
  patch.remeshSyncedStem();
  EXPECT_EQ(part.coord.value.count, 15);
  patch.sync.value = true;
  patch.remeshSyncedStem();
  EXPECT_EQ(part.coord.value.count, 30);
  // Without bnspe nothing happens.
  model->bnspe.value = false;
  patch.remeshFromStem();
  EXPECT_EQ(part.coord.value.count, 30);
}

TEST_F(PatchMesh, OrphanTrianglesAreThoseOffLivePatches) {
  Part& other = addTop("o", 3);
  addOwnTriangle(other, 0, 1, 2);
  other.vertexPatches = M_<NurbsPatch*>{&patch, &patch};  // vertex 2 is ordinary
  other.uvCoord.value.resize(2);
  model->rebuildParts();
  model->rebuildVertexUserLists();
  model->deleteOrphanPatchTriangles();
  EXPECT_EQ(other.triangles.count, 0);
  EXPECT_EQ(part.triangles.count, 8);
  Ptr<NurbsPatch> keep = &patch;  // the patch leaves the model but stays alive here
  model->build.value.resize(0);
  model->rebuildBuildLists();
  model->deleteOrphanPatchTriangles();
  EXPECT_EQ(part.triangles.count, 0);
}

TEST_F(PatchMesh, SyncedPatchPartsAreCleared) {
  model->clearSyncedPatchParts();
  EXPECT_EQ(part.triangles.count, 8);
  patch.sync.value = true;
  model->clearSyncedPatchParts();
  EXPECT_EQ(part.triangles.count, 0);
  EXPECT_EQ(part.coord.value.count, 0);
}

TEST(PatchSeams, CornersAlongTwoBordersAreAlongTheBorder) {
  EXPECT_TRUE(isAlongBorder({0, 0}, {0.5f, 0}, {0, 0.5f}));
  EXPECT_TRUE(isAlongBorder({0.5f, 0}, {0, 0}, {0, 0.5f}));  // the corner point second
  EXPECT_TRUE(isAlongBorder({1, 0.00005f}, {0.3f, 0}, {1, 0.7f}));
  EXPECT_TRUE(isAlongBorder({0.4f, 1}, {1, 0.6f}, {1, 1}));
  EXPECT_TRUE(isAlongBorder({0, 1}, {0.2f, 1}, {0, 0.4f}));
  EXPECT_FALSE(isAlongBorder({0.5f, 0.5f}, {0.2f, 0}, {0, 0.4f}));
  EXPECT_FALSE(isAlongBorder({0, 0}, {0.5f, 0.5f}, {0, 0.5f}));
  EXPECT_FALSE(isAlongBorder({0.0002f, 0}, {0.5f, 0}, {0, 0.5f}));
}

TEST_F(PatchMesh, NoTriangleIsASeamTriangleWithoutANeighbour) {
  part.uvCoord.value[0u] = {0, 0};
  EXPECT_FALSE(isSeamTriangle(part.triangles[0u], patch));
  model->deleteSeamTriangles(patch);
  EXPECT_EQ(part.triangles.count, 8);
}

}  // namespace

namespace {

// A neighbour across the u-min and v-min edges of every patch but `lonely`: (u, v) is the same
// place on `across` across u-min (while that search is on), (u + 0.25, v) across v-min.
NurbsPatch* g_across = nullptr;
NurbsPatch* g_lonely = nullptr;
bool g_uMinNeighbour = true;

AcrossEdge fakeSearch(NurbsPatch& patch, PatchEdge edge, Vec2<float> uv) {
  if (&patch == g_lonely || !g_across) return {};
  if (edge == PatchEdge::uMin && g_uMinNeighbour) return {g_across, uv};
  if (edge == PatchEdge::vMin) return {g_across, {uv.x + 0.25f, uv.y}};
  return {};
}

class EdgeNeighbours : public PatchMesh {
 protected:
  EdgeNeighbours() : other(addPatch("t", 3, 3)) {
    prepare();
    g_across = &other;
    g_lonely = &other;
    g_uMinNeighbour = true;
    setEdgeNeighbourSearch(fakeSearch);
  }
  ~EdgeNeighbours() override { setEdgeNeighbourSearch(nullptr); }
  NurbsPatch& other;
};

TEST_F(EdgeNeighbours, AVertexChangesOwnerOnlyWithinTheTolerance) {
  part.uvCoord.value[3u] = {0.00005f, 0.5f};
  part.uvCoord.value[4u] = {0.0002f, 0.5f};
  model->handOverPatchEdgeVertices(patch);
  EXPECT_EQ(part.vertexPatches[3u], &other);
  EXPECT_EQ(part.vertexPatches[4u], &patch);
  EXPECT_EQ(part.uvCoord.value[4u], (Vec2<float>{0.0002f, 0.5f}));
}

TEST_F(EdgeNeighbours, ACornerGoesAcrossTheUMinEdgeFirst) {
  part.uvCoord.value[0u] = {0, 0};
  model->handOverPatchEdgeVertices(patch);
  EXPECT_EQ(part.vertexPatches[0u], &other);
  EXPECT_EQ(part.uvCoord.value[0u], (Vec2<float>{0, 0}));  // across u-min
  g_uMinNeighbour = false;
  part.vertexPatches[0u] = &patch;
  part.uvCoord.value[0u] = {0, 0};
  model->handOverPatchEdgeVertices(patch);
  EXPECT_EQ(part.vertexPatches[0u], &other);
  EXPECT_EQ(part.uvCoord.value[0u], (Vec2<float>{0.25f, 0}));  // across v-min
}

TEST_F(EdgeNeighbours, TrianglesAlongAnAcceptingBorderAreSeamTriangles) {
  // Triangle 0 of the grid has its corners at (0.5, 0), (0, 0.5) and (0, 0): on the u-min and v-min
  // edges, all of one patch, mapped by the fake search along the other patch's corner (0.75, 0),
  // (0, 0.5), (0, 0).
  const S_Triangle& first = part.triangles[0u];
  for (const S_Corner& corner : first.corners) {
    const Vec2<float> uv = part.uvCoord.value[unsigned(corner.vertex)];
    EXPECT_TRUE(uv.x < 0.0001f || uv.y < 0.0001f);
  }
  EXPECT_TRUE(isSeamTriangle(first, other));
  EXPECT_FALSE(isSeamTriangle(first, patch));  // the search never names the patch itself
  model->deleteSeamTriangles(other);
  EXPECT_EQ(part.triangles.count, 7);
}

}  // namespace
