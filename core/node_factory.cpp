#include "core/node_factory.h"

#include <vector>

#include "core/unsupported_operation.h"

namespace {

// The makers of the node classes and of the nodes of other types, registered once at start-up
// (program wiring). Constant-initialised: registrations may run before main.
struct NodeClassTable {
  std::vector<NodeMaker> makers;
  GenericNodeMaker generic = nullptr;
};
constinit NodeClassTable g_nodeClassTable;

std::vector<NodeMaker>& classMakers() {
  return g_nodeClassTable.makers;
}

}  // namespace

void registerNodeClass(int typeId, NodeMaker make) {
  if (typeId < 0) throw typeId;
  std::vector<NodeMaker>& makers = classMakers();
  if (unsigned(typeId) >= makers.size()) makers.resize(unsigned(typeId) + 1);
  makers[unsigned(typeId)] = make;
}

void registerGenericNodeMaker(GenericNodeMaker make) {
  g_nodeClassTable.generic = make;
}

NodeMaker nodeClassMaker(int typeId) {
  const std::vector<NodeMaker>& makers = classMakers();
  if (typeId < 0 || unsigned(typeId) >= makers.size()) return nullptr;
  return makers[unsigned(typeId)];
}

Node* newNodeOfType(int typeId) {
  if (NodeMaker make = nodeClassMaker(typeId)) return make();
  if (!g_nodeClassTable.generic) throw UnsupportedOperation{};
  return g_nodeClassTable.generic(typeId);
}
