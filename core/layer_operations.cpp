/*
 * Holds the shared operation table and the refusal layerOperation() raises for null entries.
 */
#include "core/layer_operations.h"

#include "core/unsupported_operation.h"

LayerOperations g_layerOperations;

void throwUnfilledLayerOperation() {
  throw UnsupportedOperation{};
}
