#pragma once

// The pixel of the 3D view where a point of the view plane shows, through the view's own mapping of
// pixels to the view plane (affine in the pixel), and a mouse event there, for the tests that read
// back or click what the running program draws.

#include <cmath>

#include "app/main_window_proc.h"
#include "core/values.h"
#include "view/view_mapping.h"

struct Pixel {
  int x = -1, y = -1;
};

inline Pixel pixelOfView(const Vec3<float>& v) {
  const Vec3<float> origin = screenToViewPlane(0, 0), right = screenToViewPlane(100, 0),
                    down = screenToViewPlane(0, 100);
  const float ax = (right.x - origin.x) / 100, ay = (right.y - origin.y) / 100;
  const float bx = (down.x - origin.x) / 100, by = (down.y - origin.y) / 100;
  const float det = ax * by - bx * ay, dx = v.x - origin.x, dy = v.y - origin.y;
  return {int(std::lround((dx * by - bx * dy) / det)), int(std::lround((ax * dy - dx * ay) / det))};
}

// A left-button mouse event at the pixel, through the shell's event handling.
inline void mouse(WindowEventKind kind, Pixel at) {
  WindowEvent event;
  event.kind = kind;
  event.x = at.x;
  event.y = at.y;
  event.button = MouseButton::left;
  handleWindowEvent(event);
}
