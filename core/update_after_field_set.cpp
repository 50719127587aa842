#include "core/update_after_field_set.h"

#include "core/node.h"

// Build nodes that generate patches refresh them here as well once the build
// layer keeps patch lists; every other node only updates itself.
void updateNodeAfterFieldSet(Node* node) {
  node->update();
}
