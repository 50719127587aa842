#pragma once

// Generator: a node that turns a list of surface parameters into points. Entries from the last
// down to `first` hold (u, v) on input and the generated point on output.

#include "core/array.h"
#include "core/values.h"

class Generator {
 public:
  virtual ~Generator() = default;
  virtual void generate(M_<Vec3<float>>& list, int first) = 0;
};
