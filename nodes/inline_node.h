#pragma once

// Inline: a node that stands for the nodes of another file, named by the first
// of its URLs that loads.

#include "core/array.h"
#include "core/ptr.h"
#include "nodes/generic_node.h"

class Inline : public GenericNode {
 public:
  Inline();

  // The url field (MFString).
  FD<String, Multiple>& url();

  // The nodes loaded from the file; empty until loaded.
  M_<Ptr<Node>> loadedChildren;
};

// The node as an Inline, or null when it is none.
Inline* castToInline(Node* node);
