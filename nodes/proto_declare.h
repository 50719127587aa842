#pragma once

// ProtoDeclare: a PROTO declaration of the open scene: its interface and its
// body. Its DEF name is the PROTO's type name.

#include "core/field.h"
#include "core/node.h"

class ProtoInterface;

class ProtoDeclare : public Node, public MField<2> {
 public:
  static constexpr int typeIdOfProtoDeclare = 23;

  ProtoDeclare();

  Field* field(int i) override;
  int fieldCount() const override;
  int typeId() const override { return typeIdOfProtoDeclare; }
  // The bracketed interface, then the body in braces.
  void readBody(const String& text, int& pos) override;

  // The interface node, or null when the field holds none.
  ProtoInterface* interface() const;

  FD<Ptr<Node>, Single> protoInterface;
  FD<Ptr<Node>, Single> protoBody;
  // The node type id given to the PROTO; 0 until it is registered, and for a
  // repeated declaration of a name that already has a type.
  int typeIndex = 0;
};
