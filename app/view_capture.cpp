#include "app/view_capture.h"

#include "app/tablet_input.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "ui/button.h"
#include "ui/input_state.h"
#include "ui/window.h"
#include "ui/window_stack.h"
#include "view/edit_drag_state.h"
#include "view/pointer_state.h"
#include "view/view_press.h"

void captureMouseToMainWindow() {
  captureMouse(true);
}

void releaseViewCapture() {
  endViewDrag();
  g_viewCaptured = false;
  g_middleDrag = false;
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
