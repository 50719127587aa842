/*
 * Starts a rubber band from a press with keys held, latched or a command armed. The two entry
 * functions test those conditions first and answer false before changing anything; then they drop
 * the selection as needed and hand over to startRubberBandAtMouse, which sets the rectangle, the
 * running flags and the shown aid.
 */
#include "view/rubber_band_press.h"

#include "core/editor_state.h"
#include "core/held_keys.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/grouping.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "render/gizmo_scene.h"
#include "view/control_point_selection.h"
#include "view/view_drag_state.h"
#include "view/geometry_2d.h"
#include "view/latched_modifiers.h"
#include "view/hover_state.h"
#include "view/view_cursor.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"

LatchedModifiers latchedModifiers;
EDITOR_STATE(latchedModifiers)

namespace {

bool held(int key) {
  return heldKeys().isDown(key);
}

bool altHeld() {
  return held(vkAlt);
}

// The band's group becomes the shown aid with the rectangle alone; the selected node's aid then
// writes the rectangle and puts what it shows beside it (a part's clue draws it with the part).
void showRubberBandGroup() {
  // Both nodes must exist; otherwise the shown aid stays as it was.
  if (!g_selectionOutlineGroup || !g_selectionOutlineShape) return;
  M_<Ptr<Node>>& children = g_selectionOutlineGroup->children.value;
  children.releaseStorage();
  children.append(Ptr<Node>(g_selectionOutlineShape.get()));
  g_shownAid = g_selectionOutlineGroup.get();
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
  // An armed command starts the band whatever keys are held; Alt blocks it only when nothing is
  // armed.
  if (!armed && (altHeld() || (!held(vkShift) && !latchedModifiers.leftShift))) return false;
  const bool deselects = held(vkControl) || latchedModifiers.leftCtrl || latchedModifiers.rightCtrl ||
                         g_rubberBand.unselectArmed;
  // A deselecting band takes points out of the current selection, so that selection has to survive
  // the press.
  if (!deselects) clearControlPointSelection();
  pointUnderMouse = false;
  dragTarget = Ptr<Node>();
  if (!accumulateSelection) model.clearPatchObjectFlags();
  startRubberBandAtMouse();
  return true;
}

void startRubberBandAtMouse() {
  if (!g_viewCursor.hidden) setViewCursorVisible(false);
  // Both corners are equal, so the band starts with no extent.
  selectionRectangle = {mouseViewPosition.x, mouseViewPosition.y, mouseViewPosition.z,
                        mouseViewPosition.x, mouseViewPosition.y, mouseViewPosition.z};
  g_viewDrag.rubberBandRunning = g_rubberBand.inProgress = true;
  showRubberBandGroup();
  // Comes last because the refresh uses the rectangle and the shown aid set above.
  refreshSelectedVisualAid();
}
