/*
 * Runs the sphere, cone, cylinder and box recipes into a Mesh and checks the stored coordinates
 * and triangle indices without drawing. The helpers at the top turn the mesh into facts that can
 * be compared: face normals taken from the winding, distinct points at one height, and how often a
 * point is stored. The effect passed to a recipe matters too, since a textured sphere keeps its
 * seam open while the coloured ones close it. Several tests run recipes repeatedly on one mesh,
 * which relies on a successful run replacing the old contents and a failed one leaving them. The
 * last test also switches the global g_joinEdits and puts it back at its end.
 */
#include "render/primitive_tessellation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <tuple>

#include "core/debug_log.h"
#include "edits/mesh_edits.h"
#include "model/color_effect.h"
#include "model/mono_color_effect.h"
#include "model/texture_effect.h"
#include "nodes/mesh.h"

namespace {

using Point = std::tuple<float, float, float>;

// Four decimals make points that differ only by float error equal: 0.99999 and 1.00001 both become
// 1. Adding 0.0f turns a negative zero into a positive one.
Point rounded(const Vec3<float>& p) {
  auto r = [](float v) { return std::round(v * 1e4f) / 1e4f + 0.0f; };
  return {r(p.x), r(p.y), r(p.z)};
}

Vec3<float> operator-(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3<float> operator+(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

float dot(const Vec3<float>& a, const Vec3<float>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3<float> cross(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The face normal (not unit) of triangle t, from its stored winding.
Vec3<float> faceNormal(const Mesh& mesh, int t) {
  const M_<int>& index = mesh.coordIndex.value;
  const M_<Vec3<float>>& p = mesh.coord.value;
  const Vec3<float>& a = p.data[index.data[3 * t]];
  const Vec3<float>& b = p.data[index.data[3 * t + 1]];
  const Vec3<float>& c = p.data[index.data[3 * t + 2]];
  // Points towards the side from which the corners run counter-clockwise: (0,0,0), (1,0,0),
  // (0,1,0) give (0,0,1).
  return cross(b - a, c - a);
}

int triangleCount(const Mesh& mesh) {
  // The mesh stores three indices per triangle with no -1 between faces, unlike an IndexedFaceSet.
  return mesh.coordIndex.value.count / 3;
}

// Every triangle faces away from the y axis (or away from the centre for caps at the given heights).
void expectOutwardFacing(const Mesh& mesh) {
  for (int t = 0; t < triangleCount(mesh); ++t) {
    const M_<int>& index = mesh.coordIndex.value;
    // Holds the sum of the corners, three times the real centre, which is enough because only the
    // sign of the dot product counts. The test suits convex solids around the origin.
    Vec3<float> centre{0, 0, 0};
    for (int k = 0; k < 3; ++k) centre = centre + mesh.coord.value.data[index.data[3 * t + k]];
    // Strictly greater, so a triangle without area fails as well: its normal is zero.
    EXPECT_GT(dot(faceNormal(mesh, t), centre), 0) << "triangle " << t;
  }
}

// Points within 0.001 of the y axis are skipped, which keeps a cap's middle point out of the rim.
// The set merges points stored twice, so it counts places, not coordinates.
std::set<Point> pointsAtHeight(const Mesh& mesh, float y) {
  std::set<Point> out;
  for (const Vec3<float>& p : mesh.coord.value)
    if (std::fabs(p.y - y) < 1e-4f && (p.x * p.x + p.z * p.z) > 1e-6f) out.insert(rounded(p));
  return out;
}

// Unlike pointsAtHeight, this counts repeated coordinates separately, so a result of 1 proves the
// point is stored once.
int countAt(const Mesh& mesh, const Vec3<float>& where) {
  int n = 0;
  for (const Vec3<float>& p : mesh.coord.value) n += rounded(p) == rounded(where);
  return n;
}

TEST(PrimitiveTessellation, SphereHasItsPolesAndRadiusAndJoinsItsSeamUnlessTextured) {
  struct Case {
    Effect* effect;
    int coords;  // rings of 4 (or 5 with the seam open) and two poles
  };
  for (const Case& c : {Case{new MonoColorEffect, 4 * 2 + 2}, Case{new ColorEffect, 4 * 2 + 2},
                        Case{new TextureEffect, 5 * 2 + 2}}) {
    Ptr<Mesh> mesh = new Mesh;
    tessellateSphere(2, 4, 3, *mesh, *c.effect);
    EXPECT_EQ(mesh->coord.value.count, c.coords);
    // Four triangles at each pole and two for each of the four facets in the row between: 4 + 4 +
    // 8 = 16.
    EXPECT_EQ(triangleCount(*mesh), 16);
    EXPECT_EQ(countAt(*mesh, {0, -2, 0}), 1);
    EXPECT_EQ(countAt(*mesh, {0, 2, 0}), 1);
    for (const Vec3<float>& p : mesh->coord.value) EXPECT_NEAR(std::sqrt(dot(p, p)), 2, 1e-4f);
    expectOutwardFacing(*mesh);
    // Only the textured case has 12 coordinates, so texture coordinates must exist there and be
    // absent in the other two.
    EXPECT_EQ(mesh->texCoord.value.count > 0, c.coords == 12);
  }
}

TEST(PrimitiveTessellation, ConeSideIsOneTrianglePerSegmentMeetingInTheApexOverTheSharedRim) {
  Ptr<Mesh> mesh = new Mesh;
  tessellateCone(3, 1, true, true, 6, *mesh, *new MonoColorEffect);
  // 6 side triangles, one apex each, and the disc's 6.
  ASSERT_EQ(triangleCount(*mesh), 12);
  int apexCorners = 0;
  for (int k = 0; k < mesh->coordIndex.value.count; ++k) {
    const Vec3<float>& p = mesh->coord.value.data[mesh->coordIndex.value.data[k]];
    // The solid is centred on the origin, so height 3 puts the apex at 1.5 and the base at -1.5.
    if (p.x == 0 && p.y == 1.5f && p.z == 0) ++apexCorners;
  }
  EXPECT_EQ(apexCorners, 6);
  // The disc's rim lies exactly on the side's base ring, and both close their seams: six rim points.
  EXPECT_EQ(pointsAtHeight(*mesh, -1.5f).size(), 6u);
  for (const Point& p : pointsAtHeight(*mesh, -1.5f))
    EXPECT_NEAR(std::hypot(std::get<0>(p), std::get<2>(p)), 1, 1e-4f);
  expectOutwardFacing(*mesh);
}

TEST(PrimitiveTessellation, ConeFlagsLeaveOutTheirPieces) {
  Ptr<Mesh> mesh = new Mesh;
  tessellateCone(2, 1, false, true, 8, *mesh, *new MonoColorEffect);
  EXPECT_EQ(triangleCount(*mesh), 8);
  for (const Vec3<float>& p : mesh->coord.value) EXPECT_FLOAT_EQ(p.y, -1);
  // Without a side the disc keeps its own rim, just outside the radius (its profile is a slight arc).
  for (const Point& p : pointsAtHeight(*mesh, -1)) EXPECT_NEAR(std::hypot(std::get<0>(p), std::get<2>(p)), 1, 1e-3f);

  // Runs on the mesh that still holds the disc, so the zero counts show that leaving out every
  // piece empties the mesh and does not keep the old one.
  tessellateCone(2, 1, false, false, 8, *mesh, *new MonoColorEffect);
  EXPECT_EQ(mesh->coord.value.count, 0);
  EXPECT_EQ(mesh->coordIndex.value.count, 0);
}

TEST(PrimitiveTessellation, ConeProfileChangesContinuouslyAsTheHeightPassesTheRadius) {
  auto sideOf = [](float height) {
    Ptr<Mesh> mesh = new Mesh;
    tessellateCone(height, 1, true, false, 8, *mesh, *new MonoColorEffect);
    return mesh;
  };
  // Heights 0.9999, 1 and 1.0001 lie on both sides of the radius 1.
  Ptr<Mesh> below = sideOf(1 - 1e-4f), at = sideOf(1), above = sideOf(1 + 1e-4f);
  // Two rows of 8 points. The counts must agree before the loop compares coordinates index by
  // index, which also requires the same point order in all three meshes.
  ASSERT_EQ(at->coord.value.count, 16);
  ASSERT_EQ(below->coord.value.count, 16);
  ASSERT_EQ(above->coord.value.count, 16);
  for (int i = 0; i < 16; ++i) {
    const Vec3<float>& p = at->coord.value.data[i];
    for (const Ptr<Mesh>& other : {below, above}) {
      const Vec3<float>& q = other->coord.value.data[i];
      EXPECT_NEAR(p.x, q.x, 1e-3f);
      EXPECT_NEAR(p.y, q.y, 1e-3f);
      EXPECT_NEAR(p.z, q.z, 1e-3f);
    }
  }
}

TEST(PrimitiveTessellation, CylinderCapsShareTheSideRingsAndFlagsLeaveOutPieces) {
  Ptr<Mesh> mesh = new Mesh;
  tessellateCylinder(2, 1, true, true, true, *mesh, *new MonoColorEffect);
  // Two triangles for each of the 12 side segments and 12 for each cap.
  EXPECT_EQ(triangleCount(*mesh), 24 + 12 + 12);
  // Side ring and cap rim together give only 12 distinct places; a cap rim slightly off the ring
  // would add more.
  EXPECT_EQ(pointsAtHeight(*mesh, 1).size(), 12u);
  EXPECT_EQ(pointsAtHeight(*mesh, -1).size(), 12u);
  for (const Point& p : pointsAtHeight(*mesh, 1)) EXPECT_NEAR(std::hypot(std::get<0>(p), std::get<2>(p)), 1, 1e-4f);
  expectOutwardFacing(*mesh);

  struct Case {
    bool side, top, bottom;
    int triangles;
  };
  for (const Case& c : {Case{false, true, false, 12}, Case{true, false, false, 24}, Case{false, false, false, 0}}) {
    // Reuses the mesh, so each count also shows that nothing is left of the run before.
    tessellateCylinder(2, 1, c.side, c.top, c.bottom, *mesh, *new MonoColorEffect);
    EXPECT_EQ(triangleCount(*mesh), c.triangles);
  }
}

TEST(PrimitiveTessellation, BoxFacesComeInTheOrderPlusMinusZThenXThenY) {
  Ptr<Mesh> mesh = new Mesh;
  tessellateBox(*new MonoColorEffect, {2, 4, 6}, *mesh);
  ASSERT_EQ(triangleCount(*mesh), 12);
  // Indexed by face: face 2 is +x and owns triangles 4 and 5. Code that picks a box face by
  // triangle number depends on this order.
  const Vec3<float> outward[6] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  const Vec3<float> half{1, 2, 3};
  for (int face = 0; face < 6; ++face)
    for (int t = 2 * face; t < 2 * face + 2; ++t) {
      Vec3<float> n = faceNormal(*mesh, t);
      EXPECT_GT(dot(n, outward[face]), 0) << "triangle " << t;
      for (int k = 0; k < 3; ++k) {
        const Vec3<float>& p = mesh->coord.value.data[mesh->coordIndex.value.data[3 * t + k]];
        // The absolute values select the half size along the face's axis: for -y the product must
        // be 2, so every corner has y = -2.
        EXPECT_FLOAT_EQ(dot(p, outward[face]), dot(half, {std::fabs(outward[face].x), std::fabs(outward[face].y),
                                                           std::fabs(outward[face].z)}));
      }
    }
}

TEST(PrimitiveTessellation, ARecipeThatCannotRunLeavesTheMeshAndLogsOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Ptr<Mesh> mesh = new Mesh;
  // Gives the mesh contents first, so that an unchanged coordinate count below means something was
  // kept.
  tessellateSphere(1, 6, 4, *mesh, *new MonoColorEffect);
  const int coords = mesh->coord.value.count;
  ASSERT_GT(coords, 0);
  const bool joinEdits = g_joinEdits;
  g_joinEdits = false;  // a mode without joins does not keep the recipe from closing its seams
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer. The float is the bad value;
    // the second cone ignores it and fails on zero height and radius instead.
    void (*run)(Mesh&, float);
  };
  const Case cases[] = {
      {"sphere", [](Mesh& m, float v) { tessellateSphere(v, 6, 4, m, *new MonoColorEffect); }},
      {"cone", [](Mesh& m, float v) { tessellateCone(v, 1, true, true, 8, m, *new MonoColorEffect); }},
      {"cone", [](Mesh& m, float) { tessellateCone(0, 0, true, true, 8, m, *new MonoColorEffect); }},
      {"cylinder", [](Mesh& m, float v) { tessellateCylinder(1, v, true, true, true, m, *new MonoColorEffect); }},
      {"box", [](Mesh& m, float v) { tessellateBox(*new MonoColorEffect, {1, v, 1}, m); }},
  };
  for (const Case& c : cases) {
    // The count before the run is also the index of the line the run adds, which is how its text
    // is read below.
    const int lines = debugLogLines().count;
    c.run(*mesh, nan);
    EXPECT_EQ(mesh->coord.value.count, coords) << c.name;
    ASSERT_EQ(debugLogLines().count, lines + 1) << c.name;
    EXPECT_NE(std::string(debugLogLines()[unsigned(lines)].text()).find(c.name), std::string::npos);
  }
  // A valid recipe after the failures: two rings of 12 points make 24, where an open seam would
  // add one point per ring and give 26.
  tessellateCylinder(2, 1, true, false, false, *mesh, *new MonoColorEffect);
  EXPECT_EQ(mesh->coord.value.count, 24);  // the seam closed with joins switched off
  g_joinEdits = joinEdits;
}

}  // namespace
