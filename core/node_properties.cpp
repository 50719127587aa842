#include "core/node.h"
#include "core/node_type_registry.h"

// The Properties list of the node's type: the declarations of the interface registered for its type id.
M_<Properties>& Node::properties() {
  int id = typeId();
  if (unsigned(id) >= unsigned(nodeTypeTable.count)) throw &nodeTypeTable;
  return nodeTypeTable.data[id]->declarations;
}
