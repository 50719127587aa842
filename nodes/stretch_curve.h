#pragma once

// StretchCurve: the tool that stretches the control curve of the selected node
// about the curve's origin by (at + add) / at in x and y.

#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "nodes/node_class.h"

class StretchCurve : public NodeClass<StretchCurve, Node, NodeTypeId::StretchCurve, 3> {
 public:
  StretchCurve() { setFields(&doIt, &at, &add); }

  // doIt, a push button: stretches the curve once; the value is never stored.
  void doItPressed(const bool&);

  OnSet<StretchCurve, bool, Single, &StretchCurve::doItPressed> doIt{this};
  FD<Vec2<float>, Single> at{Vec2<float>{1, 1}};
  FD<Vec2<float>, Single> add{Vec2<float>{0, 0.01f}};
};
