/*
 * Checks the matrix helpers by sending known points through them and comparing the results with
 * values worked out by hand. The helpers use a right-handed view, where points ahead of the eye
 * have negative z, and a projected depth from 0 to 1. The later tests chain them: deviceProject()
 * takes a world point through world, view and projection into window pixels.
 */
#include "platform/device_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;

void expectNear(DeviceVec3 actual, DeviceVec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(DeviceMath, LookAtPutsTheEyeAtTheOriginLookingDownMinusZ) {
  DeviceMatrix view = deviceLookAtRH({0, 0, 3}, {0, 0, 0}, {0, 1, 0});
  expectNear(deviceTransformPoint({0, 0, 3}, view), {0, 0, 0});
  expectNear(deviceTransformPoint({0, 0, 0}, view), {0, 0, -3});
  expectNear(deviceTransformPoint({1, 2, 0}, view), {1, 2, -3});
  // From the side: eye on +x looking at the origin, world -z is the camera's right.
  DeviceMatrix side = deviceLookAtRH({5, 0, 0}, {0, 0, 0}, {0, 1, 0});
  // The camera looks along -x, and forward x up = (-1, 0, 0) x (0, 1, 0) = (0, 0, -1), so this
  // point is one unit to the right and five ahead.
  expectNear(deviceTransformPoint({0, 0, -1}, side), {1, 0, -5});
}

TEST(DeviceMath, PerspectiveMapsNearAndFarToDepthZeroAndOne) {
  float fov = 0.785398f, aspect = 1.5f, zNear = 0.5f, zFar = 400;
  DeviceMatrix projection = devicePerspectiveFovRH(fov, aspect, zNear, zFar);
  expectNear(deviceTransformPoint({0, 0, -zNear}, projection), {0, 0, 0});
  expectNear(deviceTransformPoint({0, 0, -zFar}, projection), {0, 0, 1}, 1e-4f);
  // Half the visible height at distance 10, so the point below is the top right corner of the view
  // and must map to (1, 1).
  float halfHeight = std::tan(fov / 2) * 10;
  // Depth is far / (far - near) * (1 - near / distance), and 1 - 0.5 / 10 = 0.95.
  expectNear(deviceTransformPoint({halfHeight * aspect, halfHeight, -10}, projection),
             {1, 1, 400 / 399.5f * 0.95f}, 1e-4f);
}

TEST(DeviceMath, OrthographicMapsTheBoxOntoTheUnitCube) {
  // The box is 4 wide and 2 high around the axis, so its corners are at x = 2 and y = 1, with z
  // from -1 to -400.
  DeviceMatrix projection = deviceOrthoRH(4, 2, 1, 400);
  expectNear(deviceTransformPoint({2, 1, -1}, projection), {1, 1, 0});
  expectNear(deviceTransformPoint({-2, -1, -400}, projection), {-1, -1, 1}, 1e-5f);
}

TEST(DeviceMath, RotationScalingTranslationAndTheirProductOrder) {
  expectNear(deviceTransformPoint({1, 0, 0}, deviceRotationAxis({0, 0, 1}, kPi / 2)), {0, 1, 0});
  // The axis has length 2, so this also requires the function to normalise it.
  expectNear(deviceTransformPoint({0, 1, 0}, deviceRotationAxis({2, 0, 0}, kPi / 2)), {0, 0, 1});
  // A third of a turn about the diagonal moves the axes round in a cycle, x to y to z.
  expectNear(deviceTransformPoint({1, 0, 0}, deviceRotationAxis({1, 1, 1}, 2 * kPi / 3)), {0, 1, 0});
  // A x B applies A first.
  DeviceMatrix moveThenScale = deviceMultiply(deviceTranslation(1, 0, 0), deviceScaling(2, 3, 4));
  // Moving gives (2, 1, 1) and scaling then gives (4, 3, 4). In the other order (2, 3, 4) comes
  // first and the move makes it (3, 3, 4).
  expectNear(deviceTransformPoint({1, 1, 1}, moveThenScale), {4, 3, 4});
  DeviceMatrix scaleThenMove = deviceMultiply(deviceScaling(2, 3, 4), deviceTranslation(1, 0, 0));
  expectNear(deviceTransformPoint({1, 1, 1}, scaleThenMove), {3, 3, 4});
  // Points are row vectors, so the translation sits in the fourth row, elements 12 to 14.
  EXPECT_EQ(deviceTranslation(5, 6, 7).m[13], 6);
}

TEST(DeviceMath, NormalizeKeepsZeroVectorsZero) {
  expectNear(deviceNormalize({3, 4, 0}), {0.6f, 0.8f, 0});
  // Dividing by the zero length would give NaN, which fails every EXPECT_NEAR.
  expectNear(deviceNormalize({0, 0, 0}), {0, 0, 0});
}

TEST(DeviceMath, ProjectGivesWindowPixelsWithYDown) {
  DeviceViewport viewport{0, 0, 800, 600, 0, 1};
  DeviceMatrix view = deviceLookAtRH({0, 0, 3}, {0, 0, 0}, {0, 1, 0});
  float aspect = 800.0f / 600.0f;
  DeviceMatrix ortho = deviceOrthoRH(2 * aspect, 2, 1, 400);
  // The origin is 3 units from the eye, so its depth is (3 - 1) / (400 - 1) = 2 / 399.
  expectNear(deviceProject({0, 0, 0}, viewport, ortho, view, deviceIdentity()), {400, 300, 2.0f / 399},
             1e-4f);
  expectNear(deviceProject({aspect, 1, 0}, viewport, ortho, view, deviceIdentity()), {800, 0, 2.0f / 399},
             1e-3f);
  // The world matrix lifts the point by 0.5 back to the origin, so it must land on the window
  // centre again.
  expectNear(deviceProject({0, -0.5f, 0}, viewport, ortho, view, deviceTranslation(0, 0.5f, 0)),
             {400, 300, 2.0f / 399}, 1e-3f);
  // In perspective a point twice as far lands half as far from the centre.
  DeviceMatrix perspective = devicePerspectiveFovRH(0.785398f, aspect, 0.5f, 400);
  // With the eye at z = 3 the two points are 2 and 4 units away.
  DeviceVec3 close = deviceProject({0.5f, 0, 1}, viewport, perspective, view, deviceIdentity());
  DeviceVec3 far = deviceProject({0.5f, 0, -1}, viewport, perspective, view, deviceIdentity());
  EXPECT_NEAR(close.x - 400, 2 * (far.x - 400), 1e-2f);
  EXPECT_LT(close.z, far.z);
}
