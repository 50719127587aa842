/*
 * Turns, snaps, pans and zooms the view by editing the current scene's view scale, orientation and
 * centre, from which worldToViewMatrix builds the camera matrix. The named views, turns and snaps
 * write the orientation and then call refreshViewDependentAids, which caches the matrix before it
 * rebuilds handles. Zooming caches it through setViewZoom and then refreshes the selected aid.
 * Snapping picks a facing and then a quarter turn from one table, kFacingRows. The per-axis
 * commands only pass a unit axis to a shared function.
 */
#include "view/view_camera.h"

#include <algorithm>
#include <cmath>

#include "core/edit_mode.h"
#include "core/held_keys.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/grid.h"
#include "nodes/viewpoint.h"
#include "nodes/viewpoint_view.h"
#include "nodes/visual_aid.h"
#include "platform/keys.h"
#include "render/renderer.h"
#include "ui/tool_bar.h"
#include "view/transform_handles.h"


namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kRotateViewStep = 0.0314159f;
constexpr float kPanStep = 0.01f;
// One step is one percent; zoomOut divides by it, so a step in and a step out cancel up to
// rounding.
constexpr float kZoomStep = 1.01f;
// The edit-mode bits whose handles depend on the view.

void setViewOrientation(const Rotation& orientation) {
  if (!currentScene) return;
  currentScene->viewOrientation = orientation;
  refreshViewDependentAids();
}

// The four results of a row of the axis-snap table: B, then B followed by a turn of pi, pi/2 and
// -pi/2 about the view's z axis.
Rotation withViewTurn(const Rotation& base, int choice) {
  // Indexed by the position found in FacingRow::order, so both lists must keep the same sequence
  // and choice must be 0 to 3.
  static const float turns[4] = {0, kPi, kHalfPi, -kHalfPi};
  if (choice == 0) return base;
  return base * Rotation{0, 0, 1, turns[choice]};
}

enum ViewAxis { plusX, minusX, plusY, minusY };

// Runs from 0 when the image lies on the axis to 2 when it points the opposite way; smaller is
// nearer.
float axisMeasure(ViewAxis axis, const Vec3<float>& image) {
  switch (axis) {
    case plusX:
      return 1 - image.x;
    case minusX:
      return 1 + image.x;
    case plusY:
      return 1 - image.y;
    case minusY:
      return 1 + image.y;
  }
  return 10;
}

// One way of facing the viewer: base turns the world direction onto the view's +z axis.
struct FacingRow {
  Vec3<float> direction;
  Rotation base;
  Vec3<float> testAxis;
  // Where testAxis lands after base and each turn of withViewTurn. In the second row a half turn
  // about y sends x to -x, so minusX comes first (no turn) and plusX second (turn of pi).
  ViewAxis order[4];
};

const FacingRow kFacingRows[6] = {
    {{0, 0, 1}, {0, 0, 1, 0}, {1, 0, 0}, {plusX, minusX, plusY, minusY}},
    {{0, 0, -1}, {0, 1, 0, kPi}, {1, 0, 0}, {minusX, plusX, minusY, plusY}},
    {{1, 0, 0}, {0, 1, 0, -kHalfPi}, {0, 0, 1}, {minusX, plusX, minusY, plusY}},
    {{-1, 0, 0}, {0, 1, 0, kHalfPi}, {0, 0, 1}, {plusX, minusX, plusY, minusY}},
    {{0, 1, 0}, {1, 0, 0, kHalfPi}, {1, 0, 0}, {plusX, minusX, plusY, minusY}},
    {{0, -1, 0}, {1, 0, 0, -kHalfPi}, {1, 0, 0}, {plusX, minusX, plusY, minusY}},
};

// Picks the row whose direction the orientation brings closest to view +z. The measure is at most
// about 2, so the start value 10 loses to the first row; on a tie the earlier row stays.
int facingRowOf(const Rotation& orientation) {
  int chosen = 0;
  float best = 10;
  for (int row = 0; row < 6; ++row) {
    const float measure = 1 - orientation.rotateVector(kFacingRows[row].direction).z;
    if (measure < best) {
      best = measure;
      chosen = row;
    }
  }
  return chosen;
}

