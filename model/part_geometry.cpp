// Mirroring and transforming part geometry, and fitting a texture mapper to a part.

#include "model/part_geometry.h"

#include <algorithm>

#include "model/art.h"
#include "model/texture_mapper.h"
#include "model/transform_matrices.h"

namespace {

// Each list is walked by its own count, so coordinates and normals may differ in length. A first
// past the end changes nothing; a negative one means the whole list.
void negateFrom(M_<Vec3<float>>& list, float Vec3<float>::*component, int first) {
  for (int i = list.count - 1; i >= first && i >= 0; --i)
    list.data[i].*component = -(list.data[i].*component);
}

void mirrorFrom(Art& part, float Vec3<float>::*component, int firstVertex, int firstTriangle) {
  if (part.coord.value.count == 0) return;
  negateFrom(part.coord.value, component, firstVertex);
  negateFrom(part.normal.value, component, firstVertex);
  part.flipTrianglesFrom(firstTriangle);
}

}  // namespace

void mirrorPartX(Art& part) {
  mirrorFrom(part, &Vec3<float>::x, 0, 0);
}
void mirrorPartY(Art& part) {
  mirrorFrom(part, &Vec3<float>::y, 0, 0);
}
void mirrorPartZ(Art& part) {
  mirrorFrom(part, &Vec3<float>::z, 0, 0);
}

// firstCorner counts corners, three to a triangle, and the division drops the remainder: corner 7
// gives triangle 2, which is flipped whole, corner 6 included.
void mirrorPartXFrom(Art& part, int firstVertex, int firstCorner) {
  mirrorFrom(part, &Vec3<float>::x, firstVertex, firstCorner / 3);
}
void mirrorPartYFrom(Art& part, int firstVertex, int firstCorner) {
  mirrorFrom(part, &Vec3<float>::y, firstVertex, firstCorner / 3);
}
void mirrorPartZFrom(Art& part, int firstVertex, int firstCorner) {
  mirrorFrom(part, &Vec3<float>::z, firstVertex, firstCorner / 3);
}

void transformPartFrom(const Matrix& m, Art& part, int firstVertex) {
  M_<Vec3<float>>& points = part.coord.value;
  for (int i = points.count - 1; i >= firstVertex && i >= 0; --i) {
    // The point is copied first because the result is written over the element it is computed
    // from.
    const Vec3<float> p = points.data[i];
    Matrix::transformPoint(points.data[i], m, p.x, p.y, p.z);
  }
}

// Turns every corner by the inverse of the mapper's orientation and stores the range of the first
// two coordinates as the 3-D rectangle. Corners are read through their owner, so points of other
// parts count too. The mapper is written only after the last corner; a throw leaves its rectangle
// as it was.
void fitTextureMapperToPart(TextureMapper& mapper, Art& part) {
  const Matrix r = rotationMatrix(mapper.orientation.value.inverse());
  const float* m = r.m;
  // Both ranges start at 0, so the rectangle always takes in 0 on each axis: s values from 2 to 5
  // give a start of 0 and a width of 5.
  float minS = 0, maxS = 0, minT = 0, maxT = 0;
  for (int t = 0; t < part.triangles.count; ++t)
    for (const S_Corner& corner : part.triangles.data[t].corners) {
      if (!corner.owner)
        throw ModelError{String("part ") + part.displayName() + ", triangle " + String(t) +
                         " has a corner without a part"};
      const Vec3<float>& p = corner.owner->coord.at(corner.vertex);
      const float s = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
      const float u = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
      if (s < minS)
        minS = s;
      else if (s > maxS)
        maxS = s;
      if (u < minT)
        minT = u;
      else if (u > maxT)
        maxT = u;
    }
  mapper.position3d.set({minS, minT, 0});
  mapper.size3d.set({maxS - minS, maxT - minT});
}

namespace {

// The texture span over the 3-D span; a 3-D rectangle of no extent maps every point to its start.
float spanRatio(float size2d, float size3d) {
  return size3d != 0 ? size2d / size3d : 0.0f;
}

// The flat projection of one point: turned by the inverse of the orientation, its x and y mapped
// from the mapper's 3-D rectangle onto its texture rectangle.
class FlatProjection {
 public:
  explicit FlatProjection(TextureMapper& mapper)
      : r_(rotationMatrix(mapper.orientation.value.inverse())),
        scale_{spanRatio(mapper.size2d.value.x, mapper.size3d.value.x),
               spanRatio(mapper.size2d.value.y, mapper.size3d.value.y)},
        from_(mapper.position3d.value),
        to_(mapper.position2d.value) {}

  Vec2<float> operator()(const Vec3<float>& p) const {
    const float* m = r_.m;
    const float x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const float y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    // With a 3-D start of 2 and size of 4, and a texture start of 0 and size of 1, x = 3 gives
    // 0.25 * (3 - 2) + 0 = 0.25. Points outside the rectangle are not clamped.
    return {scale_.x * (x - from_.x) + to_.x, scale_.y * (y - from_.y) + to_.y};
  }

 private:
  Matrix r_;
  Vec2<float> scale_;
  Vec3<float> from_;
  Vec2<float> to_;
};

}  // namespace

void TextureMapper::projectFlat(M_<S_Triangle>& triangles, int firstCorner, M_<Vec2<float>>& texCoords) {
  const FlatProjection project(*this);
  // k numbers corners across the list: 7 is corner 1 of triangle 2. Where corners share an
  // effectIndex, the one with the lowest k is written last and stays.
  for (int k = triangles.count * 3 - 1; k >= std::max(firstCorner, 0); --k) {
    const S_Corner& corner = triangles.data[k / 3].corners[k % 3];
    if (!corner.owner) throw &triangles;
    texCoords[unsigned(corner.effectIndex)] = project(corner.owner->coord.at(corner.vertex));
  }
}

// Works from the points alone, without triangles: point i fills entry i + entryOffset, so point 5
// with an offset of 10 fills entry 15.
void TextureMapper::projectVerticesFlat(const M_<Vec3<float>>& points, int first, M_<Vec2<float>>& texCoords,
                                        int entryOffset) {
  const FlatProjection project(*this);
  for (int i = points.count - 1; i >= std::max(first, 0); --i)
    texCoords[unsigned(i + entryOffset)] = project(points.data[i]);
}
