// A patch's mesh taken out of the model's parts.

#include "model/patch_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "core/modified.h"
#include "core/node_type_registry.h"
#include "model/cage_stitching.h"
#include "model/cage_table.h"
#include "model/patch_neighbours.h"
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
  EXPECT_FALSE(isSeamTriangle(*model, part.triangles[0u], patch));
  model->deleteSeamTriangles(patch);
  EXPECT_EQ(part.triangles.count, 8);
}

}  // namespace

namespace {

// Two 3 x 3 patches side by side, each tessellated by its own 2 x 2 Stem: the u-max edge of s meets
// the u-min edge of t, their middle points (s, 5) and (t, 3) sharing one slot of a cage face.
class EdgeNeighbours : public PatchMesh {
 protected:
  EdgeNeighbours() : other(addPatch("t", 3, 3)), otherPart(addTop("q", 0)) {
    addStem(other, otherPart, 2, 2);
    prepare();
    other.doBuild();
    model->rebuildVertexUserLists();
    addFace();
    tie(0, 1, patch, 5, other, 3);
  }

  // s's last column and t's first share their control points, and the cage is stitched from them.
  void stitchAlongTheSharedBorder() {
    const int changes = g_changeCount;
    model->cageTable.resize(0);
    for (int r = 0; r < 3; ++r) other.cpIndex.value[unsigned(3 * r)] = patch.cpIndex.value[unsigned(3 * r + 2)];
    patch.inCage = other.inCage = true;
    model->rebuildCageVertexTable();
    stitchWholeCage(*model);
    g_changeCount = changes;  // the stitch marks the scene changed
    g_changedSinceSnapshot = false;
  }
  // A quad face of s with five empty slots; its start.
  int addFace() {
    const int start = model->cageTable.count;
    for (int corner : {0, 1, 4, 3}) model->cageTable.append(CtrlPolyPoint{&patch, uint16_t(corner), 4});
    for (int k = 0; k < 5; ++k) model->cageTable.append(CtrlPolyPoint{});
    return start;
  }
  void tie(int start, int slot, NurbsPatch& a, int i, NurbsPatch& b, int j) {
    model->addPointToCageGroup(start, slot, a, i);
    model->addPointToCageGroup(start, slot, b, j);
  }
  // The first vertex of the part at (u, v).
  static int vertexAt(Art& part, Vec2<float> uv) {
    for (int i = 0; i < part.uvCoord.value.count; ++i)
      if (part.uvCoord.value[unsigned(i)] == uv) return i;
    ADD_FAILURE() << "no vertex at " << uv.x << ", " << uv.y;
    return 0;
  }
  static int usedVertexCount(std::initializer_list<Art*> parts) {
    std::set<std::pair<Art*, int>> used;
    for (Art* part : parts)
      for (const S_Triangle& triangle : part->triangles)
        for (const S_Corner& corner : triangle.corners) used.insert({corner.owner, corner.vertex});
    return int(used.size());
  }

