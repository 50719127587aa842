#pragma once

// The matrices of the model's transforms, for points as row vectors (p x M):
// T(v) a translation, S(s) a scale, R(r) the rotation of an axis-angle value;
// product(a, b) applies a first.

#include "core/values.h"

Matrix translationMatrix(const Vec3<float>& t);
Matrix scaleMatrix(const Vec3<float>& s);
// The identity for a zero angle.
Matrix rotationMatrix(const Rotation& r);
Matrix product(const Matrix& a, const Matrix& b);
// S x R x T, and its inverse T(-t) x R(r)^-1 x S(1/s).
Matrix transformMatrix(const Vec3<float>& s, const Rotation& r, const Vec3<float>& t);
Matrix inverseTransformMatrix(const Vec3<float>& s, const Rotation& r, const Vec3<float>& t);

// A part's own transform about its pivot c (its world centre), after its parent's:
// T(-c) x S(s) x R(r) x T(c + t) x parent; and the exact inverse of that,
// parentInverse x T(-(t + c)) x R(r)^-1 x S(1/s) x T(c).
struct PartPose {
  const Vec3<float>& centre;
  const Vec3<float>& scale;
  const Rotation& rotation;
  const Vec3<float>& translation;
};
Matrix pivotPoseMatrix(const PartPose& pose, const Matrix& parent);
Matrix pivotPoseInverse(const PartPose& pose, const Matrix& parentInverse);

inline Vec3<float> operator+(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3<float> operator-(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3<float> operator-(const Vec3<float>& a) {
  return {-a.x, -a.y, -a.z};
}
