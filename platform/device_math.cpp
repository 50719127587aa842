/*
 * Builds the drawing device's 4x4 matrices and sends points through them, as plain values with no
 * shared state. The product and the perspective matrix start from zeros, the other builders from
 * the identity that a new DeviceMatrix holds. deviceProject ties the parts together: it multiplies
 * world, view and projection, puts the point through deviceTransformPoint and stretches the result
 * onto the viewport.
 */
#include "platform/device_math.h"

#include <cmath>

namespace {

DeviceVec3 subtract(DeviceVec3 a, DeviceVec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float dot(DeviceVec3 a, DeviceVec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

DeviceVec3 cross(DeviceVec3 a, DeviceVec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A new DeviceMatrix is the identity, so its diagonal ones must be cleared before deviceMultiply
// can add sums into it.
DeviceMatrix zeroMatrix() {
  DeviceMatrix result;
  for (float& value : result.m) value = 0;
  return result;
}

}  // namespace

DeviceMatrix deviceIdentity() {
  return DeviceMatrix{};
}

DeviceMatrix deviceMultiply(const DeviceMatrix& a, const DeviceMatrix& b) {
  DeviceMatrix result = zeroMatrix();
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      for (int k = 0; k < 4; ++k) result.at(row, column) += a.at(row, k) * b.at(k, column);
  return result;
}

DeviceMatrix deviceScaling(float x, float y, float z) {
  DeviceMatrix result;
  result.at(0, 0) = x;
  result.at(1, 1) = y;
  result.at(2, 2) = z;
  return result;
}

DeviceMatrix deviceTranslation(float x, float y, float z) {
  DeviceMatrix result;
  result.m[12] = x;
  result.m[13] = y;
  result.m[14] = z;
  return result;
}

// Counter-clockwise when looking from the tip of the axis towards the origin.
DeviceMatrix deviceRotationAxis(DeviceVec3 axis, float angle) {
  DeviceVec3 n = deviceNormalize(axis);
  float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  DeviceMatrix result;
  result.at(0, 0) = t * n.x * n.x + c;
  // For the z axis and a quarter turn, c = 0 and s = 1, so row 0 becomes (0, 1, 0) and the point
  // (1, 0, 0) turns to (0, 1, 0).
  result.at(0, 1) = t * n.x * n.y + s * n.z;
  result.at(0, 2) = t * n.x * n.z - s * n.y;
  result.at(1, 0) = t * n.x * n.y - s * n.z;
  result.at(1, 1) = t * n.y * n.y + c;
  result.at(1, 2) = t * n.y * n.z + s * n.x;
  result.at(2, 0) = t * n.x * n.z + s * n.y;
  result.at(2, 1) = t * n.y * n.z - s * n.x;
  result.at(2, 2) = t * n.z * n.z + c;
  return result;
}

// The camera looks down its own -z axis.
DeviceMatrix deviceLookAtRH(DeviceVec3 eye, DeviceVec3 target, DeviceVec3 up) {
  DeviceVec3 zAxis = deviceNormalize(subtract(eye, target));
  DeviceVec3 xAxis = deviceNormalize(cross(up, zAxis));
  // Both factors are perpendicular unit vectors, so this one needs no normalising.
  DeviceVec3 yAxis = cross(zAxis, xAxis);
  DeviceMatrix result;
  const DeviceVec3 axes[3] = {xAxis, yAxis, zAxis};
  for (int column = 0; column < 3; ++column) {
    result.at(0, column) = axes[column].x;
    result.at(1, column) = axes[column].y;
    result.at(2, column) = axes[column].z;
    // Moves the eye to the origin: an eye at (0, 0, 5) looking at the origin puts -5 in at(3, 2),
    // so the target ends up at z = -5.
    result.at(3, column) = -dot(axes[column], eye);
  }
  return result;
}

DeviceMatrix devicePerspectiveFovRH(float fovY, float aspect, float zNear, float zFar) {
  float yScale = 1.0f / std::tan(fovY / 2);
  DeviceMatrix result = zeroMatrix();
  result.at(0, 0) = yScale / aspect;
  result.at(1, 1) = yScale;
  result.at(2, 2) = zFar / (zNear - zFar);
  // Makes w the distance ahead of the camera, -z. With zNear 1 and zFar 11, z = -1 gives 0 / 1 = 0
  // and z = -11 gives 11 / 11 = 1.
  result.at(2, 3) = -1;
  result.at(3, 2) = zNear * zFar / (zNear - zFar);
  return result;
}

DeviceMatrix deviceOrthoRH(float width, float height, float zNear, float zFar) {
  DeviceMatrix result;
  result.at(0, 0) = 2 / width;
  result.at(1, 1) = 2 / height;
  // w stays 1 here, so depth is linear: z = -zNear maps to 0 and z = -zFar to 1.
  result.at(2, 2) = 1 / (zNear - zFar);
  result.at(3, 2) = zNear / (zNear - zFar);
  return result;
}

DeviceVec3 deviceNormalize(DeviceVec3 v) {
  float length = std::sqrt(dot(v, v));
  if (length == 0) return {0, 0, 0};
  return {v.x / length, v.y / length, v.z / length};
}

DeviceVec3 deviceTransformPoint(DeviceVec3 p, const DeviceMatrix& m) {
  float out[4];
  for (int column = 0; column < 4; ++column)
    out[column] = p.x * m.at(0, column) + p.y * m.at(1, column) + p.z * m.at(2, column) + m.at(3, column);
  if (out[3] == 0) return {out[0], out[1], out[2]};
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

DeviceVec3 deviceProject(DeviceVec3 p, const DeviceViewport& viewport, const DeviceMatrix& projection,
                         const DeviceMatrix& view, const DeviceMatrix& world) {
  DeviceMatrix all = deviceMultiply(deviceMultiply(world, view), projection);
  DeviceVec3 clip = deviceTransformPoint(p, all);
  // Clip y points up while pixels count down, hence 1 - clip.y: in an 800 x 600 viewport at (0,
  // 0), clip (0, 1) lands on pixel (400, 0).
  return {viewport.x + (1 + clip.x) * viewport.width / 2, viewport.y + (1 - clip.y) * viewport.height / 2,
          viewport.minZ + clip.z * (viewport.maxZ - viewport.minZ)};
}
