#include "nurbs/stem_build.h"

#include "core/node.h"
#include "core/node_type_ids.h"
#include "core/unsupported_operation.h"

bool isStem(const Node* node) {
  return node && node->typeId() == int(NodeTypeId::Stem);
}

// The poly-map layout and moulding of a Stem are not part of the program yet: the build refuses, so
// a patch is never taken as built from a Stem that laid no triangles.
void buildStemOnPatch(Node&, NurbsPatch&) {
  throw UnsupportedOperation{};
}
