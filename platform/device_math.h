// Matrix helpers of the drawing device.
//
// Conventions (the ones every caller of the device uses):
//  - a matrix is 16 floats stored row by row and is applied to row vectors: p' = p x M;
//  - translation sits in m[12], m[13], m[14];
//  - A x B applies A first;
//  - right-handed coordinates; projections map view depth to clip depth 0..1;
//  - angles are in radians.
#pragma once

struct DeviceVec3 {
  float x = 0, y = 0, z = 0;
};

struct DeviceMatrix {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int column) { return m[row * 4 + column]; }
  float at(int row, int column) const { return m[row * 4 + column]; }
};

// The part of the screen a projection maps to, in back-buffer pixels.
struct DeviceViewport {
  int x = 0, y = 0, width = 0, height = 0;
  float minZ = 0, maxZ = 1;
};

DeviceMatrix deviceIdentity();
DeviceMatrix deviceMultiply(const DeviceMatrix& a, const DeviceMatrix& b);
DeviceMatrix deviceScaling(float x, float y, float z);
DeviceMatrix deviceTranslation(float x, float y, float z);
DeviceMatrix deviceRotationAxis(DeviceVec3 axis, float angle);
DeviceMatrix deviceLookAtRH(DeviceVec3 eye, DeviceVec3 target, DeviceVec3 up);
DeviceMatrix devicePerspectiveFovRH(float fovY, float aspect, float zNear, float zFar);
DeviceMatrix deviceOrthoRH(float width, float height, float zNear, float zFar);

// Unit vector in the direction of v; a zero vector stays zero.
DeviceVec3 deviceNormalize(DeviceVec3 v);

// (x, y, z, 1) x m, divided by the resulting w (no division when w is 0).
DeviceVec3 deviceTransformPoint(DeviceVec3 p, const DeviceMatrix& m);

// The window position of p through world, view and projection: x and y in pixels (y down),
// z mapped into the viewport's depth range.
DeviceVec3 deviceProject(DeviceVec3 p, const DeviceViewport& viewport, const DeviceMatrix& projection,
                         const DeviceMatrix& view, const DeviceMatrix& world);
