#pragma once

// A node whose field table is made at run time (a PROTO instance, a Script),
// with a group element index list of a length fixed at construction.

#include "core/array.h"
#include "core/node.h"
#include "core/node_type_registry.h"

class DynamicFieldNode : public Node, public DynamicMField {
 public:
  explicit DynamicFieldNode(int elementGroups) { elementIndices.resize(elementGroups); }

  // An index outside the table throws the table.
  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return count(); }
  // An index outside the element list throws the list.
  int fieldInt(int& group) override { return elementIndices[unsigned(group)]; }
  void setFieldInt(int& group, int& value) override { elementIndices[unsigned(group)] = value; }
  M_<int>* fieldInts() override { return &elementIndices; }

  M_<int> elementIndices;
};
