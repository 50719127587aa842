#include "view/view_mapping.h"

#include <cmath>

#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/ptr.h"
#include "model/art.h"
#include "nodes/grouping.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "view/hover_state.h"
#include "view/pointer_state.h"
#include "view/view_camera.h"

const float pickTolerance = 2.5f * 0.01f;

Transform& handleMarker() {
  static Ptr<Transform> marker = new Transform();
  return *marker;
}

Vec3<float> carried(const Matrix& m, const Vec3<float>& p) {
  Vec3<float> out;
  Matrix::transformPoint(out, m, p.x, p.y, p.z);
  return out;
}

Vec2<float> pickProjection(const Vec3<float>& p, bool perspective) {
  if (!perspective) return {p.x, p.y};
  const float distance = g_eyeDistance - p.z;
  return {p.x / distance, p.y / distance};
}

bool isInMouseSquare(const Vec3<float>& p, bool perspective, float tolerance) {
  const Vec2<float> h = pickProjection(p, perspective);
  const Vec2<float> m = pickProjection(mouseViewPosition, perspective);
  return m.x - tolerance < h.x && h.x < m.x + tolerance && m.y - tolerance < h.y && h.y < m.y + tolerance;
}

Vec3<float> screenToViewPlane(int px, int py) {
  const float width = float(g_viewWindow.width > 0 ? g_viewWindow.width : 1);
  const float height = float(g_viewWindow.height > 0 ? g_viewWindow.height : 1);
  const float nx = float(px) * 6.0f / width - 3.0f;
  const float ny = float(py) * 6.0f / height - 3.0f;
  const float p00 = g_projectionMatrix.at(0, 0), p11 = g_projectionMatrix.at(1, 1);
  const bool perspective = perspectiveView != 0;
  const float x = perspective ? nx / p00 : nx / (p00 * 3.0f);
  const float y = -(perspective ? ny / p11 : ny / (p11 * 3.0f));
  const DeviceMatrix& v = g_viewMatrix;
  return {x * v.at(0, 0) + y * v.at(1, 0) + v.at(2, 0), x * v.at(0, 1) + y * v.at(1, 1) + v.at(2, 1), 0};
}

void updateMouseViewPosition() {
  const Vec3<float> p = screenToViewPlane(g_mouseX, g_mouseY);
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;  // no NaN enters the pick state
  mouseViewPosition.x = p.x;
  mouseViewPosition.y = p.y;
}

namespace {

void markHandle(float x, float y, float z) {
  handleMarker().translation.value = {x, y, z};
  transformCPGrabOffset = {x - mouseViewPosition.x, y - mouseViewPosition.y, z - mouseViewPosition.z};
}

template <class Candidate>
bool isNearestSoFar(float x, float y, float z) {
  const Vec3<float>& m = mouseViewPosition;
  const float d = std::sqrt((x - m.x) * (x - m.x) + (y - m.y) * (y - m.y) + (z - g_eyeDistance) * (z - g_eyeDistance));
  if (pointUnderMouse && dynamic_cast<Candidate*>(dragTarget.get()) && !(g_pickDistance > d)) return false;
  g_pickDistance = d;
  return true;
}

}  // namespace

bool hitTestHandle(bool perspective, float x, float y, float z) {
  if (!isInMouseSquare({x, y, z}, perspective, pickTolerance)) return false;
  markHandle(x, y, z);
  pickedNode = shownAid;
  return true;
}

bool hitTestNearestArtHandle(bool perspective, float x, float y, float z) {
  if (!isInMouseSquare({x, y, z}, perspective, pickTolerance) || !isNearestArtPickSoFar(x, y, z)) return false;
  markHandle(x, y, z);
  pointUnderMouse = true;
  return true;
}

bool isNearestArtPickSoFar(float x, float y, float z) {
  return isNearestSoFar<Art>(x, y, z);
}

bool isNearestPatchPickSoFar(float x, float y, float z) {
  return isNearestSoFar<NurbsPatch>(x, y, z);
}
