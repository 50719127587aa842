#pragma once

// The few component-wise operations the patch code needs on control points. Each is a single
// float operation per component, so results are those of the written formulas.

#include "core/values.h"

inline Vec3<float> plus(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3<float> minus(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3<float> scaled(const Vec3<float>& a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
inline Vec3<float> divided(const Vec3<float>& a, float s) {
  return {a.x / s, a.y / s, a.z / s};
}

// 0.5 * (a + b), the midpoint rule of tied control points and inserted entries.
inline Vec3<float> midpoint(const Vec3<float>& a, const Vec3<float>& b) {
  return scaled(plus(a, b), 0.5f);
}
inline Vec2<float> midpoint(const Vec2<float>& a, const Vec2<float>& b) {
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}
inline float midpoint(float a, float b) {
  return (a + b) * 0.5f;
}

// a + t * (b - a)
inline Vec3<float> lerp(const Vec3<float>& a, const Vec3<float>& b, float t) {
  return plus(a, scaled(minus(b, a), t));
}
inline float lerp(float a, float b, float t) {
  return a + t * (b - a);
}

inline Vec3<float> cross(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
