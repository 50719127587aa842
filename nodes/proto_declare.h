#pragma once

// ProtoDeclare: a PROTO declaration of the open scene, standing in the scene
// where the declaration stood. It holds the new type's interface and its body;
// its DEF name is the PROTO's type name. The body's nodes are drawn and
// traversed here, as a group's children are.

#include <unordered_map>

#include "core/field.h"
#include "core/node.h"
#include "core/pov_ray.h"
#include "nodes/node_class.h"

class ProtoInterface;
class ProtoBody;

class ProtoDeclare : public NodeClass<ProtoDeclare, Node, NodeTypeId::ProtoDeclare, 2, refusesElementIndex>,
                     public PovRay {
 public:
  // Two field classes of their own, with the plain node-field behaviour, so
  // that code can tell the two fields apart by class.
  class SFProtoInterface : public FD<Ptr<Node>, Single> {};
  class SFProtoBody : public FD<Ptr<Node>, Single> {};

  ProtoDeclare();

  void render(Matrix world, Vec3<float> scale) override;
  void rebuildModels() override;
  void pickTraverse(const PickData& pick) override;
  void resetTransforms() override;
  // Visits the body's nodes, then counts the declaration itself.
  void countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node* context) override;

  // The POV-Ray, OBJ and mesh-array writers pass the request on to each body
  // node that writes itself; a declaration without a body writes nothing.
  void writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal) override;
  void writeObj(String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix world,
                Matrix normal) override;
  void writeMeshArrays(String& text, int& vertexBase, int& texCoordBase, Matrix world, Matrix normal) override;

  // The bracketed interface, then the body in braces.
  void readBody(const String& text, int& pos) override;

  // The interface node, or null when the field holds none.
  ProtoInterface* interface() const;
  // The body node, or null when the field holds none.
  ProtoBody* body() const;

  SFProtoInterface protoInterface;
  SFProtoBody protoBody;
  // The node type id given to the PROTO; 0 until it is registered, and for a
  // repeated declaration of a name that already has a type.
  int typeIndex = 0;
  // The body fields whose IS names an exposedField of the interface by one of its event names
  // ("set_x", "x_changed"), with that name, which the writers give back as it was read.
  std::unordered_map<const Field*, String> eventNamedLinks;
  // Where g_protoDeclares lists it (set by addProtoDeclare and setProtoDeclareList), so that
  // whether it is listed costs one look; stale once the list no longer holds it there.
  int listedAt = -1;

 private:
  template <class Visit>
  void forEachBodyNode(Visit visit);
};

// The value of a node field as an interface, or null when it holds none.
Ptr<ProtoInterface> castToProtoInterface(const FD<Ptr<Node>, Single>& field);
