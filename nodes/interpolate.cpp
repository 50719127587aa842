/*
 * Evaluates interpolators: a key search finds the span around the fraction, the values at its two
 * ends are blended, and the result goes out through value_changed and its routes. Block
 * interpolators blend into the node's own list first and send that. Without keys nothing is sent.
 */
#include "nodes/interpolate.h"

#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "nodes/interpolators.h"

int firstKeyAbove(const float* keys, int count, float fraction) {
  int i = 0;
#if defined(__SSE2__)
  // Eight keys a compare; the lowest set bit is the first key above.
  const __m128 f = _mm_set1_ps(fraction);
  for (; i + 8 <= count; i += 8) {
    const int low = _mm_movemask_ps(_mm_cmplt_ps(f, _mm_loadu_ps(keys + i)));
    const int high = _mm_movemask_ps(_mm_cmplt_ps(f, _mm_loadu_ps(keys + i + 4)));
    // Bit k stands for key i + k, so the lowest set bit is the earliest match even when keys are
    // out of order.
    const unsigned above = unsigned(low | high << 4);
    if (above) return i + std::countr_zero(above);
  }
#endif
  while (i < count && !(fraction < keys[i])) ++i;
  return i;
}

float blendKeyValues(float a, float b, float t) {
  return a + (b - a) * t;
}

Vec3<float> blendKeyValues(const Vec3<float>& a, const Vec3<float>& b, float t) {
  return {blendKeyValues(a.x, b.x, t), blendKeyValues(a.y, b.y, t), blendKeyValues(a.z, b.z, t)};
}

Color3f blendKeyValues(const Color3f& a, const Color3f& b, float t) {
  return {blendKeyValues(a.r, b.r, t), blendKeyValues(a.g, b.g, t), blendKeyValues(a.b, b.b, t)};
}

Rotation blendKeyValues(const Rotation& a, const Rotation& b, float t) {
  const Quaternion qa = a.toQuaternion();
  Quaternion qb = b.toQuaternion();
  double d = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
  // A quaternion and its negative are the same rotation; flipping one when the dot product is
  // negative gives the shorter arc.
  if (d < 0) {
    d = -d;
    qb = {-qb.x, -qb.y, -qb.z, -qb.w};
  }
  double wa = 1 - t;
  double wb = t;
  // Nearly equal rotations keep the linear weights: sin(theta) would be close to zero, and
  // rounding can push d above 1, where acos has no result.
  if (1 - d > 0.00001) {
    const double theta = std::acos(d);
    wa = std::sin((1 - t) * theta) / std::sin(theta);
    wb = std::sin(t * theta) / std::sin(theta);
  }
  return Rotation::fromQuaternion(wa * qa.x + wb * qb.x, wa * qa.y + wb * qb.y, wa * qa.z + wb * qb.z,
                                  wa * qa.w + wb * qb.w);
}

bool interpolateBlocks(const M_<float>& key, M_<Vec3<float>>& keyValue, float fraction,
                       M_<Vec3<float>>& result) {
  const KeySpan span = findKeySpan(key, fraction);
  if (span.index < 0) return false;
  // The check above rules out a zero key count. With 3 keys and 6 values, perKey is 2, and span 1
  // blends values 2 and 3 with 4 and 5. Fewer values than keys give an empty result that still
  // counts as success.
  const int perKey = keyValue.count / key.count;
  result.resize(perKey);
  for (int j = 0; j < perKey; ++j) {
    const Vec3<float>& a = keyValue[unsigned(perKey * span.index + j)];
    result.data[j] =
        span.first ? a : blendKeyValues(a, keyValue[unsigned(perKey * (span.index + 1) + j)], span.t);
  }
  return true;
}

bool interpolateNormals(const M_<float>& key, M_<Vec3<float>>& keyValue, float fraction,
                        M_<Vec3<float>>& result) {
  if (!interpolateBlocks(key, keyValue, fraction, result)) return false;
  for (Vec3<float>& normal : result) Vec3<float>::normalize(normal, normal);
  return true;
}

// Suits one value per key only: 6 values in blocks of two for 3 keys would be cut to 3.
void cutKeysAndValuesToShorter(FD<float, Multiple>& key, Field& keyValue) {
  const int keys = key.length();
  const int values = keyValue.length();
  if (values > keys)
    keyValue.setLength(keys);
  else if (values < keys)
    key.setLength(values);
}

// Defined here because the header only forward-declares the node classes, whose fields the
// template reads.
void evaluateInterpolator(ScalarInterpolator& interpolator) {
  evaluateSingleValue(interpolator);
}

void evaluateInterpolator(ColorInterpolator& interpolator) {
  evaluateSingleValue(interpolator);
}

void evaluateInterpolator(NormalInterpolator& interpolator) {
  if (interpolateNormals(interpolator.key.value, interpolator.keyValue.value, interpolator.set_fraction.value,
                         interpolator.blended))
    interpolator.value_changed.setAndRoute(interpolator.blended);
}

void evaluateInterpolator(CoordinateInterpolator& interpolator) {
  if (interpolateBlocks(interpolator.key.value, interpolator.keyValue.value, interpolator.set_fraction.value,
                        interpolator.blended))
    interpolator.value_changed.setAndRoute(interpolator.blended);
}
