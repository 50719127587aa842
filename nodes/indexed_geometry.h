#pragma once

// The indexed geometry nodes. IndexedFaceSet and IndexedTriangleSet share their
// data-node references and flags through VertexGeometry; the field classes here
// clear the owner's built flag when a change must make the renderer rebuild the
// geometry. The set_ events are plain lists: an event stored there does not
// reach the index list of the same name.

#include "core/field.h"
#include "nodes/built_flag_fields.h"
#include "nodes/geometry.h"
#include "nodes/node_class.h"

// The base of the face and triangle sets; it has no type of its own.
class VertexGeometry : public Geometry {
 public:
  using Ccw = BuiltFlagSingle<bool>;
  using Solid = BuiltFlagSingle<bool>;

  SFNodeRender coord{&built};
  SFNodeRender normal{&built};
  SFNodeRender color{&built};
  SFNodeRender texCoord{&built};
  Ccw ccw{&built, true};
  FD<bool, Single> normalPerVertex{true};
  FD<bool, Single> colorPerVertex{true};
  Solid solid{&built, true};
};

class IndexedFaceSet : public NodeClass<IndexedFaceSet, VertexGeometry, NodeTypeId::IndexedFaceSet, 18, 4> {
 public:
  // Each index list clears the flag when set or resized; assign, copyFrom and
  // append leave it.
  using CoordIndex = BuiltFlagList<int>;
  using NormalIndex = BuiltFlagList<int>;
  using ColorIndex = BuiltFlagList<int>;
  using TexCoordIndex = BuiltFlagList<int>;

  IndexedFaceSet();

  void draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh, RenderBuffers*& slot,
            Node* appearance) override;
  void convertToMesh(Mesh& mesh, Node* appearance, M_<int>& scratch) override;

  // Exchanges faces a and b of a triangle face set (four entries a face: three indices and -1) in
  // coordIndex and in the colour and texture-coordinate index lists; a list too short for both faces
  // is left as it is.
  void swapFaces(int a, int b);

  FD<int, Multiple> set_coordIndex;
  FD<int, Multiple> set_normalIndex;
  FD<int, Multiple> set_colorIndex;
  FD<int, Multiple> set_texCoordIndex;
  CoordIndex coordIndex{&built};
  NormalIndex normalIndex{&built};
  ColorIndex colorIndex{&built};
  TexCoordIndex texCoordIndex{&built};
  FD<bool, Single> convex{true};
  FD<float, Single> creaseAngle{0};
};

class IndexedTriangleSet
    : public NodeClass<IndexedTriangleSet, VertexGeometry, NodeTypeId::IndexedTriangleSet, 10, 1> {
 public:
  IndexedTriangleSet();

  void draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh, RenderBuffers*& slot,
            Node* appearance) override;
  void convertToMesh(Mesh& mesh, Node* appearance, M_<int>& scratch) override;

  // The one-entry list answers fieldInt and setFieldInt but is not handed out.
  M_<int>* fieldInts() override { return nullptr; }

  FD<int, Multiple> set_index;
  // Plain: changing the triangle indices leaves the built flag.
  FD<int, Multiple> index;
};

// Lines: all fields are plain, so no change clears the built flag.
class IndexedLineSet : public NodeClass<IndexedLineSet, Geometry, NodeTypeId::IndexedLineSet, 7, 2> {
 public:
  IndexedLineSet();

  void draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh, RenderBuffers*& slot,
            Node* appearance) override;

  FD<int, Multiple> set_colorIndex;
  FD<int, Multiple> set_coordIndex;
  FD<Ptr<Node>, Single> coord;
  FD<Ptr<Node>, Single> color;
  FD<int, Multiple> colorIndex;
  FD<bool, Single> colorPerVertex{true};
  FD<int, Multiple> coordIndex;

  // Set on the line sets that show editing handles: drawn with the depth test off.
  unsigned char drawOnTop = 0;
  // The number of line-list indices the renderer built.
  int lineIndexCount = 0;
};
