#pragma once

// EC2: the mix-in of nodes that carry a 2D control curve: its points and, per
// point, the direction angle of the curve there (radians).

#include "core/array.h"
#include "core/values.h"

class EC2 {
 public:
  virtual ~EC2() = default;
  virtual M_<Vec2<float>>& controlCurvePoints() = 0;
  virtual M_<float>& controlCurveAngles() = 0;
};
