// The C++ construction code of a node is not written yet: the operation is
// refused.

#include "core/node.h"

void Node::writeCpp(String&, int) {
  throw UnsupportedOperation{};
}
