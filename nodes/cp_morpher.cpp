#include "nodes/cp_morpher.h"

#include "nodes/export_options.h"

void CPMorpher::countNodes(M_<Ptr<Node>>& parentList, int& parentIndex, Node*) {
  leaveParentList(parentList, parentIndex);
}
