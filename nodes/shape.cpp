#include "nodes/shape.h"

#include "render/render_buffers.h"

Shape::Shape() {
  setFields(&appearance, &geometry);
}

Shape::~Shape() {
  freeRenderBuffers(renderBuffers);
}

void Shape::DrawnNodeField::set(const Ptr<Node>& node) {
  value = node;
  freeRenderBuffers(owner->renderBuffers);
  clearRenderArrays(owner->mesh);
}
