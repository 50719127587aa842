#pragma once

// StretchCurve: the tool that stretches the control curve of the selected node
// about the curve's origin by (at + add) / at in x and y.

#include "core/field.h"
#include "core/node.h"
#include "nodes/node_class.h"

class StretchCurve : public NodeClass<StretchCurve, Node, 251, 3> {
 public:
  StretchCurve() { setFields(&doIt, &at, &add); }

  // A push button: stretches the curve once; the value is never stored.
  class DoIt : public FD<bool, Single> {
   public:
    explicit DoIt(StretchCurve* owner) : owner(owner) {}
    void set(const bool&) override;
    StretchCurve* owner;
  };

  DoIt doIt{this};
  FD<Vec2<float>, Single> at{Vec2<float>{1, 1}};
  FD<Vec2<float>, Single> add{Vec2<float>{0, 0.01f}};
};
