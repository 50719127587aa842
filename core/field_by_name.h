#pragma once

// A node's fields by their declared names, for code that meets nodes of types without a class of
// their own (generic nodes read from files) or reads a field of many types by one name.

#include "core/field.h"

class Node;

// The field of the node declared with the name, or null (also for no node).
Field* findFieldByName(Node* node, const char* name);

// The same, null also when the field is not of the type FD<T, K>.
template <class T, class K>
FD<T, K>* typedField(Node* node, const char* name) {
  Field* field = findFieldByName(node, name);
  if (!field || field->typeCode() != fieldTypeCode<T, K>()) return nullptr;
  return static_cast<FD<T, K>*>(field);
}
