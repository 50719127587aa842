#pragma once

// Art: a part of the model. These are the members that gathering parts into one
// mesh reads and writes: the part's own vertices and triangles, its render
// arrays, its world matrix and its place in the model-wide vertex order.

#include "core/array.h"
#include "core/field.h"
#include "core/node.h"
#include "core/values.h"
#include "model/triangle.h"

// The base of the model's part classes, which give the field table and type id.
class Art : public Node {
 public:
  FD<Vec3<float>, Multiple> coord;
  FD<Vec3<float>, Multiple> normal;
  M_<S_Triangle> triangles;

  // Render arrays, one entry per vertex.
  M_<Vec2<float>> uvs;
  M_<Color3f> colors;

  // Row-vector convention, translation in elements 12 to 14.
  Matrix worldMatrix;
  // The part's first vertex in the model-wide vertex order.
  int vertexOffset = 0;
  int vertexCount = 0;
  M_<int> vertexMap;
};
