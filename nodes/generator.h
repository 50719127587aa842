#pragma once

// Generator: a node that moves a list of 3D points in place. Entries from `first` on are the
// ones a generator that honours it treats; the others treat every point.

#include "core/array.h"
#include "core/values.h"

class Generator {
 public:
  virtual ~Generator() = default;
  virtual void apply(M_<Vec3<float>>& list, int first) = 0;
};
