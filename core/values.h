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

template <class C>
struct Vec2 {
  C x = 0;
  C y = 0;

  bool operator==(const Vec2&) const = default;
};

template <class C>
struct Vec3 {
  C x = 0;
  C y = 0;
  C z = 0;

  bool operator==(const Vec3&) const = default;
};

// Components 0 to 1; white by default, which is what new colour list elements get.
struct Color3f {
  float r = 1;
  float g = 1;
  float b = 1;

  bool operator==(const Color3f&) const = default;
};

// An axis and an angle in radians; the axis need not be of unit length.
struct Rotation {
  float x = 0;
  float y = 0;
  float z = 1;
  float angle = 0;

  bool operator==(const Rotation&) const = default;
};

struct Rotation4d {
  double x = 0;
  double y = 0;
  double z = 1;
  double angle = 0;

  bool operator==(const Rotation4d&) const = default;
};

// The value of SFImage and MFImage fields: image fields carry no pixel data.
struct Image {
  bool operator==(const Image&) const = default;
};

struct Matrix {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  bool operator==(const Matrix&) const = default;
};
