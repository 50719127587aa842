#include "core/node.h"

// The Properties list of a node's type comes from the node-type registry (the
// interface registered for the node's type id); until a registry answers, the
// lookup is refused.
M_<Properties>& Node::properties() {
  throw UnsupportedOperation{};
}
