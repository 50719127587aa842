/*
 * Starts, steps and ends the mouse drags that navigate the 3D view. A start function raises a drag
 * flag and stores the mouse anchor or position and the view value it works from; dragView3D then
 * reads the flags on each move and runs one matching step. Pan, zoom and radius steps compute from
 * the values stored at the start, while rotation moves its anchor forward after every step.
 * endViewDrag closes the edit drag and clears several of the flags. The two EditDragState methods
 * that save a preview copy the live control-line plan into its saved fields.
 */
#include "view/edit_drag_state.h"

#include <cmath>
#include <cstdlib>

#include "core/edit_mode.h"
#include "core/editor_state.h"
#include "core/field_by_name.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/paint_tools.h"
#include "nodes/visual_aid.h"
#include "render/renderer.h"
#include "view/handle_grabs.h"
#include "view/hover_state.h"
#include "view/part_vertex_drag.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/tool_seams.h"
#include "view/transform_handles.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

EditDragState editDragState;
EDITOR_STATE(editDragState)
ViewDragState g_viewDrag;
EDITOR_STATE(g_viewDrag)

namespace {

// A 100-pixel drag turns the view by 0.25 radians, about 14 degrees.
constexpr float kRadiansPerPixel = 0.0025f;

void anchorAtMouse() {
  g_anchorX = g_mouseX;
  g_anchorY = g_mouseY;
}

Brush* sceneBrush() {
  return currentScene ? dynamic_cast<Brush*>(currentScene->brush.value.get()) : nullptr;
}

// The modelling bit is tested first, so it wins when paint bits are set too. Null means the mode
// has no radius to drag, or there is no scene brush; callers must check.
FD<float, Single>* toolRadiusField(int mode) {
  if (mode & kModellingModeBit) return typedField<float, Single>(radialTugTool(), "radius");
  if ((mode & kPaintModeBit) || (mode & kBrushFollowModeBit))
    if (Brush* brush = sceneBrush()) return &brush->radius;
  return nullptr;
}

// The rotation of one step: a roll about the line of sight by the turn of the mouse about the
// view's centre, or a turn about the view-plane axis perpendicular to the drag.
Rotation dragStep(int dx, int dy) {
  if (g_ctrlRightDrag) {
    const float cx = float(g_viewWindow.width / 2), cy = float(g_viewWindow.height / 2);
    const Vec2<float> a{float(g_anchorX) - cx, float(g_anchorY) - cy};
    const Vec2<float> b{float(g_moveX) - cx, float(g_moveY) - cy};
    const float angle = a.polarAngle() - b.polarAngle();
    // A polar angle that is not finite counts as no turn. Otherwise a NaN would enter
    // viewOrientation and, through g_pressViewRotation, every later step.
    return {0, 0, 1, std::isfinite(angle) ? angle : 0};
  }
  const Vec2<float> d{float(dx), float(dy)};
  const float theta = d.polarAngle();
  const Vec3<float> axis = Rotation{0, 0, 1, -theta}.rotateVector({0, 1, 0});
  // The angle grows with the straight-line distance: a move of 3 by 4 pixels is 5 pixels, so
  // 0.0125 radians.
  return {axis.x, axis.y, axis.z, kRadiansPerPixel * std::hypot(d.x, d.y)};
}

// Only the first matching mode is served, in the order select, modelling, animation; in other
// modes nothing is placed.
void replaceViewHandles(int mode) {
  if (mode & kSelectObjectModeBit) {
    placeTransformObjHandles();
  } else if (mode & kModellingModeBit) {
    placeTransformCPHandles();
  } else if (mode & kAnimationModeBit) {
    resetAnimLever();
  }
}

}  // namespace

void EditDragState::clearPending() {
  cutInsertTool.clear();
}

void EditDragState::freezePreview() {
  cutInsertTool.savedPending = cutInsertTool.pending;
  cutInsertTool.savedAlternative = cutInsertTool.alternative;
  cutInsertTool.savedStartIndex = cutInsertTool.startIndex;
  cutInsertTool.savedMirrorSide = cutInsertTool.mirrorSide;
  savedLineRow = lineRow;
  savedLineColumn = lineColumn;
  savedInsertSide = insertSide;
  cutInsertTool.mode = 3;
}

