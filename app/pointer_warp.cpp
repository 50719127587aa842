#include "app/pointer_warp.h"

#include <cmath>

#include "app/demo.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/viewpoint.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "ui/input_state.h"
#include "view/pointer_state.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

// The inverse of screenToViewPlane (view/view_mapping.cpp) for the view-plane point of the world point.
bool viewPixelOfPoint(const Vec3<float>& world, int& px, int& py) {
  if (!currentScene) return false;
  Vec3<float> q;
  Matrix::transformPoint(q, worldToViewMatrix(*currentScene), world.x, world.y, world.z);
  const bool perspective = perspectiveView != 0;
  if (perspective) {
    const float depth = g_eyeDistance - q.z;
    if (depth <= 0) return false;
    q.x *= g_eyeDistance / depth;
    q.y *= g_eyeDistance / depth;
  }
  const DeviceMatrix& v = g_viewMatrix;
  const float det = v.at(0, 0) * v.at(1, 1) - v.at(1, 0) * v.at(0, 1);
  if (std::fabs(det) < 1e-12f) return false;
  const float bx = q.x - v.at(2, 0), by = q.y - v.at(2, 1);
  const float x = (bx * v.at(1, 1) - by * v.at(1, 0)) / det;
  const float y = (v.at(0, 0) * by - v.at(0, 1) * bx) / det;
  const float p00 = g_projectionMatrix.at(0, 0), p11 = g_projectionMatrix.at(1, 1);
  const float nx = perspective ? x * p00 : x * p00 * 3.0f;
  const float ny = -(perspective ? y * p11 : y * p11 * 3.0f);
  const float width = float(g_viewWindow.width > 0 ? g_viewWindow.width : 1);
  const float height = float(g_viewWindow.height > 0 ? g_viewWindow.height : 1);
  const float fx = (nx + 3.0f) * width / 6.0f, fy = (ny + 3.0f) * height / 6.0f;
  if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
  px = int(std::lround(fx));
  py = int(std::lround(fy));
  return true;
}

void moveCursorToProjectedPoint(const Vec3<float>& world) {
  int px = 0, py = 0;
  if (!viewPixelOfPoint(world, px, py)) return;
  g_mouseX = g_moveX = px;
  g_mouseY = g_moveY = py;
  g_mousePosition = {px, py};
  // A demo takes the pointer where it put it as its own, so the move does not interrupt it.
  if (g_demoRunning) demoMouseAnchor = {px, py};
  if (g_mainWindow) g_mainWindow->moveMouse(px, py);
}
