#pragma once

// Geometry: the base of the geometry node classes. After the Node operations it
// adds drawing into a shape's render mesh and buffers, and conversion into a
// triangle Mesh. A geometry that does neither draws nothing and converts to an
// empty mesh.

#include "core/array.h"
#include "core/node.h"
#include "core/values.h"

class Mesh;
struct RenderBuffers;

class Geometry : public Node {
 public:
  // world and scale place the geometry; renderMesh and slot are the drawing
  // shape's mesh and buffers; appearance is the shape's Appearance (or none).
  virtual void draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh, RenderBuffers*& slot,
                    Node* appearance);

  // Empties mesh and fills it with the geometry's triangles; scratch is working
  // storage the caller lends.
  virtual void convertToMesh(Mesh& mesh, Node* appearance, M_<int>& scratch);
};
