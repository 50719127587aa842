#pragma once

// The colour match of the paint buckets (the part colours' and the texture's).

#include <cmath>

#include "core/values.h"

// Each of red, green and blue differs by at most the tolerance.
inline bool isColourWithin(const Color3f& a, const Color3f& b, float tolerance) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
         std::fabs(a.b - b.b) <= tolerance;
}
