#include "core/node_list_walk.h"

void countNodesOfList(M_<Ptr<Node>>& list, Node* context) {
  int index = 0;
  while (index < list.count) {
    Ptr<Node> node = list.data[index];  // held while it may take itself out of the list
    if (!node) {
      ++index;
      continue;
    }
    node->countNodes(list, index, context);
  }
}
