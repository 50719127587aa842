/*
 * Creates Inline nodes as generic nodes whose type number is found by name.
 */
#include "nodes/inline_node.h"

namespace {

int inlineTypeId() {
  for (int i = 0; i < builtInTypeCount; ++i)
    if (nodeTypeNames[unsigned(i)] == "Inline") return i;
  throw &nodeTypeNames;
}

}  // namespace

Inline::Inline() : GenericNode(inlineTypeId()) {}

FD<String, Multiple>& Inline::url() {
  // The unchecked cast relies on url being the type's first field.
  return static_cast<FD<String, Multiple>&>(*field(0));
}

Inline* castToInline(Node* node) {
  return dynamic_cast<Inline*>(node);
}
