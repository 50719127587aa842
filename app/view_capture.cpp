#include "app/view_capture.h"

#include "aids/handle_drag.h"
#include "app/tablet_input.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/option_tools.h"
#include "nurbs/nurbs_patch.h"
#include "ui/button.h"
#include "ui/input_state.h"
#include "ui/window.h"
#include "ui/window_stack.h"
#include "view/control_point_drag.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/pointer_state.h"
#include "view/release_snap.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"
#include "view/view_press.h"

void captureMouseToMainWindow() {
  captureMouse(true);
}

namespace {

// The release after a drag of control points (a patch's, or the transform tool's lever).
void finishEditDrag() {
  if (!editDragActive || navigationDragRunning()) return;
  Node* node = editDragNode();
  if (dynamic_cast<NurbsPatch*>(node) || dynamic_cast<TransformCP*>(node)) snapControlPointOnRelease(*node);
}

}  // namespace

void moveInCapturedView() {
  if (navigationDragRunning() || !editDragActive) return dragView3D();
  updateMouseViewPosition();
  leverHandleActive = g_transformCP && g_transformCP->leverGrabbed;
  dragGrabbedHandle(editDragNode(), mouseViewPosition);
}

void releaseViewCapture() {
  finishEditDrag();
  endViewDrag();
  g_viewCaptured = false;
  g_middleDrag = false;
  // A left press with D, Z or Alt held turns the view; its release ends the turn.
  g_rightDrag = g_ctrlRightDrag = false;
  g_touchPan = false;
  captureMouse(false);
}

void releaseRightViewCapture() {
  tabletDisable();
  endViewDrag();
  g_rightDrag = false;
  g_ctrlRightDrag = false;
  g_viewCaptured = false;
  captureMouse(false);
}

void startRightViewDrag(int x, int y) {
  captureMouseToMainWindow();
  startViewRotateDrag(x, y, heldKeys().isDown(vkControl));
}

void resetHoverForPress() {
  g_buttonActs = 0;
  removeButtonsFromLiveCallBacks();
  removeToolTips();
  closePopupMenu();
}
