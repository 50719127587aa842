#include "model/morpher.h"

Morpher* asMorpher(Node* node) {
  return dynamic_cast<Morpher*>(node);
}
