/*
 * Registers Scene and then ProtoInterface through the node factory's registerNodeClass template.
 */
#include "core/core_node_classes.h"

#include "core/node_factory.h"
#include "core/node_type_registry.h"
#include "core/scene.h"

void registerCoreNodeClasses() {
  registerNodeClass<Scene>();
  registerNodeClass<ProtoInterface>();
}
