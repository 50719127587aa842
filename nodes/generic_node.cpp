/*
 * Gives a node its own copies of the fields registered for its type, in interface order.
 */
#include "nodes/generic_node.h"

namespace {

Field* newImageField(int typeCode) {
  if (typeCode == SFImage) return new FD<Image, Single>();
  return new FD<Image, Multiple>();
}

}  // namespace

Field* cloneField(const Field& source) {
  int code = source.typeCode();
  bool isMultiple = false;
  // Image codes are made here; every other code goes to createField, whose isMultiple result is
  // not needed.
  Field* copy = code == SFImage || code == MFImage ? newImageField(code) : createField(code, isMultiple);
  copyFieldValue(source, *copy);
  return copy;
}

GenericNode::GenericNode(int typeId) : typeIndex(typeId) {
  ProtoInterface* interface = nodeTypeTable[unsigned(typeId)];
  for (int i = 0; i < interface->fieldCount(); ++i) addField(cloneField(*interface->field(i)));
}
