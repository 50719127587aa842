/*
 * Makes a prototype declaration act through the nodes of its body. Drawing, picking, export,
 * rebuilding and transform resets share one loop that visits the body's children in order and does
 * nothing without a body; the exports narrow it to PovRay nodes. Counting walks the same list by
 * another route, because that walk may change it.
 */
#include "nodes/proto_declare.h"

#include "core/layer_operations.h"
#include "core/node_list_walk.h"
#include "core/node_type_registry.h"
#include "core/pick_data.h"
#include "nodes/proto_nodes.h"

ProtoDeclare::ProtoDeclare() {
  setFields(&protoInterface, &protoBody);
}

ProtoInterface* ProtoDeclare::interface() const {
  return castToProtoInterface(protoInterface).get();
}

// The exact type id is compared before the static_cast, so an empty field or a node of another
// type gives null.
ProtoBody* ProtoDeclare::body() const {
  Node* node = protoBody.value.get();
  if (!node || node->typeId() != ProtoBody::classTypeId) return nullptr;
  return static_cast<ProtoBody*>(node);
}

template <class Visit>
void ProtoDeclare::forEachBodyNode(Visit visit) {
  ProtoBody* nodes = body();
  if (!nodes) return;
  M_<Ptr<Node>>& list = nodes->children.value;
  // The count is read again on each pass, so a list shortened by a visit is not overrun.
  for (int i = 0; i < list.count; ++i) {
    // Held for the call: a node may take itself out of the list.
    Ptr<Node> node = list.data[i];
    if (node) visit(node.get());
  }
}

void ProtoDeclare::writePovRay(String& text, M_<Effect*>& declared, Matrix world, Matrix normal) {
  forEachBodyNode([&](Node* node) {
    if (dynamic_cast<PovRay*>(node)) node->writePovRay(text, declared, world, normal);
  });
}

void ProtoDeclare::writeObj(String& obj, String& mtl, int& vertexBase, int& texCoordBase, Matrix world,
                            Matrix normal) {
  forEachBodyNode([&](Node* node) {
    // Both bases travel by reference: what one node adds to them is where the next one starts.
    if (dynamic_cast<PovRay*>(node))
      node->writeObj(obj, mtl, vertexBase, texCoordBase, world, normal);
  });
}

void ProtoDeclare::writeMeshArrays(String& text, int& vertexBase, int& texCoordBase, Matrix world,
                                   Matrix normal) {
  forEachBodyNode([&](Node* node) {
    if (dynamic_cast<PovRay*>(node))
      node->writeMeshArrays(text, vertexBase, texCoordBase, world, normal);
  });
}

void ProtoDeclare::render(Matrix world, Vec3<float> scale) {
  forEachBodyNode([&](Node* node) { node->render(world, scale); });
}

void ProtoDeclare::rebuildModels() {
  forEachBodyNode([](Node* node) { node->rebuildModels(); });
}

void ProtoDeclare::pickTraverse(const PickData& pick) {
  if (pick.ended()) return;
  PickData passed = pick;
  // The caller's pick is const, so the sensor is cleared in a copy; body nodes start without the
  // outer sensor.
  passed.sensor = nullptr;
  forEachBodyNode([&](Node* node) {
    if (!pick.ended()) node->pickTraverse(passed);
  });
}

void ProtoDeclare::resetTransforms() {
  forEachBodyNode([](Node* node) { node->resetTransforms(); });
}

void ProtoDeclare::countNodes(M_<Ptr<Node>>&, int& parentIndex, Node* context) {
  // The body list itself is the walk's parent list, so its nodes may remove
  // themselves from the body or put others in their place.
  if (ProtoBody* nodes = body()) {
    // Keeps the body alive through the walk even if protoBody is changed meanwhile.
    Ptr<ProtoBody> held = nodes;
    countNodesOfList(nodes->children.value, context);
  }
  // Advances by one for the declaration itself, with or without a body: 4 becomes 5 however many
  // children were walked.
  ++parentIndex;
}

Ptr<ProtoInterface> castToProtoInterface(const FD<Ptr<Node>, Single>& field) {
  Node* node = field.value.get();
  if (!node || node->typeId() != ProtoInterface::classTypeId) return nullptr;
  return static_cast<ProtoInterface*>(node);
}

// The scene reader reads the declaration (sceneio/read_proto.cpp).
void ProtoDeclare::readBody(const String& text, int& pos) {
  // pos is passed by reference, so the reader can advance the caller's position.
  layerOperation(g_layerOperations.readProtoDeclareBody)(*this, text, pos);
}