// Fills the same saved fields as freezePreview, but from the previewed plan instead of the pending
// one, and leaves the tool's mode alone. The preview flags are dropped last.
void EditDragState::takeNetPreview() {
  cutInsertTool.savedPending = cutInsertTool.previewPlan;
  cutInsertTool.savedAlternative = cutInsertTool.previewSecond;
  cutInsertTool.savedStartIndex = cutInsertTool.startIndex;
  cutInsertTool.savedMirrorSide = cutInsertTool.mirrorSide;
  savedInsertSide = insertSide;
  savedLineRow = lineRow;
  savedLineColumn = lineColumn;
  previewFound = false;
  insertStop = false;
}

void startViewPan() {
  // Must come first: both start positions below are copies of mouseViewPosition.
  updateMouseViewPosition();
  g_pressViewPosition = mouseViewPosition;
  panStartViewPosition = mouseViewPosition;
  if (currentScene) g_pressViewCentre = currentScene->viewCenter;
  editDragActive = true;
  g_middleDrag = true;
  pointUnderMouse = false;
  dragTarget = Ptr<Node>();
  if (g_viewCursor.chosen != kPlainViewCursor) chooseViewCursor(kPlainViewCursor);
}

void startToolRadiusDrag() {
  g_viewCaptured = true;
  g_toolRadiusDrag = true;
  anchorAtMouse();
  const int mode = editModeBits();
  // With no radius field, startToolRadius keeps its earlier value; toolRadiusDrag looks the field
  // up again and then sets nothing.
  if (FD<float, Single>* radius = toolRadiusField(mode)) startToolRadius = radius->value;
  updateMouseViewPosition();
}

void startViewRotateDrag(int x, int y, bool rollAndZoom) {
  g_viewCaptured = true;
  (rollAndZoom ? g_ctrlRightDrag : g_rightDrag) = true;
  g_anchorX = x;
  g_anchorY = y;
  if (currentScene) g_pressViewRotation = currentScene->viewOrientation;
  updateMouseViewPosition();
}

void startAltViewDrag() {
  g_viewCaptured = true;
  g_altDragPending = true;
  anchorAtMouse();
  if (currentScene) g_pressViewRotation = currentScene->viewOrientation;
  updateMouseViewPosition();
}

void rotateViewByDrag(Scene& scene) {
  const int dx = g_moveX - g_anchorX, dy = g_moveY - g_anchorY;
  // Without movement there is no drag direction to derive an axis from.
  if (dx == 0 && dy == 0) return;
  const Rotation turned = g_pressViewRotation * dragStep(dx, dy);
  scene.viewOrientation = turned;
  const int mode = scene.mode.value;
  replaceViewHandles(mode);
  cachedCameraMatrix = worldToViewMatrix(scene);
  // The next step is measured from here, so anchor and start rotation must advance together;
  // moving only one would apply a turn twice or lose it.
  g_anchorX = g_moveX;
  g_anchorY = g_moveY;
  g_pressViewRotation = turned;
  if ((mode & kBackfaceSelectModeBit) && (mode & (kAnimationModeBit | kModellingModeBit))) {
    refreshSelectedVisualAid();
    return;
  }
  if ((mode & kPaintModeBit) && (mode & kBrushFollowModeBit))
    if (Brush* brush = sceneBrush()) brush->showAid();
}

