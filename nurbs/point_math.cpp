/*
 * Scales a vector to unit length, returning zero for zero length.
 */
#include "nurbs/point_math.h"

#include <cmath>

Vec3<float> normalized(const Vec3<float>& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f};
  return scaled(v, 1.0f / length);
}
