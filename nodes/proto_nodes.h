#pragma once

// The nodes of a PROTO besides its declaration: the body that holds the
// PROTO's nodes, and an instance, one use of the PROTO's type name.

#include "core/field.h"
#include "core/node.h"
#include "core/node_type_registry.h"
#include "core/scene.h"
#include "nodes/generic_node.h"
#include "nodes/proto_declare.h"

// The nodes of a PROTO's body, in file order.
class ProtoBody : public AGroup, public MField<1> {
 public:
  static constexpr int typeIdOfClass = 25;

  ProtoBody() : AGroup(&children) { setFields(&children); }

  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return size; }
  int typeId() const override { return typeIdOfClass; }

  FD<Ptr<Node>, Multiple> children;
};

// One use of a PROTO type: its own copies of the interface fields, and one
// group element index per field.
class ProtoInstance : public GenericNode {
 public:
  explicit ProtoInstance(int typeId);

  int fieldInt(int& group) override;
  void setFieldInt(int& group, int& value) override;
  M_<int>* fieldInts() override { return &groupElementIndices; }

  M_<int> groupElementIndices;
};

// The node as a ProtoInterface, or null when it is none.
ProtoInterface* castToProtoInterface(Node* node);
