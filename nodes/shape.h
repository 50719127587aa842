#pragma once

// Shape pairs an appearance with a geometry. It keeps its drawable form, the
// geometry converted into a Mesh, and the device buffers made from it; setting
// either field drops both, so the next frame rebuilds them. Changes inside the
// geometry node reach the renderer through that node's own built flag instead.

#include <memory>

#include "core/field.h"
#include "core/on_set_field.h"
#include "nodes/mesh.h"
#include "nodes/node_class.h"

struct RenderBuffers;

class Shape : public NodeClass<Shape, Node, NodeTypeId::Shape, 2, refusesElementIndex> {
 public:
  // The handler of both fields: drops the Shape's buffers and empties its mesh.
  void dropDrawnForm();

  Shape();
  ~Shape() override;

  // Draws the geometry with the appearance, or defers a transparent shape to the lists drawn after
  // the opaque scene. A shape without an Appearance is not drawn.
  void render(Matrix world, Vec3<float> scale) override;

  AfterSet<Shape, Ptr<Node>, Single, &Shape::dropDrawnForm> appearance{this};
  AfterSet<Shape, Ptr<Node>, Single, &Shape::dropDrawnForm> geometry{this};

  // The drawable form, made by the first call: a Shape never drawn holds no mesh.
  Mesh& renderMesh();

  RenderBuffers* renderBuffers = nullptr;

 private:
  std::unique_ptr<Mesh> mesh_;
};
