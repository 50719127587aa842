#include "app/pointer_warp.h"

#include <cmath>

#include "app/demo.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "view/pointer_state.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

// The pixel where the world point shows, through the view's own mapping (view/view_mapping.h).
bool viewPixelOfPoint(const Vec3<float>& world, int& px, int& py) {
  if (!currentScene) return false;
  Vec3<float> q;
  Matrix::transformPoint(q, worldToViewMatrix(*currentScene), world.x, world.y, world.z);
  float fx = 0, fy = 0;
  if (!viewPointPixel(q, fx, fy)) return false;
  px = int(std::lround(fx));
  py = int(std::lround(fy));
  return true;
}

void moveCursorToProjectedPoint(const Vec3<float>& world) {
  int px = 0, py = 0;
  if (!viewPixelOfPoint(world, px, py)) return;
  g_mouseX = g_moveX = px;
  g_mouseY = g_moveY = py;
  // A demo takes the pointer where it put it as its own, so the move does not interrupt it.
  if (g_demoRunning) demoMouseAnchor = {px, py};
  if (g_mainWindow) g_mainWindow->moveMouse(px, py);
}
