#pragma once

// Checks of animated values: two rotations that turn the axes alike, and a point list equal to
// the expected points within 1e-5 in each component.

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/array.h"
#include "core/values.h"
#include "tests/core/vector_checks.h"

inline void expectSameTurn(const Rotation& actual, const Rotation& expected) {
  for (Vec3<float> v : {Vec3<float>{1, 0, 0}, Vec3<float>{0, 1, 0}, Vec3<float>{0, 0, 1}}) {
    const Vec3<float> a = actual.rotateVector(v), e = expected.rotateVector(v);
    EXPECT_NEAR(a.x, e.x, 1e-4f);
    EXPECT_NEAR(a.y, e.y, 1e-4f);
    EXPECT_NEAR(a.z, e.z, 1e-4f);
  }
}

inline void expectPoints(const M_<Vec3<float>>& actual, std::initializer_list<Vec3<float>> expected) {
  ASSERT_EQ(actual.count, int(expected.size()));
  int i = 0;
  for (const Vec3<float>& p : expected) expectNear(actual[unsigned(i++)], p);
}
