#include "nodes/shape.h"

#include "core/layer_operations.h"
#include "nodes/render_buffers.h"

Shape::Shape() {
  setFields(&appearance, &geometry);
}

Mesh& Shape::renderMesh() {
  if (mesh_) return *mesh_;
  mesh_ = std::make_unique<Mesh>();
  // The mesh lives and dies with the Shape: a counted holder of it (a list of
  // rebuilt nodes, say) must never delete it.
  addReference(mesh_.get());
  return *mesh_;
}

Shape::~Shape() {
  freeRenderBuffers(renderBuffers);
}

void Shape::dropDrawnForm() {
  freeRenderBuffers(renderBuffers);
  if (mesh_) clearRenderArrays(*mesh_);
}

// The renderer draws the shape (render/shape_render.cpp).
void Shape::render(Matrix world, Vec3<float> scale) {
  layerOperation(g_layerOperations.renderShape)(*this, world, scale);
}
