#pragma once

// PosCompensator: corrects a model's position during chosen stretches of an animation, the moment
// ranges [from, to) of the animation fraction. An animation's frame code calls comp with the current
// fraction and a part; a fraction inside a range makes the compensator its model's current one, which
// the pose interpolation reads. The correction itself (relPos) belongs to that interpolation.

#include "core/field.h"
#include "nodes/node_class.h"

class Art;

class PosCompensator : public NodeClass<PosCompensator, Node, NodeTypeId::PosCompensator, 2, 1> {
 public:
  PosCompensator() { setFields(&moment, &relPos); }

  // Remembers the fraction, the part and its model's first part; when the fraction lies in a
  // range (the last such range wins) the compensator becomes the model's current one and the range
  // is recorded. A part without a model, or a model without parts, throws the compensator.
  void comp(float fraction, Art& part);

  FD<Vec2<float>, Multiple> moment;
  FD<Vec3<float>, Multiple> relPos;

  float lastFraction = 0;
  Art* part = nullptr;       // not owned
  Art* firstPart = nullptr;  // not owned
  int matchedRange = -1;
};
