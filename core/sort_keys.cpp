/*
 * Exchanges two runs of vectors element by element once both ranges are checked.
 */
#include "core/sort_keys.h"

#include <cstdint>

namespace {

bool runInside(const M_<Vec3<float>>& values, int start, int width) {
  // The 64-bit sum keeps a start near the int limit from overflowing.
  return start >= 0 && std::int64_t(start) + width <= values.count;
}

}  // namespace

void swapVec3Runs(M_<Vec3<float>>& values, int first, int second, int width) {
  if (width <= 0) return;
  if (!runInside(values, first, width) || !runInside(values, second, width)) throw &values;
  for (int k = 0; k < width; ++k) std::swap(values[first + k], values[second + k]);
}
