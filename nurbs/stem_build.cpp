#include "nurbs/stem_build.h"

#include "core/node.h"
#include "core/node_type_ids.h"

bool isStem(const Node* node) {
  return node && node->typeId() == int(NodeTypeId::Stem);
}

// The poly-map layout and moulding of a Stem are not part of the program yet; a patch's build
// therefore produces no triangles.
void buildStemOnPatch(Node&, NurbsPatch&) {}
