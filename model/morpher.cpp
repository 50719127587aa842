#include "model/morpher.h"

#include "core/layer_operations.h"

Morpher* asMorpher(Node* node) {
  return dynamic_cast<Morpher*>(node);
}

// The renderer writes the weight into the model's vertex buffer (render/morph_drawing.cpp).
void Morpher::applyWeight() {
  layerOperation(g_layerOperations.applyMorpherWeight)(*this);
}
