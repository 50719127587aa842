#pragma once

// Shape pairs an appearance with a geometry. It keeps its drawable form, the
// geometry converted into a Mesh, and the device buffers made from it; setting
// either field drops both, so the next frame rebuilds them. Changes inside the
// geometry node reach the renderer through that node's own built flag instead.

#include "core/field.h"
#include "nodes/mesh.h"
#include "nodes/node_class.h"

struct RenderBuffers;

class Shape : public NodeClass<Shape, Node, 17, 2, refusesElementIndex> {
 public:
  // The set shared by both fields: store the node (counted), then drop the
  // Shape's buffers and empty its mesh.
  class DrawnNodeField : public FD<Ptr<Node>, Single> {
   public:
    explicit DrawnNodeField(Shape* owner) : owner(owner) {}
    void set(const Ptr<Node>& node) override;
    Shape* owner;
  };
  class AppearanceField : public DrawnNodeField {
   public:
    using DrawnNodeField::DrawnNodeField;
  };
  class GeometryField : public DrawnNodeField {
   public:
    using DrawnNodeField::DrawnNodeField;
  };

  Shape();
  ~Shape() override;

  AppearanceField appearance{this};
  GeometryField geometry{this};

  Mesh mesh;
  RenderBuffers* renderBuffers = nullptr;
};
