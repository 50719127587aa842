/*
 * Runs update before the patch refresh; node must not be null.
 */
#include "core/update_after_field_set.h"

#include "core/node.h"

void updateNodeAfterFieldSet(Node* node) {
  node->update();
  node->refreshGeneratedPatches();
}
