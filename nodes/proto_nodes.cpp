#include "nodes/proto_nodes.h"

#include <algorithm>

#include "nodes/generic_node.h"

ProtoInstance::ProtoInstance(int typeId)
    : DynamicFieldNode(0), typeIndex(typeId), interface(nodeTypeTable[unsigned(typeId)]) {
  for (int i = 0; i < interface->fieldCount(); ++i) {
    Field* declared = interface->field(i);
    if (declared->typeCode() == SFImage || declared->typeCode() == MFImage) throw declared;
    addField(cloneField(*declared));
  }
  elementIndices.resize(std::max(minElementGroups, count()));
}
