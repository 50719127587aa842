#include "nodes/built_flag_fields.h"

void SFNodeRender::set(const Ptr<Node>& node) {
  // The counted assignment takes the new reference before it drops the old one,
  // so setting the node already held keeps it alive.
  value = node;
  *built = 0;
}

void SFNodeRender::copyFrom(const FD<Ptr<Node>, Single>* source) {
  if (source) throw &value;
  value.release();
  *built = 0;
}
