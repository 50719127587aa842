/*
 * Supplies what a node class gets when it overrides nothing: most operations do nothing, while
 * text reading and writing are passed on through g_layerOperations. Copying and the route search
 * reach the data only through field(i) and fieldCount(), so they work for any class. The drop that
 * brings refCount to 0 deletes the node, and its destructor then removes the routes leading to it.
 */
#include "core/node.h"

#include <algorithm>

#include "core/layer_operations.h"

Node::~Node() {
  dropRoutesHere();
}

void addReference(Node* node) {
  ++node->refCount;
}

void dropReference(Node* node) {
  // A new node starts at 0, so a drop without an earlier add gives -1 and deletes nothing.
  if (--node->refCount == 0) delete node;
}

void Node::render(Matrix, Vec3<float>) {}

// The scene reader and writers carry these out (sceneio/scene_text_operations.cpp).
void Node::readBody(const String& text, int& pos) {
  layerOperation(g_layerOperations.readNodeBody)(*this, text, pos);
}

void Node::writeVrml(String& out, int passThrough) {
  layerOperation(g_layerOperations.writeNodeVrml)(*this, out, passThrough);
}

void Node::writeX3dXml(String& out, int passThrough, const char* containerField) {
  layerOperation(g_layerOperations.writeNodeX3dXml)(*this, out, passThrough, containerField);
}

void Node::writeCpp(String& out, int startNewDefList) {
  layerOperation(g_layerOperations.writeNodeCpp)(*this, out, startNewDefList);
}

int Node::fieldIndex(const Field* f) {
  for (int i = fieldCount() - 1; i >= 0; --i)
    if (field(i) == f) return i;
  throw UnsupportedOperation{};
}

void Node::update() {}

void Node::readMemberFunction(const String&, int&, Node*) {
  throw UnsupportedOperation{};
}

int Node::fieldInt(int&) {
  return 0;
}

void Node::setFieldInt(int&, int&) {}

M_<int>* Node::fieldInts() {
  return nullptr;
}

void Node::rebuildModels() {}

void Node::pickTraverse(const PickData&) {}

void Node::toLocalRotation(Rotation&) {}

void Node::resetTransforms() {}

void Node::countNodes(M_<Ptr<Node>>&, int& parentIndex, Node*) {
  // Without this step countNodesOfList would visit the same node forever.
  ++parentIndex;
}

void Node::copyFieldValues(Node& source) {
  // The bound is this node's count, so source needs the same field table.
  for (int i = 0; i < fieldCount(); ++i) field(i)->assign(*source.field(i));
  collapsed = source.collapsed;
  update();
}

void Node::copyFieldValuesQuiet(Node& source) {
  for (int i = 0; i < fieldCount(); ++i) copyFieldValue(*source.field(i), *field(i));
  collapsed = source.collapsed;
}

bool Node::hasRouteTo(const Node* other) {
  for (int i = 0; i < fieldCount(); ++i)
    for (const S_Route& record : *field(i)->routes())
      if (record.targetNode == other) return true;
  return false;
}
