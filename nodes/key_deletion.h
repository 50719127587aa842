#pragma once

// Deleting the key of a track at a time, the ends kept.

#include <algorithm>
#include <cmath>

#include "core/array.h"

// Deletes the key at time t with its block of blockSize values. The ends are kept: at t = 0 the
// first block, at t = 1 the last block becomes the replacement. Elsewhere the first key within
// 0.00001 of t goes with its block (found by bisection over the ascending keys), and the first
// current element index steps back by one (not below 0); no key that near changes nothing. An end
// of an empty list throws the list; a value list too short for the keys throws before any change.
template <class V>
void deleteKeyBlockAtTime(float t, M_<float>& key, M_<V>& values, int blockSize, M_<int>& currentIndices,
                          const V& replacement) {
  constexpr float kTolerance = 0.00001f;
  if (t == 0 || t == 1) {
    const int block = t == 0 ? 0 : values.count / std::max(blockSize, 1) - 1;
    if (blockSize == 1) (void)values[unsigned(block)];
    for (int j = 0; j < blockSize; ++j) values[unsigned(block * blockSize + j)] = replacement;
    return;
  }
  int low = 0, high = key.count;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (key.data[middle] - t > -kTolerance)
      high = middle;
    else
      low = middle + 1;
  }
  if (low == key.count || !(std::fabs(t - key.data[low]) < kTolerance)) return;
  if (blockSize > 0) (void)values[unsigned((low + 1) * blockSize - 1)];
  key.erase(low);
  values.eraseRange(low * blockSize, blockSize);
  currentIndices[0] = std::max(currentIndices[0] - 1, 0);
}

template <class V>
void deleteKeyAtTime(float t, M_<float>& key, M_<V>& values, M_<int>& currentIndices, const V& replacement) {
  deleteKeyBlockAtTime(t, key, values, 1, currentIndices, replacement);
}
