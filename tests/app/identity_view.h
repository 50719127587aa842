// The 3D view without a device: orthographic, the camera the identity, so that in the 640 x 480 view
// the view point (x, y) shows at pixel (320 + 320 x, 240 - 240 y).
#pragma once

#include "view/pick_state.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/view_camera.h"

inline void useIdentityOrthographicView() {
  perspectiveView = false;
  g_projectionMatrix = DeviceMatrix{};
  g_viewMatrix = DeviceMatrix{};
}

// The 3D view's pointer as a test found it: no hover target, no picked node, no drag running.
inline void resetViewPointer() {
  resetHoverState();
  pickedNode = nullptr;
  mouseViewPosition = {};
  endViewDrag();
}