// With the facing settled, only the roll about view z is open, and one axis across the line of
// sight decides it. A 60 degree roll from the front takes x to (0.5, 0.87): the measures are 0.5,
// 1.5, 0.13 and 1.87, so index 2, a quarter turn, wins.
int quarterTurnOf(const FacingRow& row, const Rotation& orientation) {
  const Vec3<float> image = orientation.rotateVector(row.testAxis);
  int chosen = 0;
  float best = 10;
  for (int i = 0; i < 4; ++i) {
    const float measure = axisMeasure(row.order[i], image);
    if (measure < best) {
      best = measure;
      chosen = i;
    }
  }
  return chosen;
}

bool keyHeld(int key) {
  return heldKeys().isDown(key);
}

}  // namespace

// Without a scene p is taken as a view-space point already. In perspective the point must lie in
// front of the eye, as the depth is not checked before the division.
Vec2<float> projectPoint(const Vec3<float>& p, bool perspective) {
  Vec3<float> q = p;
  if (currentScene) Matrix::transformPoint(q, worldToViewMatrix(*currentScene), p.x, p.y, p.z);
  if (!perspective) return {q.x, q.y};
  const float depth = g_eyeDistance - q.z;
  return {q.x / depth, q.y / depth};
}

void refreshViewDependentAids() {
  if (!currentScene) return;
  Scene& scene = *currentScene;
  cachedCameraMatrix = worldToViewMatrix(scene);
  Node* selected = selectedNodeIfAny();
  // A selected RingBuild ends the refresh here, whatever the edit mode is.
  if (selected && selected->typeId() == int(NodeTypeId::RingBuild)) {
    if (auto* aid = dynamic_cast<VisualAid*>(selected)) aid->showAid();
    return;
  }
  const int mode = scene.mode.value;
  // Animation and modelling come before select-object mode, so with several bits set only the
  // first matching branch runs.
  if (mode & (kAnimationModeBit | kModellingModeBit)) {
    placeTransformCPHandles();
    resetAnimLever();
    refreshSelectedVisualAid();
    return;
  }
  if (mode & kSelectObjectModeBit) return placeTransformObjHandles();
  if ((mode & kPaintModeBit) && (mode & kBrushFollowModeBit))
    if (auto* brush = dynamic_cast<VisualAid*>(scene.brush.value.get())) brush->showAid();
}

// Handles are left to the caller. The cached matrix follows currentScene, even if another scene is
// passed.
void setViewZoom(float zoom, Scene& scene) {
  scene.viewScale = {zoom, zoom, zoom};
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
}

void zoomIn() {
  if (!currentScene) return;
  setViewZoom(currentScene->viewScale.x * kZoomStep, *currentScene);
  refreshSelectedVisualAid();
}

void zoomOut() {
  if (!currentScene) return;
  setViewZoom(currentScene->viewScale.x / kZoomStep, *currentScene);
  refreshSelectedVisualAid();
}

// The six named views equal the base rotations of kFacingRows, so snapping from one of them gives
// the same view back.
void setFrontViewOrientation() {
  setViewOrientation({0, 0, 1, 0});
}
void setBackViewOrientation() {
  setViewOrientation({0, 1, 0, kPi});
}
void setLeftViewOrientation() {
  setViewOrientation({0, 1, 0, -kHalfPi});
}
void setRightViewOrientation() {
  setViewOrientation({0, 1, 0, kHalfPi});
}
void setBirdsEyeViewOrientation() {
  setViewOrientation({1, 0, 0, kHalfPi});
}
void setWormsEyeViewOrientation() {
  setViewOrientation({1, 0, 0, -kHalfPi});
}

void offsetViewOrientation(const Vec3<float>& axis) {
  if (!currentScene) return;
  // A reference into the scene: the turn and the snap below both change the stored orientation,
  // and must be done before the handles are rebuilt from it.
  Rotation& view = currentScene->viewOrientation;
  const bool alt = keyHeld(vkAlt);
  // Alt wins when both keys are held, so at most one of the two snaps runs.
  const bool ctrl = !alt && keyHeld(vkControl);
  const float angle = alt ? gridAngleStep() : ctrl ? kHalfPi : kPi / 4;
  Rotation::combineInto(Rotation{axis.x, axis.y, axis.z, angle}, view, view);
  if (alt) snapOrientationToGridStep(view);
  if (ctrl) snapOrientationToRightAngles(view);
  refreshViewDependentAids();
}

