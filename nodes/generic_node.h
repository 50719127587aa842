#pragma once

// GenericNode: a node of a built-in type whose class holds nothing but the
// fields its type declares. Its fields are copies of the type's interface
// fields (the declared defaults), so it reads, writes and routes like any node.
// PROTO instances are built the same way from their PROTO's interface.

#include "core/node.h"
#include "core/node_type_registry.h"

class GenericNode : public Node, public DynamicMField {
 public:
  // The fields copy those of the interface registered for the type id; a type
  // id outside the registry throws the registry's table.
  explicit GenericNode(int typeId);

  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return count(); }
  int typeId() const override { return typeIndex; }

  int typeIndex;
};

// A new field of the same type as source holding a copy of its value, with no
// routes.
Field* cloneField(const Field& source);
