#include "core/node_factory.h"

#include <vector>

#include "core/unsupported_operation.h"

namespace {

std::vector<NodeMaker>& classMakers() {
  static std::vector<NodeMaker> makers;
  return makers;
}

GenericNodeMaker g_genericNodeMaker = nullptr;

}  // namespace

void registerNodeClass(int typeId, NodeMaker make) {
  if (typeId < 0) throw typeId;
  std::vector<NodeMaker>& makers = classMakers();
  if (unsigned(typeId) >= makers.size()) makers.resize(unsigned(typeId) + 1);
  makers[unsigned(typeId)] = make;
}

void registerGenericNodeMaker(GenericNodeMaker make) {
  g_genericNodeMaker = make;
}

NodeMaker nodeClassMaker(int typeId) {
  const std::vector<NodeMaker>& makers = classMakers();
  if (typeId < 0 || unsigned(typeId) >= makers.size()) return nullptr;
  return makers[unsigned(typeId)];
}

Node* newNodeOfType(int typeId) {
  if (NodeMaker make = nodeClassMaker(typeId)) return make();
  if (!g_genericNodeMaker) throw UnsupportedOperation{};
  return g_genericNodeMaker(typeId);
}