  NurbsPatch& other;
  Part& otherPart;
};

TEST_F(EdgeNeighbours, ThePlaceOnAnEdgeNamesTheMiddlePointOfItsSegment) {
  NurbsPatch& tall = addPatch("tall", 3, 7);
  struct Case {
    PatchEdge edge;
    Vec2<float> uv;
    int index;
    float t;
  };
  const Case cases[] = {
      {PatchEdge::uMin, {0, 0.5f}, 9, 0.5f},  // 3 segments: x = 1.5, row 3
      {PatchEdge::uMin, {0, 1}, 15, 1},       // x = 3 stays in the last segment
      {PatchEdge::uMin, {0, 0}, 3, 0},
      {PatchEdge::uMax, {1, 0.25f}, 5, 0.75f},  // x = 0.75, row 1, column 2
      {PatchEdge::vMin, {0.5f, 0}, 1, 0.5f},    // one segment along a row of three
      {PatchEdge::vMax, {0.5f, 1}, 19, 0.5f},   // row 6
  };
  for (const Case& c : cases) {
    EdgeSegmentPoint at;
    ASSERT_TRUE(edgeSegmentPoint(tall, c.edge, c.uv, at));
    EXPECT_EQ(at.index, c.index);
    EXPECT_FLOAT_EQ(at.t, c.t);
  }
  NurbsPatch& narrow = addPatch("narrow", 2, 3);  // no segment along its rows
  EdgeSegmentPoint at;
  EXPECT_FALSE(edgeSegmentPoint(narrow, PatchEdge::vMin, {0.5f, 0}, at));
  EXPECT_TRUE(edgeSegmentPoint(narrow, PatchEdge::uMin, {0, 0.5f}, at));
  EXPECT_FALSE(edgeSegmentPoint(tall, PatchEdge::uMin, {0, std::nanf("")}, at));
}

TEST_F(EdgeNeighbours, AVertexChangesOwnerOnlyWithinTheTolerance) {
  const int near = vertexAt(part, {1, 0.5f});
  const int far = vertexAt(part, {1, 0});
  part.uvCoord.value[unsigned(near)] = {0.99995f, 0.25f};
  part.uvCoord.value[unsigned(far)] = {0.9998f, 0.25f};
  model->handOverPatchEdgeVertices(patch);
  EXPECT_EQ(part.vertexPatches[unsigned(near)], &other);
  EXPECT_EQ(part.uvCoord.value[unsigned(near)], (Vec2<float>{0, 0.25f}));
  EXPECT_EQ(part.vertexPatches[unsigned(far)], &patch);
  EXPECT_EQ(part.uvCoord.value[unsigned(far)], (Vec2<float>{0.9998f, 0.25f}));
  // The other patch's own vertices are not walked.
  EXPECT_EQ(otherPart.vertexPatches[unsigned(vertexAt(otherPart, {0, 0.5f}))], &other);
}

TEST_F(EdgeNeighbours, APatchInsideOutAgainstItsNeighbourReversesThePlace) {
  static_cast<Stem*>(other.stem.value[0u].get())->insideOut.value = true;
  const int vertex = vertexAt(part, {1, 0.5f});
  part.uvCoord.value[unsigned(vertex)] = {1, 0.25f};
  model->handOverPatchEdgeVertices(patch);
  EXPECT_EQ(part.vertexPatches[unsigned(vertex)], &other);
  EXPECT_EQ(part.uvCoord.value[unsigned(vertex)], (Vec2<float>{0, 0.75f}));
}

TEST_F(EdgeNeighbours, ATwinInsideItsPatchIsNoNeighbour) {
  model->cageTable.resize(0);
  addFace();
  tie(0, 1, patch, 5, other, 4);  // the middle of t
  const int vertex = vertexAt(part, {1, 0.5f});
  model->handOverPatchEdgeVertices(patch);
  EXPECT_EQ(part.vertexPatches[unsigned(vertex)], &patch);
  AcrossEdge across;
  EXPECT_FALSE(findPatchAcrossEdgeAt(*model, patch, PatchEdge::uMax, {1, 0.5f}, across));
}

TEST_F(EdgeNeighbours, ACornerGoesAcrossTheUMinEdgeFirst) {
  // s's u-min middle point with t's u-max one, s's v-min middle point with t's v-max one.
  model->cageTable.resize(0);
  const int uFace = addFace();
  tie(uFace, 1, patch, 3, other, 5);
  const int vFace = addFace();
  tie(vFace, 1, patch, 1, other, 7);
  const int corner = vertexAt(part, {0, 0});
  model->handOverPatchEdgeVertices(patch);
  EXPECT_EQ(part.vertexPatches[unsigned(corner)], &other);
  EXPECT_EQ(part.uvCoord.value[unsigned(corner)], (Vec2<float>{1, 0}));  // across u-min
  M_<int> first{uFace};
  model->deleteCageRuns(first);
  part.vertexPatches[unsigned(corner)] = &patch;
  part.uvCoord.value[unsigned(corner)] = {0, 0};
  model->handOverPatchEdgeVertices(patch);
  EXPECT_EQ(part.vertexPatches[unsigned(corner)], &other);
  EXPECT_EQ(part.uvCoord.value[unsigned(corner)], (Vec2<float>{0, 1}));  // across v-min
}

TEST_F(EdgeNeighbours, EdgeVerticesJoinTheirNeighboursAcrossTheEdge) {
  EXPECT_EQ(usedVertexCount({&part, &otherPart}), 18);
  model->joinPatchEdgeVertices(patch);
  // The three vertices on t's u-min edge are now s's u-max vertices.
  EXPECT_EQ(usedVertexCount({&part, &otherPart}), 15);
  for (const S_Triangle& triangle : otherPart.triangles)
    for (const S_Corner& corner : triangle.corners)
      if (corner.owner == &otherPart) {
        EXPECT_GT(otherPart.uvCoord.value[unsigned(corner.vertex)].x, 0.0001f);
      }
  EXPECT_NE(std::find(part.userParts.begin(), part.userParts.end(), &otherPart), part.userParts.end());
  // Joined once, nothing is left to join.
  model->joinPatchEdgeVertices(patch);
  model->joinPatchEdgeVertices(other);
  EXPECT_EQ(usedVertexCount({&part, &otherPart}), 15);
}

TEST_F(EdgeNeighbours, AStitchedCageJoinsTheVerticesAcrossTheSharedBorder) {
  stitchAlongTheSharedBorder();
  model->joinPatchEdgeVertices(patch);
  EXPECT_EQ(usedVertexCount({&part, &otherPart}), 15);
  EXPECT_TRUE(isNeighbourAcrossEdge(*model, patch, PatchEdge::uMax, {1, 0.5f}, &other));
}

TEST_F(EdgeNeighbours, AClosedPatchJoinsItsOwnSeam) {
  // Only the join asks edge slots for any other point, so a seam slot of one patch joins u = 0 to
  // u = 1; the hand-over looks for another patch and finds none.
  model->cageTable.resize(0);
  tie(addFace(), 0, patch, 3, patch, 5);
  model->handOverPatchEdgeVertices(patch);
  EXPECT_EQ(part.vertexPatches[unsigned(vertexAt(part, {1, 0.5f}))], &patch);
  model->joinPatchEdgeVertices(patch);
  EXPECT_EQ(usedVertexCount({&part}), 6);
}

TEST_F(EdgeNeighbours, TrianglesAcrossTheSeamAreSeamTriangles) {
  // A triangle of s's u-max vertices and one of t's u-min vertices.
  S_Triangle bridge;
  bridge.corners[0] = {&part, vertexAt(part, {1, 0}), -1};
  bridge.corners[1] = {&part, vertexAt(part, {1, 0.5f}), -1};
  bridge.corners[2] = {&otherPart, vertexAt(otherPart, {0, 0.5f}), -1};
  EXPECT_TRUE(isSeamTriangle(*model, bridge, other));
  EXPECT_TRUE(isSeamTriangle(*model, bridge, patch));
  NurbsPatch& third = addPatch("w", 3, 3);
  prepare();
  EXPECT_FALSE(isSeamTriangle(*model, bridge, third));
  // A corner off the edge, or an interior twin, ends the test.
  bridge.corners[0].vertex = vertexAt(part, {0.5f, 0});
  EXPECT_FALSE(isSeamTriangle(*model, bridge, other));

  part.triangles.append(bridge);
  model->rebuildVertexUserLists();
  bridge.corners[0].vertex = vertexAt(part, {1, 0});
  part.triangles.append(bridge);
  model->rebuildVertexUserLists();
  model->deleteSeamTriangles(other);
  EXPECT_EQ(part.triangles.count, 9);  // the eight of the grid and the one with a corner off the edge
}

TEST_F(EdgeNeighbours, AtASegmentJointTheJointsCentreSlotIsAskedFirst) {
  // The start joint of s's u-max segment is point 2; its centre slot ties it to a third patch.
  NurbsPatch& third = addPatch("w", 3, 3);
  prepare();
  tie(addFace(), 4, patch, 2, third, 0);
  EXPECT_TRUE(isNeighbourAcrossEdge(*model, patch, PatchEdge::uMax, {1, 0.00005f}, &third));
  EXPECT_FALSE(isNeighbourAcrossEdge(*model, patch, PatchEdge::uMax, {1, 0.5f}, &third));
  EXPECT_TRUE(isNeighbourAcrossEdge(*model, patch, PatchEdge::uMax, {1, 0.00005f}, &other));
  EXPECT_FALSE(isNeighbourAcrossEdge(*model, patch, PatchEdge::uMax, {1, 0.99995f}, &third));
}

// Turning bnspe on re-meshes every patch in one pass that spares the walks over the model's
// triangles where they cannot find anything: on a stitched cage the meshes come out as re-meshing
// the patches one after the other from emptied parts gives them.
TEST_F(EdgeNeighbours, TurningBnspeOnMeshesAStitchedCageAsRemeshingEachPatchInTurn) {
  stitchAlongTheSharedBorder();
  using Mesh = std::vector<std::vector<std::pair<Art*, int>>>;
  const auto meshOf = [&] {
    Mesh mesh;
    for (Art* each : {static_cast<Art*>(&part), static_cast<Art*>(&otherPart)}) {
      mesh.emplace_back();
      for (const S_Triangle& triangle : each->triangles)
        for (const S_Corner& corner : triangle.corners) mesh.back().push_back({corner.owner, corner.vertex});
    }
    return mesh;
  };
  const auto emptyParts = [&] {
    model->bnspe.value = false;
    part.resetForBuild();
    otherPart.resetForBuild();
    model->bnspe.value = true;
    model->rebuildVertexUserLists();
  };
  emptyParts();
  patch.remeshFromStem();
  other.remeshFromStem();
  const Mesh inTurn = meshOf();
  ASSERT_GT(inTurn[0].size() + inTurn[1].size(), 0u);

  model->bnspe.value = false;
  model->bnspe.set(true);
  EXPECT_EQ(meshOf(), inTurn);
}

TEST_F(EdgeNeighbours, RemovingAPatchHandsItsEdgeOverAndLeavesTheNeighbour) {
  model->removePatchMesh(patch);
  EXPECT_EQ(part.triangles.count, 0);
  EXPECT_EQ(otherPart.triangles.count, 8);
  model->deleteOrphanPatchTriangles();
  EXPECT_EQ(otherPart.triangles.count, 8);
}

}  // namespace
