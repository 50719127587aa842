/*
 * Turns frames of finger positions into zooming, panning and turning of the 3D view. While no
 * gesture runs, onFingerData lets decideGesture pick one; afterwards the finger that chose it
 * steers through fingerToMouse, which writes the shared pointer position. Zoom is applied here
 * step by step, while pan and rotate start a drag and then feed it pointer positions. Lifting the
 * last finger ends the gesture.
 */
#include "app/touch_input.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/drag_cycle.h"
#include "app/view_3d_window.h"
#include "app/view_capture.h"
#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"
#include "view/view_camera.h"
#include "view/view_press.h"

TouchState g_touch;
EDITOR_STATE(g_touch)

namespace {

constexpr int kGestureThreshold = 3;

bool anyFingerDown() {
  for (bool down : g_fingerDown)
    if (down) return true;
  return false;
}

// The distance must exceed the threshold: 3 pixels keep waiting, 4 start. With horizontalToo
// false, as for the two-finger zoom, sideways movement is ignored.
bool movedPastThreshold(bool horizontalToo) {
  if (std::abs(g_moveY - g_touchStartY) > kGestureThreshold) return true;
  return horizontalToo && std::abs(g_moveX - g_touchStartX) > kGestureThreshold;
}

void startZoom() {
  // The anchor is where the threshold was passed, not where the finger landed, so the zoom begins
  // at factor 1 without a jump.
  g_anchorX = g_moveX;
  g_anchorY = g_moveY;
  g_touchStartZoom = currentScene ? currentScene->viewScale.x : 1.0f;
  g_touchGesture = TouchGesture::zoom;
}

void startPan() {
  g_touchGesture = TouchGesture::pan;
  resetHoverForPress();
  g_pressX = g_anchorX = g_moveX;
  g_pressY = g_anchorY = g_moveY;
  g_mouseX = g_moveX;
  g_mouseY = g_moveY;
  updateMouseViewPosition();
  g_viewWindow.touchPanStartPosition = screenToViewPlane(g_moveX, g_moveY);
  if (currentScene) g_viewWindow.touchPanStartCentre = currentScene->viewCenter;
  g_viewCaptured = true;
  captureMouseToMainWindow();
  g_touchPan = true;
  g_lastClickX = g_moveX;
  g_lastClickY = g_moveY;
}

void startRotate() {
  g_touchGesture = TouchGesture::rotate;
  resetHoverForPress();
  g_pressX = g_moveX;
  g_pressY = g_moveY;
  startRightViewDrag(g_moveX, g_moveY);
}

void zoomStep() {
  // 100 pixels down give d = 0.2 and zoom times 1.2; 100 pixels up give d = -0.2 and zoom divided
  // by 1.2. Dividing keeps the factor positive however far the finger travels.
  float d = static_cast<float>(g_moveY - g_anchorY) * 0.002f;
  if (!currentScene) return;
  setViewZoom(d > 0 ? g_touchStartZoom * (1 + d) : g_touchStartZoom / (1 - d), *currentScene);
}

// The deciding finger of a gesture not yet started: its first touch remembers where it went down,
// later moves start the gesture past the threshold.
void decideGesture(const Finger& finger, int fingersInFrame) {
  const int id = finger.id;
  if (id == 0) {
    if (finger.state == FingerState::down) g_fingerDown[0] = true;
    return;
  }
  // Finger 2, for example, decides only in a frame of exactly three fingers, so finger 1 cannot
  // start a zoom while a third is present.
  if (fingersInFrame != id + 1 || !fingerToMouse(finger)) return;
  if (!g_fingerDown[id]) {
    if (finger.state != FingerState::down) return;
    g_fingerDown[id] = true;
    // The deciding fingers share one start point; a finger landing later overwrites it.
    g_touchStartX = g_moveX;
    g_touchStartY = g_moveY;
    return;
  }
  if (!movedPastThreshold(id != 1)) return;
  if (id == 1) startZoom();
  if (id == 2) startPan();
  if (id == 3) startRotate();
}

void fingerUp(int id) {
  g_fingerDown[id] = false;
  // While another finger stays down the gesture goes on, even when the steering finger is the one
  // lifted.
  if (anyFingerDown()) return;
  g_touchGesture = TouchGesture::none;
  // The one-finger drag ends through the left release (which only resets flags when nothing ran).
  releaseLeftDrag(pointerNow());
}

}  // namespace

void startMultitouch() {
  int devices = touchDeviceCount();
  if (devices == 0)
    appendDebugLog("no touch device");
  else
    appendDebugLog(String("touch devices: ") + std::to_string(devices).c_str());
}

bool fingerToMouse(const Finger& finger) {
  // Converting NaN or infinity to int is undefined, so such a finger leaves the pointer as it was.
  if (!std::isfinite(finger.x) || !std::isfinite(finger.y)) return false;
  // The 3D view covers the client area and follows its size.
  const int width = view3DWindow->width, height = view3DWindow->height;
  g_moveX = static_cast<int>(finger.x * static_cast<float>(width));
  g_moveY = static_cast<int>(finger.y * static_cast<float>(height));
  return true;
}

void onFingerData(const FingerFrame& frame) {
  const int count = static_cast<int>(frame.fingers.size());
  for (const Finger& finger : frame.fingers) {
    if (finger.id < 0 || finger.id >= static_cast<int>(g_fingerDown.size())) continue;
    if (finger.state == FingerState::up) {
      fingerUp(finger.id);
      continue;
    }
    switch (g_touchGesture) {
      case TouchGesture::zoom:
        if (finger.id == 1 && fingerToMouse(finger)) zoomStep();
        break;
      case TouchGesture::pan:
        if (finger.id == 2) fingerToMouse(finger);
        g_touchPan = true;
        break;
      case TouchGesture::rotate:
        if (finger.id == 3) fingerToMouse(finger);
        break;
      case TouchGesture::none:
        if (finger.state != FingerState::none) decideGesture(finger, count);
        break;
    }
  }
}

void resetTouchState() {
  // The start point needs no reset, as it is read only after a new touch has written it.
  g_fingerDown = {};
  g_touchGesture = TouchGesture::none;
  g_touchStartZoom = 1.0f;
}
