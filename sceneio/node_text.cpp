// The scene-text, X3D XML and C++ forms of a whole node. The scene writers
// give these their bodies; until then the operations are refused.

#include "core/node.h"

void Node::writeVrml(String&, int) {
  throw UnsupportedOperation{};
}

void Node::writeX3dXml(String&, int) {
  throw UnsupportedOperation{};
}

void Node::writeCpp(String&, int) {
  throw UnsupportedOperation{};
}
