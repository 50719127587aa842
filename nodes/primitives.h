#pragma once

// The VRML97 geometry nodes that are not indexed sets. The four primitives
// (Box, Cone, Cylinder, Sphere) are tessellated by the renderer, which also
// converts them into meshes (render/primitive_shapes.cpp); every field of
// theirs clears the built flag when set, so the next draw tessellates again.
// The others are held for reading and writing scenes: they draw nothing and
// convert to an empty mesh.
//
// Constructed values that differ from the declared defaults: Extrusion's
// crossSection, orientation, scale and spine start empty.

#include "core/field.h"
#include "core/string.h"
#include "nodes/built_flag_fields.h"
#include "nodes/geometry.h"
#include "nodes/node_class.h"

class Box : public NodeClass<Box, Geometry, NodeTypeId::Box, 2, refusesElementIndex> {
 public:
  using Size = BuiltFlagSingle<Vec3<float>>;
  using Solid = BuiltFlagSingle<bool>;

  Box() { setFields(&size, &solid); }

  // Tessellated into the shape's render mesh on the first draw and after a change (render/).
  void draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh, RenderBuffers*& slot,
            Node* appearance) override;
  void convertToMesh(Mesh& mesh, Node* appearance, M_<int>& scratch) override;


  Size size{&built, Vec3<float>{2, 2, 2}};
  Solid solid{&built, true};
};

class Cone : public NodeClass<Cone, Geometry, NodeTypeId::Cone, 5, refusesElementIndex> {
 public:
  using Height = BuiltFlagSingle<float>;
  using BottomRadius = BuiltFlagSingle<float>;
  using Side = BuiltFlagSingle<bool>;
  using Bottom = BuiltFlagSingle<bool>;
  using Solid = BuiltFlagSingle<bool>;

  Cone() { setFields(&height, &bottomRadius, &side, &bottom, &solid); }

  // Tessellated into the shape's render mesh on the first draw and after a change (render/).
  void draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh, RenderBuffers*& slot,
            Node* appearance) override;
  void convertToMesh(Mesh& mesh, Node* appearance, M_<int>& scratch) override;


  Height height{&built, 2};
  BottomRadius bottomRadius{&built, 1};
  Side side{&built, true};
  Bottom bottom{&built, true};
  Solid solid{&built, true};
};

class Cylinder : public NodeClass<Cylinder, Geometry, NodeTypeId::Cylinder, 6, refusesElementIndex> {
 public:
  using Height = BuiltFlagSingle<float>;
  using Radius = BuiltFlagSingle<float>;
  using Side = BuiltFlagSingle<bool>;
  using Top = BuiltFlagSingle<bool>;
  using Bottom = BuiltFlagSingle<bool>;
  using Solid = BuiltFlagSingle<bool>;

  Cylinder() { setFields(&height, &radius, &side, &top, &bottom, &solid); }

  // Tessellated into the shape's render mesh on the first draw and after a change (render/).
  void draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh, RenderBuffers*& slot,
            Node* appearance) override;
  void convertToMesh(Mesh& mesh, Node* appearance, M_<int>& scratch) override;


  Height height{&built, 2};
  Radius radius{&built, 1};
  Side side{&built, true};
  Top top{&built, true};
  Bottom bottom{&built, true};
  Solid solid{&built, true};
};

class Sphere : public NodeClass<Sphere, Geometry, NodeTypeId::Sphere, 1, refusesElementIndex> {
 public:
  class Radius : public BuiltFlagSingle<float> {
   public:
    explicit Radius(Sphere* owner) : BuiltFlagSingle(&owner->built, 1), owner(owner) {}
    Sphere* owner;
  };

  Sphere() { setFields(&radius); }

  // Tessellated into the shape's render mesh on the first draw and after a change (render/).
  void draw(const Matrix& world, const Vec3<float>& scale, Mesh& renderMesh, RenderBuffers*& slot,
            Node* appearance) override;
  void convertToMesh(Mesh& mesh, Node* appearance, M_<int>& scratch) override;


  Radius radius{this};
};

class ElevationGrid : public NodeClass<ElevationGrid, Geometry, NodeTypeId::ElevationGrid, 14, 2> {
 public:
  ElevationGrid();

