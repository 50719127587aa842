#pragma once

// The per-vertex data nodes a geometry refers to: positions, normals, colours
// and texture coordinates. Changing the positions, normals or colours (whole
// list, length, copy or append) clears the node's built flag, so whatever the
// renderer built from them is rebuilt; texture coordinates are a plain list.

#include "core/field.h"
#include "nodes/built_flag_fields.h"
#include "nodes/node_class.h"

class Coordinate : public NodeClass<Coordinate, Node, NodeTypeId::Coordinate, 1, 1> {
 public:
  class Point : public BuiltFlagDataList<Vec3<float>> {
   public:
    explicit Point(Coordinate* owner) : BuiltFlagDataList(&owner->built), owner(owner) {}
    Coordinate* owner;
  };

  Coordinate() { setFields(&point); }

  Point point{this};
};

class Normal : public NodeClass<Normal, Node, NodeTypeId::Normal, 1, 1> {
 public:
  using Vector = BuiltFlagDataList<Vec3<float>>;

  Normal() { setFields(&vector); }

  Vector vector{&built};
};

class Color : public NodeClass<Color, Node, NodeTypeId::Color, 1, 1> {
 public:
  using ColorField = BuiltFlagDataList<Color3f>;

  Color() { setFields(&color); }

  ColorField color{&built};
};

class TextureCoordinate : public NodeClass<TextureCoordinate, Node, NodeTypeId::TextureCoordinate, 1, 1> {
 public:
  TextureCoordinate() { setFields(&point); }

  FD<Vec2<float>, Multiple> point;
};
