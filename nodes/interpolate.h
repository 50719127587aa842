#pragma once

// Interpolation of keyed values: the common key search of every interpolator,
// the linear blend of scalar, vector and colour values, and the evaluation of
// the interpolator nodes, which sets value_changed and sends it along its routes.
//
// Keys are fractions, normally ascending. Below the first key, and with a single
// key, the first value is taken unchanged; past the last key the blend of the
// last two values goes on along the same line (the last value is not held).

#include <cmath>

#include "core/array.h"
#include "core/field.h"
#include "core/node.h"
#include "core/on_set_field.h"
#include "core/values.h"
#include "nodes/node_class.h"

// Where a fraction falls among the keys.
struct KeySpan {
  // -1: no keys, nothing to output.
  // 0 with first = true: take value 0 as it is (one key, or below the first key).
  // Otherwise the blend of values index and index + 1 by t.
  int index = -1;
  float t = 0;
  bool first = false;
};

// The index of the first of the `count` keys that is above the fraction (compared
// with <, so a NaN key is passed over), or count when none is. The keys need not
// be in order: they are compared from the first, several at a time.
int firstKeyAbove(const float* keys, int count, float fraction);

// Walks the keys from the first and stops at the first key above the fraction;
// the span is the one before it, or the last span when no key stops the walk
// (the last key itself is never compared). t is made non-negative, and a span no
// longer than 1e-7 gives t = 1.
// Inline: every interpolator of every track calls it once a frame.
inline KeySpan findKeySpan(const M_<float>& key, float fraction) {
  const int n = key.count;
  if (n == 0) return {};
  if (n == 1) return {0, 0, true};
  const int i = firstKeyAbove(key.data, n - 1, fraction);
  const int span = i <= n - 2 ? i - 1 : n - 2;
  if (span < 0) return {0, 0, true};
  const float length = key.data[span + 1] - key.data[span];
  const float t = length > 0.0000001f ? (fraction - key.data[span]) / length : 1.0f;
  return {span, std::fabs(t), false};
}

// a + t (b - a), component by component.
float blendKeyValues(float a, float b, float t);
Vec3<float> blendKeyValues(const Vec3<float>& a, const Vec3<float>& b, float t);
Color3f blendKeyValues(const Color3f& a, const Color3f& b, float t);
// The spherical blend of the two rotations' quaternions, the short way round.
Rotation blendKeyValues(const Rotation& a, const Rotation& b, float t);

// The keyed value at the fraction, or false when there are no keys. A value
// list shorter than the span needs throws that list (M_<T>*: the list is taken
// as the field holds it, so the failure has the type its handlers catch).
template <class T>
bool interpolateValue(const M_<float>& key, M_<T>& keyValue, float fraction, T& result) {
  const KeySpan span = findKeySpan(key, fraction);
  if (span.index < 0) return false;
  if (span.first) {
    result = keyValue[0];
    return true;
  }
  result = blendKeyValues(keyValue[unsigned(span.index)], keyValue[unsigned(span.index + 1)], span.t);
  return true;
}

// Each key owns a block of keyValue count / key count consecutive points (the
// values left over after the last whole block are not used); the result is the
// blend of the span's two blocks, or the first block below the first key and
// with one key. False, result untouched, when there are no keys.
bool interpolateBlocks(const M_<float>& key, M_<Vec3<float>>& keyValue, float fraction,
                       M_<Vec3<float>>& result);
// As interpolateBlocks, each blended normal then scaled to unit length (a zero
// vector stays zero).
bool interpolateNormals(const M_<float>& key, M_<Vec3<float>>& keyValue, float fraction,
                        M_<Vec3<float>>& result);

// Cuts the longer of a track's key and value lists to the length of the shorter.
void cutKeysAndValuesToShorter(FD<float, Multiple>& key, Field& keyValue);

class ScalarInterpolator;
class ColorInterpolator;
class NormalInterpolator;
class CoordinateInterpolator;

// Evaluates the interpolator at its set_fraction value and sends the result:
// value_changed is set, then every field on its routes. No keys do nothing.
void evaluateInterpolator(ScalarInterpolator& interpolator);
void evaluateInterpolator(ColorInterpolator& interpolator);
void evaluateInterpolator(NormalInterpolator& interpolator);
void evaluateInterpolator(CoordinateInterpolator& interpolator);

// Evaluates an interpolator with one value per key and sends the result.
template <class Interpolator>
void evaluateSingleValue(Interpolator& interpolator) {
  typename decltype(interpolator.value_changed)::Value result{};
  if (interpolateValue(interpolator.key.value, interpolator.keyValue.value, interpolator.set_fraction.value,
                       result))
    interpolator.value_changed.setAndRoute(result);
}

// An interpolator with one value of type V per key: set_fraction, key, keyValue
// and value_changed, and an update that cuts the longer of key and keyValue to
// the length of the shorter.
template <class Self, NodeTypeId TypeId, class V>
class KeyedInterpolator : public NodeClass<Self, Node, TypeId, 4, 1> {
 public:
  KeyedInterpolator() { this->setFields(&set_fraction, &key, &keyValue, &value_changed); }
  void update() override { cutKeysAndValuesToShorter(key, keyValue); }
  // set_fraction: the interpolator is evaluated at the stored fraction.
  void evaluate() { evaluateInterpolator(static_cast<Self&>(*this)); }

  AfterSet<KeyedInterpolator, float, Single, &KeyedInterpolator::evaluate> set_fraction{this};
  FD<float, Multiple> key;
  FD<V, Multiple> keyValue;
  FD<V, Single> value_changed;
};

// An interpolator whose keys each own a block of points: set_fraction, key,
// keyValue and value_changed, the whole blended block.
template <class Self, NodeTypeId TypeId, int ElementGroups>
class BlockInterpolator : public NodeClass<Self, Node, TypeId, 4, ElementGroups> {
 public:
  BlockInterpolator() { this->setFields(&set_fraction, &key, &keyValue, &value_changed); }
  // set_fraction: the interpolator is evaluated at the stored fraction.
  void evaluate() { evaluateInterpolator(static_cast<Self&>(*this)); }

  // The evaluation blends into this list before it sets value_changed.
  M_<Vec3<float>> blended;

  AfterSet<BlockInterpolator, float, Single, &BlockInterpolator::evaluate> set_fraction{this};
  FD<float, Multiple> key;
  FD<Vec3<float>, Multiple> keyValue;
  FD<Vec3<float>, Multiple> value_changed;
};
