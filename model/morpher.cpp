#include "model/morpher.h"

#include "core/layer_operations.h"

Morpher* asMorpher(Node* node) {
  // Every Morpher has its class's type id (the class is final); a node of another type is rejected
  // without the cast, which searches every base of the node's class before it fails.
  return node && node->typeId() == Morpher::classTypeId ? dynamic_cast<Morpher*>(node) : nullptr;
}

// The renderer writes the weight into the model's vertex buffer (render/morph_drawing.cpp).
void Morpher::applyWeight() {
  layerOperation(g_layerOperations.applyMorpherWeight)(*this);
}