  FD<float, Multiple> set_height;
  FD<Ptr<Node>, Single> color;
  FD<Ptr<Node>, Single> normal;
  FD<Ptr<Node>, Single> texCoord;
  FD<float, Multiple> height;
  FD<bool, Single> ccw{true};
  FD<bool, Single> colorPerVertex{true};
  FD<float, Single> creaseAngle{0};
  FD<bool, Single> normalPerVertex{true};
  FD<bool, Single> solid{true};
  FD<int, Single> xDimension{0};
  FD<float, Single> xSpacing{1};
  FD<int, Single> zDimension{0};
  FD<float, Single> zSpacing{1};
};

// The dimensions, orders and tessellation counts are float fields, as declared.
class NurbsSurface : public NodeClass<NurbsSurface, Geometry, NodeTypeId::NurbsSurface, 13, 3> {
 public:
  NurbsSurface();

  FD<Vec3<float>, Multiple> controlPoint;
  FD<float, Multiple> weight;
  FD<float, Multiple> uKnot;
  FD<float, Multiple> vKnot;
  FD<Ptr<Node>, Single> texCoord;
  FD<float, Single> uDimension{0};
  FD<float, Single> vDimension{0};
  FD<float, Single> uOrder{3};
  FD<float, Single> vOrder{3};
  FD<float, Single> uTessellation{0};
  FD<float, Single> vTessellation{0};
  FD<bool, Single> ccw{true};
  FD<bool, Single> solid{true};
};

class PointSet : public NodeClass<PointSet, Geometry, NodeTypeId::PointSet, 2, refusesElementIndex> {
 public:
  PointSet() { setFields(&coord, &color); }

  FD<Ptr<Node>, Single> coord;
  FD<Ptr<Node>, Single> color;
};

class Text : public NodeClass<Text, Geometry, NodeTypeId::Text, 4, 2> {
 public:
  Text() { setFields(&string, &length, &maxExtent, &fontStyle); }

  FD<String, Multiple> string;
  FD<float, Multiple> length;
  FD<float, Single> maxExtent{0};
  FD<Ptr<Node>, Single> fontStyle;
};

// Not a Geometry: it neither draws nor converts.
class Extrusion : public NodeClass<Extrusion, Node, NodeTypeId::Extrusion, 14, 4> {
 public:
  Extrusion();

  FD<Vec2<float>, Multiple> set_crossSection;
  FD<Rotation, Multiple> set_orientation;
  FD<Vec2<float>, Multiple> set_scale;
  FD<Vec3<float>, Multiple> set_spine;
  FD<bool, Single> beginCap{true};
  FD<bool, Single> ccw{true};
  FD<bool, Single> convex{true};
  FD<float, Single> creaseAngle{0};
  FD<Vec2<float>, Multiple> crossSection{
      M_<Vec2<float>>{Vec2<float>{1, 1}, Vec2<float>{1, -1}, Vec2<float>{-1, -1}, Vec2<float>{-1, 1}, Vec2<float>{1, 1}}};
  FD<bool, Single> endCap{true};
  FD<Rotation, Multiple> orientation{M_<Rotation>{Rotation{}}};
  FD<Vec2<float>, Multiple> scale{M_<Vec2<float>>{Vec2<float>{1, 1}}};
  FD<bool, Single> solid{true};
  FD<Vec3<float>, Multiple> spine{M_<Vec3<float>>{Vec3<float>{0, 0, 0}, Vec3<float>{0, 1, 0}}};
};

class FontStyle : public NodeClass<FontStyle, Node, NodeTypeId::FontStyle, 9, 2> {
 public:
  FontStyle();

  FD<String, Multiple> family{M_<String>{String("SERIF")}};
  FD<bool, Single> horizontal{true};
  FD<String, Multiple> justify{M_<String>{String("BEGIN")}};
  FD<String, Single> language;
  FD<bool, Single> leftToRight{true};
  FD<float, Single> size{1};
  FD<float, Single> spacing{1};
  FD<String, Single> style{String("PLAIN")};
  FD<bool, Single> topToBottom{true};
};
