#include "nodes/proto_declare.h"

#include "nodes/proto_nodes.h"

ProtoDeclare::ProtoDeclare() {
  setFields(&protoInterface, &protoBody);
}

Field* ProtoDeclare::field(int i) {
  return fieldAt(i);
}

int ProtoDeclare::fieldCount() const {
  return size;
}

ProtoInterface* ProtoDeclare::interface() const {
  return castToProtoInterface(protoInterface.value);
}
