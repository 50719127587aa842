#pragma once

// CommonSpec: a list of colour codes. The ownership groups of a part take the last codes of the
// first CommonSpec of the settings, in order; mirror and alternative are kept for the files.

#include "core/field.h"
#include "core/node.h"
#include "nodes/node_class.h"

class CommonSpec : public NodeClass<CommonSpec, Node, NodeTypeId::CommonSpec, 3, refusesElementIndex> {
 public:
  CommonSpec() { setFields(&mirror, &color, &alternative); }

  FD<bool, Single> mirror;
  FD<Color3f, Multiple> color;
  FD<String, Multiple> alternative;
};
