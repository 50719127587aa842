#pragma once

// The pixel of the 3D view where a view-space point shows, through the view's own mapping of pixels
// to view space, and a mouse event there, for the tests that read
// back or click what the running program draws.

#include <cmath>

#include "app/main_window_proc.h"
#include "core/values.h"
#include "view/view_mapping.h"

struct Pixel {
  int x = -1, y = -1;
};

inline Pixel pixelOfView(const Vec3<float>& v) {
  float x = 0, y = 0;
  if (!viewPointPixel(v, x, y)) return {};
  return {int(std::lround(x)), int(std::lround(y))};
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