void offsetViewAboutNegativeX() {
  offsetViewOrientation({-1, 0, 0});
}
void offsetViewAboutPositiveX() {
  offsetViewOrientation({1, 0, 0});
}
void offsetViewAboutNegativeY() {
  offsetViewOrientation({0, -1, 0});
}
void offsetViewAboutPositiveY() {
  offsetViewOrientation({0, 1, 0});
}
void offsetViewAboutNegativeZ() {
  offsetViewOrientation({0, 0, -1});
}
void offsetViewAboutPositiveZ() {
  offsetViewOrientation({0, 0, 1});
}

void rotateView(const Vec3<float>& axis) {
  if (!currentScene) return;
  // Ctrl turns the small step into a large one; if Alt is held too, offsetViewOrientation uses the
  // grid step.
  if (keyHeld(vkControl)) return offsetViewOrientation(axis);
  Rotation& view = currentScene->viewOrientation;
  view = view * Rotation{axis.x, axis.y, axis.z, kRotateViewStep};
  refreshViewDependentAids();
}

void rotateViewAboutNegativeX() {
  rotateView({-1, 0, 0});
}
void rotateViewAboutPositiveX() {
  rotateView({1, 0, 0});
}
void rotateViewAboutNegativeY() {
  rotateView({0, -1, 0});
}
void rotateViewAboutPositiveY() {
  rotateView({0, 1, 0});
}
void rotateViewAboutNegativeZ() {
  rotateView({0, 0, -1});
}
void rotateViewAboutPositiveZ() {
  rotateView({0, 0, 1});
}

void panView(const Vec3<float>& axis) {
  if (!currentScene) return;
  const float sx = currentScene->viewScale.x;
  // A zero scale would make the step infinite.
  if (sx == 0) return;
  // At zoom 2 the centre moves 0.005, which the scale shows as 0.01 again.
  const float step = kPanStep / sx;
  // The step is given along the view's axes, but the centre is kept in scene axes, so the inverse
  // orientation carries it back.
  const Vec3<float> move =
      currentScene->viewOrientation.inverse().rotateVector({axis.x * step, axis.y * step, axis.z * step});
  Vec3<float>& centre = currentScene->viewCenter;
  centre = {centre.x + move.x, centre.y + move.y, centre.z + move.z};
}

void panViewNegativeX() {
  panView({-1, 0, 0});
}
void panViewPositiveX() {
  panView({1, 0, 0});
}
void panViewNegativeY() {
  panView({0, -1, 0});
}
void panViewPositiveY() {
  panView({0, 1, 0});
}
void panViewNegativeZ() {
  panView({0, 0, -1});
}
void panViewPositiveZ() {
  panView({0, 0, 1});
}

void resetViewCentre() {
  if (currentScene) currentScene->viewCenter = {0, 0, 0};
}

void resetViewRotation() {
  if (currentScene) currentScene->viewOrientation = Rotation{0, 0, 1, 0};
}

void togglePerspective() {
  perspectiveView = !perspectiveView;
  updateToolBarToggleIcons();
}

// Six facings times four quarter turns give the 24 results.
Rotation nearestAxisAlignedOrientation(const Rotation& orientation) {
  const FacingRow& row = kFacingRows[facingRowOf(orientation)];
  const int choice = quarterTurnOf(row, orientation);
  // Only the front row has a zero base angle; its result is a plain turn about z, written directly
  // instead of as a product.
  if (row.base.angle == 0) {
    static const float angles[4] = {0, kPi, kHalfPi, -kHalfPi};
    return Rotation{0, 0, 1, angles[choice]};
  }
  return withViewTurn(row.base, choice);
}

void snapViewOrientation() {
  if (!currentScene) return;
  setViewOrientation(nearestAxisAlignedOrientation(currentScene->viewOrientation));
}

void centreViewOnPart(Art& part) {
  // worldCentre is read below, so the matrices have to be current first.
  if (part.model) part.model->recomputeWorldMatrices();
  if (currentScene)
    currentScene->viewCenter = {-part.worldCentre.x, -part.worldCentre.y, -part.worldCentre.z};
  // This also drops the depth of the last grab, so the next updateMouseViewPosition maps the
  // pointer onto the plane z = 0. It happens even without a scene.
  mouseViewPosition = {0, 0, 0};
}
