#include <algorithm>

#include "core/field_by_name.h"
#include "core/node.h"
#include "core/node_type_registry.h"

// The Properties list of the node's type: the declarations of the interface registered for its type id.
M_<Properties>& Node::properties() {
  int id = typeId();
  if (unsigned(id) >= unsigned(nodeTypeTable.count)) throw &nodeTypeTable;
  return nodeTypeTable.data[id]->declarations;
}

Properties& Node::propertiesAt(int i) {
  return properties()[unsigned(i)];
}

Field* findFieldByName(Node* node, const char* name) {
  if (!node) return nullptr;
  M_<Properties>& declarations = node->properties();
  int n = std::min(declarations.count, node->fieldCount());
  for (int i = 0; i < n; ++i)
    if (declarations[unsigned(i)].name == name) return node->field(i);
  return nullptr;
}
