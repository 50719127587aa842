/*
 * Clears a node list slot by slot, and only then frees its array.
 */
#include "sceneio/release_nodes.h"

void releaseNodeList(M_<Ptr<Node>>& list) {
  constexpr int ahead = 8;
  for (int i = 0; i < list.count; ++i) {
    if (i + ahead < list.count && list.data[i + ahead]) __builtin_prefetch(&list.data[i + ahead]->refCount, 1);
    list.data[i] = nullptr;
  }
  list.releaseStorage();
}
