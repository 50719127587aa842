#include "view/rubber_band_press.h"

#include "core/editor_state.h"
#include "core/held_keys.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/visual_aid.h"
#include "view/control_point_selection.h"
#include "view/edit_drag_state.h"
#include "view/geometry_2d.h"
#include "view/latched_modifiers.h"
#include "view/hover_state.h"
#include "view/view_cursor.h"
#include "view/view_camera.h"

LatchedModifiers latchedModifiers;
EDITOR_STATE(latchedModifiers)

namespace {

bool held(int key) {
  return heldKeys().isDown(key);
}

bool altHeld() {
  return held(vkAlt);
}

}  // namespace

bool startPartRubberBand() {
  if (!asPart(selectedNodeIfAny()) || altHeld()) return false;
  if (!held(vkShift) && !latchedModifiers.leftShift && !latchedModifiers.rightShift) return false;
  clearControlPointSelection();
  startRubberBandAtMouse();
  return true;
}

bool startCageRubberBand(Quiltex& model) {
  const bool armed = g_rubberBand.selectArmed || g_rubberBand.unselectArmed;
  if (!armed && (altHeld() || (!held(vkShift) && !latchedModifiers.leftShift))) return false;
  const bool deselects = held(vkControl) || latchedModifiers.leftCtrl || latchedModifiers.rightCtrl ||
                         g_rubberBand.unselectArmed;
  if (!deselects) clearControlPointSelection();
  pointUnderMouse = false;
  dragTarget = Ptr<Node>();
  if (!accumulateSelection) model.clearPatchObjectFlags();
  startRubberBandAtMouse();
  return true;
}

void startRubberBandAtMouse() {
  if (!g_viewCursor.hidden) setViewCursorVisible(false);
  selectionRectangle = {mouseViewPosition.x, mouseViewPosition.y, mouseViewPosition.z,
                        mouseViewPosition.x, mouseViewPosition.y, mouseViewPosition.z};
  g_viewDrag.rubberBandRunning = g_rubberBand.inProgress = true;
  refreshSelectedVisualAid();
}
