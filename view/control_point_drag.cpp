/*
 * Turns each mouse step of a control point drag into new values of the shared transform tool: its
 * translation, rotation, scale, pivot or lever angle. A press on a lever must go through
 * grabTransformCPLever first, because later steps measure from the lever point, translation and
 * grab point stored there. dragSelectedControlPoints then picks one gesture a step, from what is
 * grabbed and which modifier keys are down. Most gestures write the tool's values and call its
 * update; single-active mode writes the one point into its patch directly. View positions are
 * carried into model space before they meet the pivot or the points' starts.
 */
#include "view/control_point_drag.h"

#include <cmath>

#include "core/control_point.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "view/hover_state.h"
#include "view/patch_point_mirror.h"
#include "view/radial_tug.h"
#include "view/tool_seams.h"
#include "view/transform_handles.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"

namespace {

// Whether the drag under way has logged a stale step (one line a drag).
struct StaleDragLog {
  // Set by the first stale step and cleared by resetStaleDragLog, which a lever or pivot grab
  // calls.
  bool logged = false;
};
StaleDragLog g_staleDragLog;
EDITOR_STATE(g_staleDragLog)

bool held(int key) {
  return heldKeys().isDown(key);
}

float length(const Vec3<float>& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Adds the gap between mouse and lever tip measured at the press, so the tip does not jump to the
// mouse on the first step.
Vec3<float> grabbedMouse(const Vec3<float>& mouse) {
  return mouse + transformCPGrabOffset;
}

// A self-mirrored patch keeps the point of its centre column on the mirror plane.
bool onMirrorCentre(const ControlPoint& entry) {
  auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
  if (!patch || !patch->mirror.value || patch->mirrorPartner) return false;
  const int columns = int(patch->dim.value.x);
  // Points are numbered row by row, so the remainder is the column: with 5 columns, index 12 gives
  // 12 % 5 = 2 = 5 / 2, the centre. An even count has no centre column, and testing oddness first
  // also keeps a count of 0 away from the modulo.
  return columns % 2 == 1 && entry.index % columns == columns / 2;
}

// True means the step must be dropped because the active index is stale, not that the point was
// pinned. Pinning shows only in target, whose x is set to 0, the mirror plane.
bool centreColumnPinned(const TransformCP& tool, Vec3<float>& target) {
  if (!(editModeBits() & kModellingModeBit) || tool.leverMode == int(LeverMode::translate) ||
      tool.multiPointHovered)
    return false;
  if (activeSelectionIndex < 0 || activeSelectionIndex >= selectedControlPoints.count) {
    logStaleDragStep("the active control point is no longer selected");
    return true;
  }
  if (onMirrorCentre(selectedControlPoints.data[activeSelectionIndex])) target.x = 0;
  return false;
}

// Lever mode 7: the move projected onto the grabbed lever's direction in the lever's frame.
Vec3<float> translationAlongLever(const TransformCP& tool, const Vec3<float>& target) {
  // Where the pivot stood when the lever was grabbed; the move is projected onto the lever line
  // through this point.
  const Vec3<float> base = tool.pivotPoint.value + tool.startTranslation;
  const Rotation view = currentScene ? currentScene->viewOrientation : Rotation{};
  const Rotation toLever = view * Rotation{0, 0, 1, -tool.leverAngle.value};
  const Rotation back = Rotation{0, 0, 1, tool.leverAngle.value} * view.inverse();
  Vec3<float> d = toLever.rotateVector(target - base);
  const int lever = tool.leverIdx.value;
  const Vec3<float> dir = lever >= 0 && lever < tool.leverDirections.count ? tool.leverDirections.data[lever]
                                                                           : Vec3<float>{0, 0, 0};
  // The product by component keeps the lever's own axis: with direction {0, 1, 0} an offset {3, 4,
  // 5} becomes {0, 4, 0}. An index outside the list gives a zero direction, so nothing of the
  // mouse's offset is left.
  d = back.rotateVector({d.x * dir.x, d.y * dir.y, d.z * dir.z});
  return base + d - tool.grabPoint + tool.startTranslation;
}

// Measures from the press, not from the last step, so errors do not add up: start 2, grab point 10
// and target 13 give 2 + 3 = 5. An axis whose switch is off keeps its present translation.
Vec3<float> translationByAxes(const TransformCP& tool, const Vec3<float>& target) {
  Vec3<float> t = tool.translation.value;
  if (tool.xTug.value) t.x = tool.startTranslation.x + (target.x - tool.grabPoint.x);
  if (tool.yTug.value) t.y = tool.startTranslation.y + (target.y - tool.grabPoint.y);
  if (tool.zTug.value) t.z = tool.startTranslation.z + (target.z - tool.grabPoint.z);
  return t;
}

// Single-active mode: only the active point follows, written through the tool's axis switches.
void moveActivePoint(TransformCP& tool, Quiltex& model) {
  const ControlPoint& entry = selectedControlPoints.data[activeSelectionIndex];
  auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
  if (!patch || activeSelectionIndex >= selectedControlPointStarts.count)
    return logStaleDragStep("the active control point is no longer in its patch");
  const Vec3<float> q = tool.translation.value + selectedControlPointStarts.data[activeSelectionIndex];
  const float w = patch->weight.value[unsigned(entry.index)];
  // Points are stored multiplied by their weight: position {1, 2, 3} with weight 2 is written as
  // {2, 4, 6}.
  TransformCP::applyTugAxes(tool, patch->point.value, entry.index, model.cp.value,
                            {q.x * w, q.y * w, q.z * w}, patch->cpIndex.value);
  // The design point holds the position without its weight. It is read back from the stored point,
  // not taken from q, so it agrees with what the axis switches let through. A weight of 0 cannot
  // be divided out, so the design point then stays as it was.
  if (w != 0) {
    const Vec3<float>& weighted = patch->point.value.data[entry.index];
    patch->designPoint.value[unsigned(entry.index)] = {weighted.x / w, weighted.y / w, weighted.z / w};
  }
  mirrorPatchPoint(entry.index, *patch);
  markPatchMoved(*patch);
  if (!(editModeBits() & kKnotCageViewModeBit)) markPatchesRederived(model);
  if (currentScene) currentScene->rebuildModels();
  markModified();
  model.refreshSelectedPartAid();
  patch->showAid();
}

// The scale gesture (Shift, Ctrl and Alt): the hovered point's start against the mouse, per axis.
void scaleByGesture(TransformCP& tool, Quiltex& model, const Vec3<float>& mouse) {
  if (hoveredSelectionIndex < 0 || hoveredSelectionIndex >= selectedControlPointStarts.count)
    return logStaleDragStep("the grabbed control point is no longer selected");
  tool.scaleOrientation.value = Rotation{};
  const int lever = tool.leverIdx.value;
  if (lever >= 0 && lever < tool.leverTips.count) tool.committedLeverPoint = tool.leverTips.data[lever];
  const Vec3<float> m = carried(model.viewToModelMatrix(), mouse);
  // s is the point's offset from the pivot at the start, q the mouse's offset with the tool's
  // translation and rotation undone. Their ratio is the scale: 2 at the start and 3 now give 1.5.
  Vec3<float> s = selectedControlPointStarts.data[hoveredSelectionIndex] - tool.pivotPoint.value;
  Vec3<float> q =
      tool.rotation.value.inverse().rotateVector(m - tool.pivotPoint.value - tool.translation.value);
  // A point level with the pivot on an axis has no length there to scale. Setting both values to 1
  // gives a factor of 1 and avoids a division by almost zero.
  auto keepUnit = [](float& start, float& now) {
    if (std::fabs(start) < 0.00001f) start = now = 1;
  };
  keepUnit(s.x, q.x);
  keepUnit(s.y, q.y);
  keepUnit(s.z, q.z);
  tool.scale.set({q.x / s.x, q.y / s.y, q.z / s.z});
  tool.update();
}

// The grabbed pivot follows the mouse; the levers and the points follow the pivot.
void movePivot(TransformCP& tool, Quiltex& model, const Vec3<float>& mouse) {
  // The pivot is shown at pivotPoint plus translation, so the translation is taken off before
  // storing.
  tool.pivotPoint.value = carried(model.viewToModelMatrix(), grabbedMouse(mouse)) - tool.translation.value;
  placeTransformCPLevers(tool);
  tool.update();
}

void dragGrabbedLever(TransformCP& tool, Quiltex& model, const Vec3<float>& mouse) {
  // The mode is worked out afresh on each step, so pressing or releasing a modifier in mid-drag
  // changes the gesture.
  tool.leverMode = 0;
  tool.setLeverMode(leverModeForModifiers(tool));
  const int lever = tool.leverIdx.value;
  switch (LeverMode(tool.leverMode)) {
    case LeverMode::neutral:
      mouseViewPosition = mouse;
      // The tip must be written first: setLeverAngleFromHandle reads it to find the new angle.
      if (lever >= 0 && lever < tool.leverTips.count) tool.leverTips.data[lever] = grabbedMouse(mouse);
      tool.committedLeverPoint = grabbedMouse(mouse);
      setLeverAngleFromHandle(tool);
      stretchTransformCPLever(tool);
      tool.update();
      tool.showAid();
      return;
    case LeverMode::rotate:
      return rotateLever(tool, model, grabbedMouse(mouse));
    case LeverMode::stretch:
      // The three flags are keepDirection, scaleX and scaleZ. Y is scaled in each of these modes,
      // so this one stretches along y alone.
      return stretchLever(tool, model, true, false, false);
    case LeverMode::stretchTwoAxes:
      return stretchLever(tool, model, true, false, true);
    case LeverMode::scale:
      return stretchLever(tool, model, true, true, true);
    case LeverMode::rotateAndStretch:
      tool.stretchDragging = true;
      return stretchLever(tool, model, false, false, false);
    case LeverMode::translate:
      return translateSelectedPoints(model, mouse);
    case LeverMode::none:
      return;
  }
}

}  // namespace

void logStaleDragStep(const char* what) {
  if (g_staleDragLog.logged) return;
  g_staleDragLog.logged = true;
  appendDebugLog(String("3D view drag: ") + what);
}

void resetStaleDragLog() {
  g_staleDragLog.logged = false;
}

// For handle kind 2 the modifiers win over the tool's switches: Alt alone stretches, Ctrl with Alt
// scales, and Shift translates unless Ctrl and Alt are both down too. The switches are then tried
// in order and the first one set decides. For another kind the kind itself serves as the mode,
// unless Ctrl makes it neutral.
int leverModeForModifiers(const TransformCP& tool) {
  const bool shift = held(vkShift), ctrl = held(vkControl), alt = held(vkAlt);
  if (tool.handleKind != 2) return ctrl ? int(LeverMode::neutral) : tool.handleKind;
  if (shift) return ctrl && alt ? int(LeverMode::stretchTwoAxes) : int(LeverMode::translate);
  if (alt) return ctrl ? int(LeverMode::scale) : int(LeverMode::stretch);
  if (ctrl || tool.leverNeutral.value) return int(LeverMode::neutral);
  if (tool.leverRotate.value) return int(LeverMode::rotate);
  if (tool.leverStretch.value) return int(LeverMode::stretch);
  if (tool.leverRotateAndStretch.value) return int(LeverMode::rotateAndStretch);
  if (tool.leverScale.value) return int(LeverMode::scale);
  if (tool.leverTranslate.value) return int(LeverMode::translate);
  return int(LeverMode::none);
}

// The patches whose points a drag step moved: those of the selected points. A tug also moves the
// points round the grabbed one, and a step that moved no selected point marks the whole model.
void markDraggedPatches(Quiltex& model, bool tugged) {
  if (tugged || selectedControlPoints.count == 0) return markModelChanged(model);
  markSelectedPointsMoved();
}

void dragSelectedControlPoints(Quiltex& model, const Vec3<float>& mouse) {
  TransformCP* tool = g_transformCP.get();
  if (!tool) return;
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  bool tugged = false;
  // A grabbed lever comes first, so all three modifiers on a lever mean a stretch on two axes, not
  // the scale gesture below.
  if (tool->leverGrabbed) {
    dragGrabbedLever(*tool, model, mouse);
  } else if (held(vkShift) && held(vkControl) && held(vkAlt)) {
    scaleByGesture(*tool, model, mouse);
  } else if (!held(vkShift) && !held(vkControl) && tool->pivotGrabbed) {
    movePivot(*tool, model, mouse);
  } else if (auto* patch = dynamic_cast<NurbsPatch*>(dragTarget.get())) {
    // Kept for markDraggedPatches, since a tug reaches points outside the selection.
    tugged = radialTugActive();
    if (tugged)
      tugPatchFromPress(model, *patch, carried(model.viewToModelMatrix(), grabbedMouse(mouse)), mouse);
    else
      translateSelectedPoints(model, mouse);
  }
  // The update step before the next frame rebuilds what the moved points feed.
  markDraggedPatches(model, tugged);
  handleMarker().translation.value = mouseViewPosition;
  aidDragged = true;
}

void translateSelectedPoints(Quiltex& model, const Vec3<float>& mouse) {
  TransformCP* tool = g_transformCP.get();
  if (!tool || selectedControlPoints.count == 0) return;
  Vec3<float> target = carried(model.viewToModelMatrix(), grabbedMouse(mouse));
  if (centreColumnPinned(*tool, target)) return;
  const bool singleActive = editModeBits() & kSingleActiveModeBit;
  if (!singleActive) {
    // The levers are placed from the new translation, so it has to be set before
    // placeTransformCPLevers runs.
    tool->translation.value = tool->leverMode == int(LeverMode::translate)
                                  ? translationAlongLever(*tool, target)
                                  : translationByAxes(*tool, target);
    placeTransformCPLevers(*tool);
    tool->update();
  } else if (activeSelectionIndex >= 0) {
    // Single-active mode goes by the axis switches even when the lever mode is translate.
    tool->translation.value = translationByAxes(*tool, target);
    moveActivePoint(*tool, model);
  }
  tool->showAid();
}

void stretchLever(TransformCP& tool, Quiltex& model, bool keepDirection, bool scaleX, bool scaleZ) {
  const Matrix toView = model.modelToViewMatrix();
  const Matrix fromView = model.viewToModelMatrix();
  Vec3<float> pivotInView = carried(toView, tool.pivotPoint.value);
  // Gives the pivot the depth of the grabbed lever point, so both lengths below are measured in
  // one plane facing the viewer.
  pivotInView.z = tool.committedLeverPoint.z;
  const Vec3<float> c = carried(fromView, pivotInView);
  const Vec3<float> atGrab = carried(fromView, tool.committedLeverPoint) - c;
  const Vec3<float> now = carried(fromView, grabbedMouse(mouseViewPosition)) - (tool.translation.value + c);
  const float grabLength = length(atGrab);
  // The factor is the present length over the length at the grab: 3 over 2 gives 1.5. A lever too
  // short to divide by gives 0.
  float f = grabLength >= 0.00001f ? length(now) / grabLength : 0;
  // A mouse at right angles to the grabbed direction or behind the pivot scales to 0 instead of
  // turning the points inside out.
  if (now.x * atGrab.x + now.y * atGrab.y + now.z * atGrab.z <= 0) f = 0;
  Vec3<float>& scale = tool.scale.value;
  scale.y = f;
  if (scaleX) scale.x = f;
  if (scaleZ) scale.z = f;
  const int lever = tool.leverIdx.value;
  if (lever >= 0 && lever < tool.leverTips.count) {
    Vec3<float>& tip = tool.leverTips.data[lever];
    if (!keepDirection) {
      // A rotation between two directions needs both to have a length; otherwise the last rotation
      // stays.
      if (grabLength >= 0.00001f && length(now) > 0) tool.rotation.value = Rotation::fromTo(atGrab, now);
      tip = grabbedMouse(mouseViewPosition);
    } else if (f == 0) {
      tip = carried(toView, tool.pivotPoint.value);
    } else {
      tip = carried(toView, c + tool.rotation.value.rotateVector({0, length(now), 0}));
    }
  }
  tool.update();
}

void rotateLever(TransformCP& tool, Quiltex& model, const Vec3<float>& at) {
  const Vec3<float> pivot =
      carried(model.modelToViewMatrix(), tool.pivotPoint.value + tool.translation.value);
  // The turn about the pivot as seen in the view, from the grab to now: 30 to 75 degrees gives 45.
  // Crossing the half turn does no harm: 170 to -170 gives -340, the same rotation as 20.
  const float a = std::atan2(at.y - pivot.y, at.x - pivot.x) -
                  std::atan2(tool.committedLeverPoint.y - pivot.y, tool.committedLeverPoint.x - pivot.x);
  Vec3<float> axis{0, 0, 0};
  if (tool.rotAxisZ.value)
    axis = {0, 0, 1};
  else if (tool.rotAxisY.value)
    axis = {0, 1, 0};
  else if (tool.rotAxisX.value)
    axis = {-1, 0, 0};
  // The axis is chosen in view space, and these two inverse rotations bring it into the model's
  // space, where the tool's rotation applies.
  if (currentScene) axis = currentScene->viewOrientation.inverse().rotateVector(axis);
  axis = model.rotation.value.inverse().rotateVector(axis);
  const float n = length(axis);
  if (n > 0) axis = {axis.x / n, axis.y / n, axis.z / n};
  const int lever = tool.leverIdx.value;
  if (lever >= 0 && lever < tool.leverTips.count) tool.leverTips.data[lever] = at;
  handleMarker().translation.value = at;
  // Built on the rotation held when the lever was grabbed, because the angle is the whole turn
  // since then; adding it to the running rotation would count earlier steps again.
  tool.rotation.value = tool.rotationAtLeverStart * Rotation{axis.x, axis.y, axis.z, a};
  tool.update();
  tool.showAid();
}

void setLeverAngleFromHandle(TransformCP& tool) {
  const int lever = tool.leverIdx.value;
  if (lever < 0 || lever >= tool.leverTips.count || lever >= tool.leverDirections.count || !currentScene)
    return;
  const Vec3<float> c =
      carried(worldToViewMatrix(*currentScene), tool.pivotPoint.value + tool.translation.value);
  const Vec3<float> h = tool.leverTips.data[lever] - c;
  // A tip on the pivot has no direction, so the last angle is kept.
  if (length(h) <= 0.00001f) return;
  const Vec3<float>& b = tool.leverDirections.data[lever];
  // The angle is relative to the lever's own direction: direction {0, 1} is 90 degrees, a handle
  // at {1, 1} is 45, so the result is -45.
  tool.leverAngle.set(std::atan2(h.y, h.x) - std::atan2(b.y, b.x));
  tool.leverWorkingRotation = Rotation{0, 0, 1, tool.leverAngle.value};
}

void grabTransformCPLever(TransformCP& tool, int lever, bool pivot) {
  resetStaleDragLog();
  if (pivot) {
    tool.pivotGrabbed = true;
    tool.resetLever();
    return;
  }
  tool.leverIdx.set(lever);
  if (lever >= 0 && lever < tool.leverTips.count) {
    const Vec3<float> tip = tool.leverTips.data[lever];
    moveMouseToDepth(tip.z);
    // With the tip at x 3 and the mouse at x 1 the offset is 2, which grabbedMouse adds back on
    // each step. It is taken after the depth move, since that call comes first to settle the mouse
    // position used here.
    transformCPGrabOffset = tip - mouseViewPosition;
    tool.committedLeverPoint = tip;
  }
  tool.leverGrabbed = true;
  tool.setLeverMode(leverModeForModifiers(tool));
  tool.startTranslation = tool.translation.value;
  auto* model = selectedControlPoints.count > 0
                    ? dynamic_cast<NurbsPatch*>(selectedControlPoints.data[0].node)
                    : nullptr;
  auto* owner = model ? dynamic_cast<Quiltex*>(model->model) : nullptr;
  // The grab point must be in model space like the targets it is subtracted from. The model is
  // reached through the patch of the first selected point; without one the view position is stored
  // unchanged.
  tool.grabPoint =
      owner ? carried(owner->viewToModelMatrix(), tool.committedLeverPoint) : tool.committedLeverPoint;
}
