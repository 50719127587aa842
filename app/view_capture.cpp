/*
 * Forwards the 3D view's captured moves and releases to the shared drag routines, and prepares the
 * state a navigation drag starts from.
 */
#include "app/view_capture.h"

#include "app/drag_cycle.h"
#include "core/held_keys.h"
#include "ui/button.h"
#include "ui/input_state.h"
#include "ui/window.h"
#include "ui/window_stack.h"
#include "view/edit_drag_state.h"
#include "view/view_press.h"

void captureMouseToMainWindow() {
  captureMouse(true);
}

void moveInCapturedView(const Pointer& pointer) {
  dragMouseMove(pointer);
}

void releaseViewCapture(const Pointer& pointer) {
  releaseLeftDrag(pointer);
}

void releaseRightViewCapture() {
  releaseViewDrag();
}

void startRightViewDrag(int x, int y) {
  captureMouseToMainWindow();
  // Ctrl is sampled once, as the drag starts, and handed over as a flag.
  startViewRotateDrag(x, y, heldKeys().isDown(vkControl));
}

void resetHoverForPress() {
  g_buttonActs = 0;
  removeButtonsFromLiveCallBacks();
  removeToolTips();
  closePopupMenu();
}
