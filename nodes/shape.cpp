#include "nodes/shape.h"

#include "core/layer_operations.h"
#include "nodes/render_buffers.h"

Shape::Shape() {
  setFields(&appearance, &geometry);
  // The mesh lives and dies with the Shape: a counted holder of it (a list of
  // rebuilt nodes, say) must never delete it.
  addReference(&mesh);
}

Shape::~Shape() {
  freeRenderBuffers(renderBuffers);
}

void Shape::dropDrawnForm() {
  freeRenderBuffers(renderBuffers);
  clearRenderArrays(mesh);
}

// The renderer draws the shape (render/shape_render.cpp).
void Shape::render(Matrix world, Vec3<float> scale) {
  layerOperation(g_layerOperations.renderShape)(*this, world, scale);
}
