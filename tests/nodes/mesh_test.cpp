/*
 * Checks how a mesh turns its corner indices into vertex normals and how it discards an index list
 * that cannot be resolved. An index below the coordinate count names a coordinate directly; one at
 * or above it goes through rc, with the count subtracted first. Both computeNormals and
 * dropBadCoordIndex follow this rule, but the first throws the field at fault, while the second
 * empties coordIndex, after which normals can be computed without a throw.
 */
#include "nodes/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using V = Vec3<float>;
using IntListField = FD<int, Multiple>;
using PointListField = FD<V, Multiple>;

// Writes the lists directly and leaves normal alone, so a second fill keeps the old normals until
// computeNormals runs. Leaving rc out empties it.
void fill(Mesh& mesh, M_<V> coord, M_<int> coordIndex, M_<int> rc = {}) {
  mesh.coord.value = coord;
  mesh.coordIndex.value = coordIndex;
  mesh.rc.value = rc;
}

void expectNear(const V& actual, const V& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f);
  EXPECT_NEAR(actual.y, expected.y, 1e-6f);
  EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

const M_<V> unitTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

TEST(MeshNormals, CounterClockwiseCornersFaceTheViewer) {
  Mesh mesh;
  fill(mesh, unitTriangle, {0, 1, 2});
  mesh.computeNormals();
  ASSERT_EQ(mesh.normal.value.count, 3);
  for (const V& n : mesh.normal.value) expectNear(n, {0, 0, 1});

  fill(mesh, unitTriangle, {0, 2, 1});
  mesh.computeNormals();
  for (const V& n : mesh.normal.value) expectNear(n, {0, 0, -1});
}

// The core triangle normal takes the opposite order, (p2 - p0) x (p1 - p0): the
// same corners give the opposite direction there.
TEST(MeshNormals, OppositeToTheCoreTriangleNormal) {
  Mesh mesh;
  fill(mesh, unitTriangle, {0, 1, 2});
  mesh.computeNormals();
  expectNear(mesh.normal.value[0], {0, 0, 1});
  expectNear(triangleNormal(unitTriangle[0], unitTriangle[1], unitTriangle[2]), {0, 0, -1});
}

TEST(MeshNormals, UnusedAndDegenerateVerticesKeepZero) {
  Mesh mesh;
  // Four coordinates, one triangle (the fourth index is a remainder).
  fill(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {0, 1, 2, 3});
  mesh.computeNormals();
  ASSERT_EQ(mesh.normal.value.count, 4);
  expectNear(mesh.normal.value[3], {0, 0, 0});

  // Vertex 3 is used only by a triangle with two equal corners.
  fill(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {0, 1, 2, 3, 3, 0});
  // A stale normal in a list of the wrong length shows that computeNormals resizes and restarts
  // the list instead of adding to what is there.
  mesh.normal.value = M_<V>{{9, 9, 9}};
  mesh.computeNormals();
  expectNear(mesh.normal.value[0], {0, 0, 1});
  expectNear(mesh.normal.value[3], {0, 0, 0});
}

TEST(MeshNormals, FoldedFacesGiveTheSharedEdgeTheirMeanDirection) {
  Mesh mesh;
  // One face in z = 0 (normal +z), one in x = 0 (normal +x), sharing the y axis.
  fill(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 0, 2, 3});
  mesh.computeNormals();
  // The two unit normals add up to (1, 0, 1), of length sqrt(2); scaled to length 1, each non-zero
  // part is sqrt(0.5), about 0.707.
  const float h = std::sqrt(0.5f);
  expectNear(mesh.normal.value[0], {h, 0, h});
  expectNear(mesh.normal.value[2], {h, 0, h});
  expectNear(mesh.normal.value[1], {0, 0, 1});
  expectNear(mesh.normal.value[3], {1, 0, 0});
}

TEST(MeshNormals, RedirectedIndicesShareTheStoredVertex) {
  Mesh mesh;
  // Index 3 with three coordinates means rc[3 - 3], which is 1, so the corners are 0, 1, 2.
  fill(mesh, unitTriangle, {0, 3, 2}, {1});
  mesh.computeNormals();
  ASSERT_EQ(mesh.normal.value.count, 3);
  for (const V& n : mesh.normal.value) expectNear(n, {0, 0, 1});
}

TEST(MeshNormals, IndicesPastTheDataThrowTheFieldAtFault) {
  Mesh mesh;
  fill(mesh, unitTriangle, {0, 1, 4}, {1});
  // Index 4 asks for rc[1], past the one-entry list, so the index-list field is thrown; below,
  // rc[0] = 7 and the plain -1 miss the coordinates instead. The alias avoids the comma of FD<int,
  // Multiple>, which would split the macro's arguments.
  EXPECT_THROW(mesh.computeNormals(), IntListField*);
  fill(mesh, unitTriangle, {0, 1, 3}, {7});
  EXPECT_THROW(mesh.computeNormals(), PointListField*);
  fill(mesh, unitTriangle, {0, -1, 2});
  EXPECT_THROW(mesh.computeNormals(), PointListField*);
}

TEST(MeshDropBadCoordIndex, EmptiesAListThatNamesNoRealVertexAndNeverThrows) {
  struct Case {
    const char* what;
    M_<int> coordIndex;
    M_<int> rc;
    bool kept;
  };
  const Case cases[] = {
      {"direct indices", {0, 1, 2, 2, 1, 0}, {}, true},
      {"a redirect to a real vertex", {0, 1, 3}, {2}, true},
      {"a redirect past the coordinates", {0, 1, 3}, {5}, false},
      {"a negative redirect", {0, 1, 3}, {-1}, false},
      {"an entry past the redirect list", {0, 1, 4}, {2}, false},
      {"an entry far past everything", {0, 1, 2147483647}, {2}, false},
      {"a negative entry", {0, -1, 2}, {}, false},
      {"the most negative entry", {-2147483647 - 1, 1, 2}, {}, false},
      {"a bad entry before good ones", {3, 1, 2, 0, 1, 2}, {}, false},
      {"an empty list", {}, {}, true},
  };
  for (const Case& c : cases) {
    Mesh mesh;
    fill(mesh, unitTriangle, c.coordIndex, c.rc);
    EXPECT_NO_THROW(mesh.dropBadCoordIndex()) << c.what;
    // One bad entry empties the whole list: {3, 1, 2, 0, 1, 2} loses its good second triangle too.
    EXPECT_EQ(mesh.coordIndex.value.count, c.kept ? c.coordIndex.count : 0) << c.what;
    EXPECT_EQ(mesh.rc.value.count, c.rc.count) << c.what;
    EXPECT_EQ(mesh.coord.value.count, 3) << c.what;
    // Whatever is left is safe to compute normals from.
    EXPECT_NO_THROW(mesh.computeNormals()) << c.what;
  }
}

TEST(MeshNode, FieldTableAndElementIndexList) {
  Mesh mesh;
  EXPECT_EQ(mesh.typeId(), 0);
  EXPECT_EQ(mesh.fieldCount(), 6);
  EXPECT_EQ(mesh.field(5), &mesh.rc);
  EXPECT_THROW(mesh.field(6), const MField<6>*);
  EXPECT_EQ(mesh.fieldInts()->count, 6);
  int outside = 6;
  EXPECT_THROW(mesh.fieldInt(outside), M_<int>*);
  EXPECT_EQ(mesh.renderBuffers, nullptr);
}

}  // namespace
