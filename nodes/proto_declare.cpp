#include "nodes/proto_declare.h"

// The fields of the type come with the class's own behaviour; until then it has none.
Field* ProtoDeclare::field(int i) {
  return fieldAt(i);
}

int ProtoDeclare::fieldCount() const {
  return size;
}
