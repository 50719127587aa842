#pragma once

// The plain value types that scene fields hold (SFVec2f, SFVec3f, SFColor,
// SFRotation, SFImage and their list twins) and the 4x4 matrix.
//
// Conventions every 3D part of the program relies on:
//   - right-handed coordinates; a positive angle turns counter-clockwise seen
//     from the tip of the axis looking towards the origin; angles in radians;
//   - points are row vectors multiplied on the left (p' = p * M); a Matrix is
//     stored row by row, element (r, c) at m[4r + c], the translation in
//     m[12], m[13], m[14];
//   - rotations are combined through unit quaternions {x, y, z, w}.
// Equality is exact, component by component; a NaN compares unequal.
// Where a routine says "rounded to float", the intermediate value is stored as
// a 32-bit float before it is used again; results depend on it.

#include <algorithm>
#include <cmath>

#include "core/array.h"

template <class C>
struct Vec2 {
  C x = 0;
  C y = 0;

  bool operator==(const Vec2&) const = default;

  // destination = source / |source|; the zero vector stays zero.
  static void normalize(Vec2& destination, const Vec2& source);
  // The angle from +x in [0, 2pi); the zero vector has none (NaN).
  C polarAngle() const;
};

template <class C>
struct Vec3 {
  C x = 0;
  C y = 0;
  C z = 0;

  bool operator==(const Vec3&) const = default;

  // destination = source / |source|; the zero vector stays zero.
  static void normalize(Vec3& destination, const Vec3& source);
  C length() const;
};

template <>
void Vec2<float>::normalize(Vec2<float>& destination, const Vec2<float>& source);
template <>
float Vec2<float>::polarAngle() const;
template <>
void Vec3<float>::normalize(Vec3<float>& destination, const Vec3<float>& source);
// Rounds the length and its reciprocal to float before it multiplies.
template <>
void Vec3<double>::normalize(Vec3<double>& destination, const Vec3<double>& source);
template <>
float Vec3<float>::length() const;

// Turns the point's x and y about the origin, counter-clockwise.
void rotateXY(Vec3<float>& point, float angle);

// The unit vector of (p2 - p0) x (p1 - p0), or (0, 0, 0) for a degenerate
// triangle: for corners running counter-clockwise as seen by a viewer, it
// points away from that viewer.
void computeTriangleNormal(const Vec3<float>& p0, const Vec3<float>& p1, const Vec3<float>& p2,
                           Vec3<float>& result);
Vec3<float> triangleNormal(const Vec3<float>& p0, const Vec3<float>& p1, const Vec3<float>& p2);

// Quaternions exist only inside the rotation routines and the motion writer.
struct Quaternion {
  double x = 0;
  double y = 0;
  double z = 0;
  double w = 1;
};

// The Hamilton product a (x) b, each component rounded to float.
Quaternion quaternionProduct(const Quaternion& a, const Quaternion& b);
// Heading, attitude and bank of a unit quaternion (the motion-capture order).
void quaternionToEuler(const Quaternion& q, double& heading, double& attitude, double& bank);

// Components 0 to 1; white by default, which is what new colour list elements get.
struct Color3f {
  float r = 1;
  float g = 1;
  float b = 1;

  bool operator==(const Color3f&) const = default;

  // Colour words: 0xFFRRGGBB, each component truncated from c * 255 (held to
  // 0..255); with alpha in the top byte instead of 0xFF; and back from a word
  // 0x??RRGGBB, whose top byte is ignored.
  unsigned toArgb() const;
  unsigned toArgbWithAlpha(float alpha) const;
  static Color3f fromRgb(unsigned word);
};

// An axis and an angle in radians; the axis need not be of unit length.
struct Rotation {
  float x = 0;
  float y = 0;
  float z = 1;
  float angle = 0;

  bool operator==(const Rotation&) const = default;

  // (axis * sin(angle/2), cos(angle/2)); the axis is not normalised first.
  Quaternion toQuaternion() const;
  // Angle in [0, 2pi]; a zero angle gives (0, 0, 1, 0).
  static Rotation fromQuaternion(double x, double y, double z, double w);
  // This rotation first, then other; the axis of the result is normalised.
  Rotation operator*(const Rotation& other) const;
  // second becomes "second first, then first"; result receives a copy of it.
  static void combineInto(const Rotation& first, Rotation& second, Rotation& result);
  Rotation inverse() const;
  Vec3<float> rotateVector(const Vec3<float>& v) const;
  // The rotation that turns direction a onto direction b.
  static Rotation fromTo(const Vec3<float>& a, const Vec3<float>& b);
};

// Inline: the orientation tracks of an animation convert every key pair each frame.
inline Quaternion Rotation::toQuaternion() const {
  const double half = double(angle) * 0.5;
  const double s = std::sin(half);
  return {x * s, y * s, z * s, std::cos(half)};
}

inline Rotation Rotation::fromQuaternion(double x, double y, double z, double w) {
  const float angle = float(2 * std::acos(std::clamp(w, -1.0, 1.0)));
  if (angle == 0) return {0, 0, 1, 0};
  const double s = std::sin(angle / 2.0);
  return {float(x / s), float(y / s), float(z / s), angle};
}

// The double-precision twin of Rotation.
struct Rotation4d {
  double x = 0;
  double y = 0;
  double z = 1;
  double angle = 0;

  bool operator==(const Rotation4d&) const = default;

  Quaternion toQuaternion() const;
  static Rotation4d fromQuaternion(double x, double y, double z, double w);
  Rotation4d operator*(const Rotation4d& other) const;
  Rotation4d inverse() const;
  Vec3<double> rotateVector(const Vec3<double>& v) const;
  static Rotation4d fromTo(const Vec3<double>& a, const Vec3<double>& b);
};

// The value of SFImage and MFImage fields: image fields carry no pixel data.
struct Image {
  bool operator==(const Image&) const = default;
};

struct Matrix {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  bool operator==(const Matrix&) const = default;

  // Each builder overwrites all 16 elements.
  void setIdentity();
  void setScale(float sx, float sy, float sz);
  void setTranslation(float tx, float ty, float tz);
  // The axis is used as given, not normalised; a zero angle gives the identity.
  void setRotation(float x, float y, float z, float angle);
  // Scale, then rotation (skipped for a zero angle), then translation.
  void setTransform(const Vec3<float>& translation, const Rotation& rotation, const Vec3<float>& scale);

  // result = a * b; result may be either operand.
  static void multiply(Matrix& result, const Matrix& a, Matrix b);
  // result = (x, y, z, 1) * m, without a division by the fourth coordinate.
  static void transformPoint(Vec3<float>& result, const Matrix& m, float x, float y, float z);
  static void transformPoints(const Matrix& m, M_<Vec3<float>>& points);
};

// Transforms point in place and copies the new point into result.
void transformPointByMatrix(Vec3<float>& result, Vec3<float>& point, Matrix matrix);
