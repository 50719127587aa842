// The 3D view without a device: orthographic, the camera the identity, so that in the 640 x 480 view
// the view point (x, y) shows at pixel (320 + 320 x, 240 - 240 y).
#pragma once

#include "nodes/viewpoint.h"
#include "render/renderer.h"

inline void useIdentityOrthographicView() {
  perspectiveView = 0;
  g_perspective = false;
  g_projectionMatrix = DeviceMatrix{};
  g_viewMatrix = DeviceMatrix{};
}
