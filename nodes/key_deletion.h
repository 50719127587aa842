#pragma once

// Deleting the key of a track at a time, the ends kept.

#include <algorithm>
#include <cmath>

#include "core/array.h"

// Deletes the key at time t with its value. The ends are kept: at t = 0 the first value, at t = 1
// the last value becomes the replacement. Elsewhere the first key within 0.00001 of t goes with its
// value, and the first current element index steps back by one (not below 0); no key that near
// changes nothing. An end of an empty list throws the list.
template <class V>
void deleteKeyAtTime(float t, M_<float>& key, M_<V>& values, M_<int>& currentIndices, const V& replacement) {
  if (t == 0) {
    values[0] = replacement;
    return;
  }
  if (t == 1) {
    values[unsigned(values.count - 1)] = replacement;
    return;
  }
  for (int i = 0; i < key.count; ++i) {
    if (!(std::fabs(t - key.data[i]) < 0.00001f)) continue;
    (void)values[unsigned(i)];  // a value list shorter than the keys is refused before anything goes
    key.erase(i);
    values.erase(i);
    currentIndices[0] = std::max(currentIndices[0] - 1, 0);
    return;
  }
}
