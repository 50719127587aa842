/*
 * Registers the four primitive node classes with the node factory, one call per class.
 */
#include "render/render_node_classes.h"

#include "core/node_factory.h"
#include "nodes/primitives.h"

void registerRenderNodeClasses() {
  registerNodeClass<Box>();
  registerNodeClass<Cone>();
  registerNodeClass<Cylinder>();
  registerNodeClass<Sphere>();
}