namespace {

// A zero scale reads as 1 because callers divide by the result.
float zoomOf(const Scene& scene) {
  return scene.viewScale.x != 0 ? scene.viewScale.x : 1;
}

// The pointer's move since the press, turned back into the world and divided by the zoom.
Vec3<float> movedSincePress(const Scene& scene) {
  const float zoom = zoomOf(scene);
  const Vec3<float> moved{mouseViewPosition.x - panStartViewPosition.x,
                          mouseViewPosition.y - panStartViewPosition.y,
                          mouseViewPosition.z - panStartViewPosition.z};
  // The inverse rotation brings the view-space move into world axes. At zoom 2, a move of 10
  // shifts the centre by 5, so the scene keeps pace with the pointer.
  const Vec3<float> back = scene.viewOrientation.inverse().rotateVector(moved);
  return {back.x / zoom, back.y / zoom, back.z / zoom};
}

// The view-plane pan of three fingers: the pointer's point on the view plane against the one where
// the pan started, turned back through the view rotation and divided by the zoom, moves the centre
// in x and y; its depth stays.
void touchPanStep(Scene& scene) {
  const Vec3<float> at = screenToViewPlane(g_moveX, g_moveY);
  const Vec3<float>& from = g_viewWindow.touchPanStartPosition;
  const Vec3<float> back = scene.viewOrientation.inverse().rotateVector({at.x - from.x, at.y - from.y, 0});
  const float zoom = zoomOf(scene);
  const Vec3<float>& centre = g_viewWindow.touchPanStartCentre;
  scene.viewCenter = {centre.x + back.x / zoom, centre.y + back.y / zoom, centre.z};
  cachedCameraMatrix = worldToViewMatrix(scene);
}

// The pan of a middle drag (or S, or Ctrl Alt, or a press on nothing), which is the view-centre
// drag: the centre follows the pointer's move since the press in all three directions of the
// world, and the tools' handles with it.
void viewCentreStep(Scene& scene) {
  // movedSincePress reads mouseViewPosition, so it has to be refreshed before the call.
  updateMouseViewPosition();
  const Vec3<float> d = movedSincePress(scene);
  scene.viewCenter = {g_pressViewCentre.x + d.x, g_pressViewCentre.y + d.y, g_pressViewCentre.z + d.z};
  cachedCameraMatrix = worldToViewMatrix(scene);
  replaceViewHandles(scene.mode.value);
}

// An Alt drag chooses once the mouse has left a small box: mainly sideways rolls, else zooms.
void resolveAltDrag(Scene& scene) {
  const int dx = std::abs(g_moveX - g_anchorX), dy = std::abs(g_moveY - g_anchorY);
  // Up to 2 pixels on both axes leaves the choice open. At 3 by 1 the drag becomes a roll; a tie
  // such as 4 by 4 becomes a zoom.
  if (dx <= 2 && dy < 3) return;
  g_altDragPending = false;
  if (dy < dx) {
    g_ctrlRightDrag = true;
  } else {
    g_viewZoomDrag = true;
    g_viewDrag.startViewScale = scene.viewScale.x;
  }
}

}  // namespace

void zoomDrag() {
  Scene* scene = currentScene.get();
  if (!scene) return;
  // A move of 100 pixels down gives c = 0.2 and 1.2 times the start scale; 100 up divides by 1.2.
  // The two are reciprocal, so the scale keeps its sign and returning to the anchor restores it.
  const float c = float(g_moveY - g_anchorY) * 0.002f;
  setViewZoom(c > 0 ? g_viewDrag.startViewScale * (1 + c) : g_viewDrag.startViewScale / (1 - c), *scene);
  refreshSelectedVisualAid();
}

void toolRadiusDrag() {
  Scene* scene = currentScene.get();
  if (!scene) return;
  handleDragMoved = true;
  // Moving up enlarges. From radius 1 at zoom 1, 100 pixels up gives 1.2 and 100 down gives 0.8;
  // 600 down gives |1 - 1.2| = 0.2, so past zero the radius grows again.
  if (FD<float, Single>* radius = toolRadiusField(scene->mode.value))
    radius->set(std::fabs(startToolRadius + float(g_moveY - g_anchorY) * -0.002f / zoomOf(*scene)));
  refreshSelectedVisualAid();
}

void dragView3D() {
  Scene* scene = currentScene.get();
  if (!scene) return;
  // Resolved before the flags are tested, so the move that decides an Alt drag already performs
  // its first roll or zoom step.
  if (g_altDragPending) resolveAltDrag(*scene);
  if (g_rightDrag || g_ctrlRightDrag) return rotateViewByDrag(*scene);
  if (g_viewZoomDrag) return zoomDrag();
  if (g_toolRadiusDrag) return toolRadiusDrag();
  if (g_middleDrag || g_viewDrag.centreDrag) return viewCentreStep(*scene);
  if (g_touchPan) return touchPanStep(*scene);
}

bool navigationDragRunning() {
  return g_middleDrag || g_rightDrag || g_ctrlRightDrag || g_viewZoomDrag || g_toolRadiusDrag ||
         g_altDragPending || g_viewDrag.centreDrag || g_touchPan;
}

// The result is a plain pointer that passes on no ownership.
Node* editDragNode() {
  if (pickedNode) return pickedNode;
  if (dragTarget) return dragTarget.get();
  return g_shownAid;
}

void endViewDrag() {
  // The edit drag's own ending has to run before its flag is cleared, since the flag is what tells
  // that one was active.
  if (editDragActive) endPartVertexDrag();
  editDragActive = false;
  tugRadiusGrabbed = false;
  g_viewZoomDrag = false;
  g_viewDrag.centreDrag = false;
  g_altDragPending = false;
  g_toolRadiusDrag = false;
  if (g_viewCursor.hidden) setViewCursorVisible(true);
}
