#pragma once

// Multitouch navigation of the 3D view: two fingers moved up or down zoom, three fingers pan, four
// fingers turn the view. Finger frames arrive by value through the main window's event queue; the
// gesture is decided once the deciding finger (the second, third or fourth) has moved more than 3
// pixels, and ends with the last finger lifted.

#include <array>

#include "platform/touch.h"

enum class TouchGesture { none = 0, zoom = 2, pan = 3, rotate = 4 };

// The fingers and their gesture (editor state: shell input).
struct TouchState {
  // Fingers 0 .. 3; fingers with higher ids are ignored.
  std::array<bool, 4> fingerDown{};
  TouchGesture gesture = TouchGesture::none;
  int startX = 0, startY = 0;
  float startZoom = 1.0f;
};
extern TouchState g_touch;

// The members' design names.
inline auto& g_fingerDown = g_touch.fingerDown;
inline auto& g_touchGesture = g_touch.gesture;
inline auto& g_touchStartX = g_touch.startX;
inline auto& g_touchStartY = g_touch.startY;
inline auto& g_touchStartZoom = g_touch.startZoom;

// Logs the touch devices the window layer knows at start-up.
void startMultitouch();
// One frame of one device's fingers.
void onFingerData(const FingerFrame& frame);
// The finger's position as the pointer (g_moveX, g_moveY), mapped onto the main window's current
// client area; false when the finger's position cannot be used.
bool fingerToMouse(const Finger& finger);
// Back to no gesture and no finger down (a new run, tests).
void resetTouchState();
