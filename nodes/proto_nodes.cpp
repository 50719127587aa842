#include "nodes/proto_nodes.h"

ProtoInstance::ProtoInstance(int typeId) : GenericNode(typeId) {
  groupElementIndices.resize(fieldCount());
}

int ProtoInstance::fieldInt(int& group) {
  return groupElementIndices[unsigned(group)];
}

void ProtoInstance::setFieldInt(int& group, int& value) {
  groupElementIndices[unsigned(group)] = value;
}

ProtoInterface* castToProtoInterface(Node* node) {
  if (!node || node->typeId() != ProtoInterface::typeIdOfClass) return nullptr;
  return static_cast<ProtoInterface*>(node);
}
