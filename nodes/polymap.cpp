#include "nodes/polymap.h"

#include "core/layer_operations.h"

void Polymap::update() {
  const int before = patchOwner.value.count;
  patchOwner.value.resize(coord.value.count);
  for (int j = before; j < patchOwner.value.count; ++j) patchOwner.value.data[j] = 0;
}

// Laying the map onto its part is the builds' work, listing its patches the model's.
void Polymap::doBuild() {
  layerOperation(g_layerOperations.buildPolymap)(*this);
}

void Polymap::registerWithModel(Quiltex& model) {
  layerOperation(g_layerOperations.registerPolymapWithModel)(*this, model);
}
