/*
 * Converts between window pixels and view-space points and tests handles against the mouse.
 * updateMouseViewPosition turns the last pixel into mouseViewPosition at its current depth, and
 * the hit tests compare candidates with that point, so it has to be up to date before a pass. A
 * hit moves the marker and stores the grab offset. Nearest-candidate tests also share
 * g_pickDistance, pointUnderMouse and dragTarget across the calls of one pass.
 */
#include "view/view_mapping.h"

#include <cmath>

#include "core/program_state.h"
#include "core/scene.h"
#include "core/ptr.h"
#include "model/art.h"
#include "nodes/grouping.h"
#include "nodes/node_state.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "view/hover_state.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"

const float pickTolerance = 2.5f * 0.01f;

Transform& handleMarker() {
  // The cast below relies on this slot holding nothing but a Transform.
  Ptr<Node>& marker = g_viewWiring.handleMarker;
  if (!marker) marker = new Transform();
  return static_cast<Transform&>(*marker);
}

Vec3<float> carried(const Matrix& m, const Vec3<float>& p) {
  Vec3<float> out;
  Matrix::transformPoint(out, m, p.x, p.y, p.z);
  return out;
}

// Takes a point already in view space, unlike projectPoint, which applies the camera matrix first.
Vec2<float> pickProjection(const Vec3<float>& p, bool perspective) {
  if (!perspective) return {p.x, p.y};
  const float distance = g_eyeDistance - p.z;
  return {p.x / distance, p.y / distance};
}

// The tolerance applies after the perspective division, so it is measured in projected units. With
// 0.025 in orthographic view, a handle 0.02 away on both axes hits and one 0.03 away on either
// axis misses.
bool isInMouseSquare(const Vec3<float>& p, bool perspective, float tolerance) {
  const Vec2<float> h = pickProjection(p, perspective);
  const Vec2<float> m = pickProjection(mouseViewPosition, perspective);
  return m.x - tolerance < h.x && h.x < m.x + tolerance && m.y - tolerance < h.y && h.y < m.y + tolerance;
}

namespace {

float viewWidth() {
  // A window without width counts as one pixel wide, which keeps the pixel mapping from dividing
  // by zero.
  return float(g_viewWindow.width > 0 ? g_viewWindow.width : 1);
}

float viewHeight() {
  return float(g_viewWindow.height > 0 ? g_viewWindow.height : 1);
}

// How far the device's projection divides a point at view depth z: the distance from the eye in
// perspective view, 1 in orthographic view.
float projectionDepth(float z) {
  return perspectiveView ? g_eyeDistance - z : 1.0f;
}

}  // namespace

Vec3<float> viewPointUnderPixel(int px, int py, float depth) {
  const float ndcX = 2.0f * float(px) / viewWidth() - 1.0f;
  // Pixel rows run downwards and view y upwards, hence the flipped sign. In an 800 pixel wide
  // view, column 600 gives ndcX 0.5, and viewPointPixel turns 0.5 back into 600.
  const float ndcY = 1.0f - 2.0f * float(py) / viewHeight();
  const float d = projectionDepth(depth);
  return {ndcX * d / g_projectionMatrix.at(0, 0), ndcY * d / g_projectionMatrix.at(1, 1), depth};
}

Vec3<float> screenToViewPlane(int px, int py) {
  return viewPointUnderPixel(px, py, 0);
}

bool viewPointPixel(const Vec3<float>& view, float& px, float& py) {
  const float d = projectionDepth(view.z);
  // Written as a negation so that a NaN depth is refused too.
  if (!(d > 0)) return false;  // at or behind the eye
  const float ndcX = g_projectionMatrix.at(0, 0) * view.x / d;
  const float ndcY = g_projectionMatrix.at(1, 1) * view.y / d;
  px = (ndcX + 1.0f) * viewWidth() / 2.0f;
  py = (1.0f - ndcY) * viewHeight() / 2.0f;
  return std::isfinite(px) && std::isfinite(py);
}

Vec3<float> updateMouseViewPosition() {
  const Vec3<float> p = viewPointUnderPixel(g_mouseX, g_mouseY, mouseViewPosition.z);
  // A depth at the eye keeps the last position, and no NaN enters the pick state.
  if (projectionDepth(p.z) > 0 && std::isfinite(p.x) && std::isfinite(p.y)) {
    mouseViewPosition.x = p.x;
    mouseViewPosition.y = p.y;
  }
  return mouseViewPosition;
}

void placeDragPoint(const Vec3<float>& viewPoint) {
  mouseViewPosition = viewPoint;
}

void centreDragPoint() {
  mouseViewPosition.x = 0;
  mouseViewPosition.y = 0;
}

void moveMouseToDepth(float z) {
  // Along the pointer's line of sight: in perspective view x and y scale with the distance from
  // the eye, in orthographic view they stay.
  const float from = projectionDepth(mouseViewPosition.z), to = projectionDepth(z);
  // Both depths must be in front of the eye, or the ratio would be infinite or flip the point's
  // sides. Going from distance 10 to 5 halves x and y, so the projected place stays the same.
  if (!(from > 0) || !(to > 0)) return;
  mouseViewPosition = {mouseViewPosition.x * to / from, mouseViewPosition.y * to / from, z};
}

namespace {

void markHandle(float x, float y, float z) {
  handleMarker().translation.value = {x, y, z};
  // Handle minus mouse: adding this offset to the mouse position gives the handle's place again.
  transformCPGrabOffset = {x - mouseViewPosition.x, y - mouseViewPosition.y, z - mouseViewPosition.z};
}

template <class Candidate>
bool isNearestSoFar(float x, float y, float z) {
  const Vec3<float>& m = mouseViewPosition;
  const float d = std::sqrt((x - m.x) * (x - m.x) + (y - m.y) * (y - m.y) + (z - g_eyeDistance) * (z - g_eyeDistance));
  // A candidate is accepted at any distance until the caller has set both pointUnderMouse and a
  // dragTarget of this class; after that an equal distance loses. With the eye at 10 and the
  // handles straight ahead, one at z 4 (distance 6) replaces one at z 2 (distance 8).
  if (pointUnderMouse && dynamic_cast<Candidate*>(dragTarget.get()) && !(g_pickDistance > d)) return false;
  g_pickDistance = d;
  return true;
}

}  // namespace

// Distances are not compared, so when several handles overlap the last one tested keeps the marker
// and offset.
bool hitTestHandle(bool perspective, float x, float y, float z) {
  if (!isInMouseSquare({x, y, z}, perspective, pickTolerance)) return false;
  markHandle(x, y, z);
  pickedNode = shownAid;
  return true;
}

bool hitTestNearestArtHandle(bool perspective, float x, float y, float z) {
  // The square test must come first, because the nearest test stores g_pickDistance when it
  // accepts, and a handle away from the mouse would then shut out later ones.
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
