#pragma once

// MorphPart: keyed weights of a bank of morphers that shape one part. set_fraction is an event in,
// value_changed an event out.

#include "core/field.h"
#include "core/ptr.h"
#include "nodes/node_class.h"

class MorphPart : public NodeClass<MorphPart, Node, NodeTypeId::MorphPart, 6, 1> {
 public:
  MorphPart() { setFields(&set_fraction, &value_changed, &key, &weight, &part, &bank); }

  FD<float, Single> set_fraction;
  FD<Vec3<float>, Multiple> value_changed;
  FD<float, Multiple> key;
  FD<float, Multiple> weight;
  FD<Ptr<Node>, Single> part;
  FD<Ptr<Node>, Multiple> bank;
};
