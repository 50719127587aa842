// Mirroring and transforming part geometry, and fitting a texture mapper to a part.

#include "model/part_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/art.h"
#include "model/texture_mapper.h"
#include "tests/model/model_fixture.h"

namespace {

using V = Vec3<float>;

// Two triangles over four vertices with a normal each.
struct Quad {
  // The triangles share the edge from vertex 0 to 2, and the values differ enough to show which
  // vertex moved.
  Quad() {
    part.coord.value = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, -2, -3}};
    part.normal.value = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    ModelFixture::addOwnTriangle(part, 0, 1, 2);
    ModelFixture::addOwnTriangle(part, 0, 2, 3);
  }
  int corner(int t, int c) const { return part.triangles.data[t].corners[c].vertex; }
  Part part;
};

TEST(PartMirror, MirroringTwiceRestoresCoordinatesNormalsAndWinding) {
  struct Axis {
    // Pairs each mirror function with the component it has to negate, so one loop covers the three
    // axes.
    void (*mirror)(Art&);
    float V::*component;
  } axes[] = {{mirrorPartX, &V::x}, {mirrorPartY, &V::y}, {mirrorPartZ, &V::z}};
  for (const Axis& axis : axes) {
    Quad q;
    const M_<V> coords = q.part.coord.value, normals = q.part.normal.value;
    axis.mirror(q.part);
    EXPECT_EQ(q.part.coord.value[1].*axis.component, -(coords[1].*axis.component));
    EXPECT_EQ(q.part.normal.value[3].*axis.component, -1);
    // Mirroring turns a triangle inside out, so corners 1 and 2 are swapped: (0, 1, 2) becomes (0,
    // 2, 1).
    EXPECT_EQ(q.corner(0, 1), 2);
    EXPECT_EQ(q.corner(0, 2), 1);
    axis.mirror(q.part);
    EXPECT_EQ(q.part.coord.value, coords);
    EXPECT_EQ(q.part.normal.value, normals);
    EXPECT_EQ(q.corner(1, 1), 2);
  }
}

TEST(PartMirror, APartWithoutCoordinatesIsLeftAsItIs) {
  Quad q;
  // With no coordinates the call has to leave normals and corners alone too.
  q.part.coord.value.resize(0);
  mirrorPartX(q.part);
  mirrorPartYFrom(q.part, 0, 0);
  EXPECT_EQ(q.part.normal.value[0], (V{0, 0, 1}));
  EXPECT_EQ(q.corner(0, 1), 1);
}

TEST(PartMirror, MirroringFromAVertexAndACorner) {
  Quad q;
  mirrorPartXFrom(q.part, 2, 5);  // triangles from 5 / 3 = 1
  EXPECT_EQ(q.part.coord.value[1].x, 4);
  EXPECT_EQ(q.part.coord.value[2].x, -7);
  EXPECT_EQ(q.part.normal.value[2].x, -1);
  EXPECT_EQ(q.corner(0, 1), 1);
  // Only the second triangle is flipped, from (0, 2, 3) to (0, 3, 2).
  EXPECT_EQ(q.corner(1, 1), 3);

  // From the vertex count: no vertex moves, the triangles still flip.
  Quad all;
  mirrorPartZFrom(all.part, 4, 0);
  EXPECT_EQ(all.part.coord.value[3].z, -3);
  EXPECT_EQ(all.corner(0, 1), 2);
}

TEST(PartTransform, CoordinatesFromAVertexMoveAsRowVectors) {
  Quad q;
  Matrix m;
  m.setScale(2, 2, 2);
  m.m[12] = 10;
  transformPartFrom(m, q.part, 2);
  EXPECT_EQ(q.part.coord.value[1], (V{4, 5, 6}));
  // Elements 12 to 14 hold the translation: 7 * 2 + 10 = 24, 8 * 2 = 16, 9 * 2 = 18. Vertices
  // before the start index and the normals stay as they are.
  EXPECT_EQ(q.part.coord.value[2], (V{24, 16, 18}));
  EXPECT_EQ(q.part.normal.value[2], (V{1, 0, 0}));
}

TEST(TextureMapperFit, TheRectangleCoversTheTurnedCornersAndTheOrigin) {
  Quad q;
  q.part.coord.value = {{1, 2, 0}, {3, 1, 0}, {2, 4, 0}, {0.5f, 0.5f, 0}};
  TextureMapper mapper;
  fitTextureMapperToPart(mapper, q.part);
  // The smallest corner is at 0.5, so the zero position comes from the origin being included. The
  // size is then the largest x and y, 3 and 4.
  EXPECT_EQ(mapper.position3d.value, (V{0, 0, 0}));
  EXPECT_EQ(mapper.size3d.value, (Vec2<float>{3, 4}));

  // A quarter turn about z: the turned points are (y, -x).
  mapper.orientation.value = {0, 0, 1, float(M_PI / 2)};
  fitTextureMapperToPart(mapper, q.part);
  EXPECT_NEAR(mapper.position3d.value.x, 0, 1e-5f);
  // The largest x of 3 turns into y = -3, and the largest y of 4 becomes the width.
  EXPECT_NEAR(mapper.position3d.value.y, -3, 1e-5f);
  EXPECT_NEAR(mapper.size3d.value.x, 4, 1e-5f);
  EXPECT_NEAR(mapper.size3d.value.y, 3, 1e-5f);

  // Four points make 3 the last valid vertex, so 4 throws the point list.
  q.part.triangles[0].corners[2].vertex = 4;
  using PointList = FD<V, Multiple>;
  EXPECT_THROW(fitTextureMapperToPart(mapper, q.part), PointList*);
}

}  // namespace
