// Point and vector checks shared by the tests: a point moved by a matrix, a
// vector equal to another within 1e-5 in each component, and a colour equal to
// another within 1e-6 in each channel.

#pragma once

#include <gtest/gtest.h>

#include "core/values.h"

inline Vec3<float> transformedPoint(const Matrix& m, const Vec3<float>& p) {
  Vec3<float> result;
  Matrix::transformPoint(result, m, p.x, p.y, p.z);
  return result;
}

inline void expectNear(const Vec3<float>& actual, const Vec3<float>& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

inline void expectNearColour(const Color3f& actual, const Color3f& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6f);
  EXPECT_NEAR(actual.g, expected.g, 1e-6f);
  EXPECT_NEAR(actual.b, expected.b, 1e-6f);
}
