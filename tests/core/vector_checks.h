// Point and vector checks shared by the tests: a point moved by a matrix, and
// a vector equal to another within 1e-5 in each component.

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
