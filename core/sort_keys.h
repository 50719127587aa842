#pragma once

// Re-sorting the keys of interpolator-like nodes with their paired values.
// When the timeline changes the time of one key, the keys go back into
// ascending order, every value (or run of values) moves with its key, and the
// tracked index (the selected key) follows its key to its new place.

#include <utility>

#include "core/array.h"
#include "core/ptr.h"
#include "core/values.h"

// Passes of adjacent swaps until one swaps nothing; equal keys keep their
// order. A value array shorter than the keys is refused before anything
// moves: it throws the value array (M_<T>*) and both arrays stay as they were.
template <class T>
void sortKeysWithValues(M_<float>& keys, M_<T>& values, int& tracked) {
  if (keys.count < 2) return;
  if (values.count < keys.count) throw &values;
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int i = 0; i + 1 < keys.count; ++i) {
      if (!(keys[i + 1] < keys[i])) continue;
      if (tracked == i) {
        tracked = i + 1;
      } else if (tracked == i + 1) {
        tracked = i;
      }
      std::swap(keys[i], keys[i + 1]);
      std::swap(values[i], values[i + 1]);
      swapped = true;
    }
  }
}

inline void sortKeysWithRotationValues(M_<float>& keys, M_<Rotation>& values, int& tracked) {
  sortKeysWithValues(keys, values, tracked);
}
inline void sortKeysWithVec3Values(M_<float>& keys, M_<Vec3<float>>& values, int& tracked) {
  sortKeysWithValues(keys, values, tracked);
}
inline void sortKeysWithFloatValues(M_<float>& keys, M_<float>& values, int& tracked) {
  sortKeysWithValues(keys, values, tracked);
}
inline void sortKeysWithNodeValues(M_<float>& keys, M_<Ptr<Node>>& values, int& tracked) {
  sortKeysWithValues(keys, values, tracked);
}

// Exchanges the runs of width vectors that start at first and second. A run
// that does not lie wholly inside the array throws the array before anything
// moves.
void swapVec3Runs(M_<Vec3<float>>& values, int first, int second, int width);
