#include "model/morpher.h"

Morpher* asMorpher(Node* node) {
  return node && node->typeId() == Morpher::classTypeId ? static_cast<Morpher*>(node) : nullptr;
}
