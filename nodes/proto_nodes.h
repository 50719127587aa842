#pragma once

// The nodes of a PROTO besides its declaration: the body that holds the
// PROTO's nodes, and an instance, one use of the PROTO's type name.

#include "core/field.h"
#include "core/node.h"
#include "core/node_type_registry.h"
#include "core/scene.h"
#include "nodes/dynamic_field_node.h"
#include "nodes/node_class.h"
#include "nodes/proto_declare.h"

// The nodes of a PROTO's body, in file order. It is no grouping node: drawing
// and the traversals reach its nodes only through its declaration.
class ProtoBody : public NodeClass<ProtoBody, Node, NodeTypeId::ProtoBody, 1, refusesElementIndex>,
                  public Progenitor {
 public:
  ProtoBody() : Progenitor(&children) { setFields(&children); }

  FD<Ptr<Node>, Multiple> children;
};

// One use of a PROTO type: its own copies of the interface fields, made once
// at construction, and nothing else. Its type id is the PROTO's place in the
// node-type table, so every type look-up finds the PROTO's name and fields.
//
// The instance owns its fields; when it goes, they go with it, and the routes
// that lead to them or leave them are removed on both sides.
class ProtoInstance : public DynamicFieldNode {
 public:
  // Enough element groups for any interface, at least this many.
  static constexpr int minElementGroups = 50;

  // Copies the current values of the interface registered at typeId (an index
  // outside the type table throws the table). The copies start without routes
  // and without IS links. An image field cannot be copied and throws the
  // interface's field.
  explicit ProtoInstance(int typeId);

  // The declarations of its PROTO's interface, also after the scene that
  // declared the PROTO has dropped the type.
  M_<Properties>& properties() override { return interface->declarations; }
  int typeId() const override { return typeIndex; }

  const int typeIndex;

 private:
  Ptr<ProtoInterface> interface;
};
