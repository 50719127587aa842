#pragma once

// The value types a field can hold, in the order of their type codes (SFBool .. SFVec3f; each
// also as a list). Every list of them expands this one table: X(T) once per type.
// clang-format off
#define FOR_EACH_FIELD_VALUE_TYPE(X) \
  X(bool) X(Color3f) X(float) X(Image) X(int) X(Ptr<Node>) X(Rotation) X(String) X(double) \
  X(Vec2<float>) X(Vec3<float>)
// clang-format on
