#pragma once

// ColorMapper: a list of colours that a patch can hold; a patch copied into a
// ColorPatch passes the mapper's colours on to it.

#include "core/field.h"
#include "nodes/node_class.h"

class ColorMapper : public NodeClass<ColorMapper, Node, NodeTypeId::ColorMapper, 1, 1> {
 public:
  ColorMapper() { setFields(&color); }

  FD<Color3f, Multiple> color;
};
