#pragma once

// Setting a value at a key of a track: the shared step of keying a field into a track and of
// turning script code lines into keys. Keys are fractions in ascending order; a key within 1e-6 of
// the fraction is that key. The key is found by bisection, so keying at ascending fractions (a
// captured run, a long script) stays linear overall.

#include <algorithm>

#include "core/array.h"
#include "core/ptr.h"
#include "core/values.h"

class Node;

constexpr double kSetKeyTolerance = 1e-6;

// The first index whose key (read through keyAt) lies above fraction - 1e-6; count when none. A
// capture keys at ascending fractions, just before the end key, so the last two keys are tried first.
template <class KeyAt>
int firstKeyNotBefore(int count, KeyAt keyAt, double fraction) {
  auto before = [&](int i) { return keyAt(i) - fraction <= -kSetKeyTolerance; };
  if (count == 0 || before(count - 1)) return count;
  if (count == 1 || before(count - 2)) return count - 1;
  int low = 0, high = count - 2;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (!before(middle))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

// The step every helper shares. An empty list gets the fraction as its only key and the value as
// its only value, the current key left alone; otherwise the key within 1e-6 takes the value, or a
// new key (newKey) goes in before the first larger key, or at the end; current then names it.
// A value list shorter than the keys throws the value list before anything changes.
template <class K, class V, class KeyAt>
void setValueAtKey(M_<K>& keys, const K& newKey, double fraction, const V& value, M_<V>& values, int& current,
                   KeyAt keyAt) {
  if (keys.count == 0) {
    keys.append(newKey);
    values.resize(0);
    values.append(value);
    return;
  }
  const int i = firstKeyNotBefore(keys.count, keyAt, fraction);
  if (i < keys.count && keyAt(i) - fraction < kSetKeyTolerance) {
    values[unsigned(i)] = value;
  } else {
    (void)values[unsigned(keys.count - 1)];
    values.insert(i, value);
    keys.insert(i, newKey);
  }
  current = i;
}

template <class V>
void setKeyValue(M_<float>& keys, float fraction, const V& value, M_<V>& values, int& current) {
  setValueAtKey(keys, fraction, fraction, value, values, current,
                [&](int i) { return double(keys.data[i]); });
}

inline void setRotationKey(M_<float>& keys, float fraction, const Rotation& value, M_<Rotation>& values,
                           int& current) {
  setKeyValue(keys, fraction, value, values, current);
}
inline void setVec3Key(M_<float>& keys, float fraction, const Vec3<float>& value, M_<Vec3<float>>& values,
                       int& current) {
  setKeyValue(keys, fraction, value, values, current);
}
inline void setFloatKey(M_<float>& keys, float fraction, float value, M_<float>& values, int& current) {
  setKeyValue(keys, fraction, value, values, current);
}
// The camera list of a CameraSelector and the other node-valued tracks.
inline void setCameraKey(M_<float>& keys, float fraction, Node* camera, M_<Ptr<Node>>& values, int& current) {
  setKeyValue(keys, fraction, Ptr<Node>(camera), values, current);
}
inline void setNodeKey(M_<float>& keys, float fraction, Node* node, M_<Ptr<Node>>& values, int& current) {
  setKeyValue(keys, fraction, Ptr<Node>(node), values, current);
}
// Keys that are pairs (start, end): the starts are compared, and a new key is (fraction, end).
inline void setVec2KeyVec3Value(M_<Vec2<float>>& keys, float fraction, float end, const Vec3<float>& value,
                                M_<Vec3<float>>& values, int& current) {
  setValueAtKey(keys, Vec2<float>{fraction, end}, fraction, value, values, current,
                [&](int i) { return double(keys.data[i].x); });
}
