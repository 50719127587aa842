#include "app/main_window_proc.h"

#include <cstdlib>

#include "app/cursors.h"
#include "app/demo.h"
#include "app/error_log.h"
#include "app/file_commands.h"
#include "app/model_files.h"
#include "app/open_file.h"
#include "app/pointer_warp.h"
#include "app/question.h"
#include "app/recovery.h"
#include "app/setup_file.h"
#include "app/tablet_input.h"
#include "app/touch_input.h"
#include "app/view_3d_window.h"
#include "app/view_capture.h"
#include "commands/key_dispatch.h"
#include "core/edit_mode.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "modelling/line_tools.h"
#include "modelling/placement_tools.h"
#include "net/walk.h"
#include "nodes/settings.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "ui/button.h"
#include "ui/drag.h"
#include "ui/input_state.h"
#include "ui/menu.h"
#include "ui/message_window.h"
#include "ui/mouse_routing.h"
#include "ui/text_cell.h"
#include "ui/window.h"
#include "ui/window_paint.h"
#include "ui/window_stack.h"
#include "view/colour_painting.h"
#include "view/edit_drag_state.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/scene_pick.h"
#include "view/tool_seams.h"
#include "view/view_press.h"

ShellRunState g_shellRun;
EDITOR_STATE(g_shellRun)

namespace {

// Edit-mode bits under which the 3D view's hover tests run: animation, modelling, skeleton edit,
// the two colour-code paint modes and select object.
constexpr int kHoverModes = kAnimationModeBit | kModellingModeBit | kSkeletonEditModeBit |
                            kPaintColorCodedVerticesModeBit | kPaintColorCodedControlPointsModeBit |
                            kSelectObjectModeBit;

int arrowIndex(int virtualKey) {
  switch (virtualKey) {
    case vkLeft:
      return 0;
    case vkUp:
      return 1;
    case vkRight:
      return 2;
    case vkDown:
      return 3;
    default:
      return -1;
  }
}

// Left, up, right, down walk the own avatar: turn left, step forward, turn right, step back.
WalkKey walkKeyOf(int arrow) {
  constexpr WalkKey keys[4] = {WalkKey::turnLeft, WalkKey::stepForward, WalkKey::turnRight,
                               WalkKey::stepBack};
  return keys[arrow];
}

void refreshSelectedNode() {
  Node* node = nullptr;
  if (currentScene) {
    int row = currentScene->selLine.value;
    if (row >= 0 && row < sceneTreeRows.count) node = sceneTreeRows.data[row].node.get();
  }
  g_selectedNodeRef = node;
}

bool focusIsModal() {
  Window* focus = topWindow();
  return focus && focus->modal;
}

Window* modalFocus() {
  return focusIsModal() ? topWindow() : nullptr;
}

// A repeat or a typed character of the key press that closed a box; a new press, the key's
// release or any event but a key's ends that press.
bool isPartOfBoxClosingPress(const WindowEvent& event) {
  int& key = g_shellRun.boxClosingKey;
  if (!key) return false;
  switch (event.kind) {
    case WindowEventKind::character:
      return true;
    case WindowEventKind::keyDown:
      if (event.repeat && event.key == key) return true;
      key = 0;
      return false;
    case WindowEventKind::keyUp:
      if (event.key == key) key = 0;
      return false;
    default:
      key = 0;
      return false;
  }
}

void beep() {
  playSystemSound("SystemDefault");
}

// ---- keys

// Esc closes an open menu with its parents; a modal box on top takes its keys before any shortcut.
bool keyClosesMenuOrAnswersBox(int key) {
  if (key == vkEscape && g_openMenu) {
    closePopupMenu();
    return true;
  }
  Window* focus = topWindow();
  return focus && focus->modal && focus->keyPlain(key);
}

void keyDown(const WindowEvent& event) {
  if (!event.system && keyClosesMenuOrAnswersBox(event.key)) return;
  const KeyStateTable& keys = heldKeys();
  const bool plain = !event.system && !keys.isDown(vkLeftControl) && !keys.isDown(vkShift);
  if (plain && handleArrowKeyDown(event.key)) return;
  dispatchKeyDown(event.key, event.system);
}

void keyUp(const WindowEvent& event) {
  if (int arrow = arrowIndex(event.key); arrow >= 0) {
    g_heldArrowKeys[arrow].held = false;
    walkKeyUp(walkKeyOf(arrow));
  }
  if (event.key == vkZ) g_zKeyHeld = false;
}

// Typed characters go to the newest live text cell.
void character(const WindowEvent& event) {
  for (int i = liveCallBacks.count - 1; i >= 0; --i) {
    if (auto* cell = dynamic_cast<CaretWindow*>(liveCallBacks.data[i])) {
      cell->onChar(event.key);
      return;
    }
  }
}

// ---- the mouse

void storeMove(int x, int y) {
  g_mouseX = g_moveX = x;
  g_mouseY = g_moveY = y;
}

void storePress(int x, int y) {
  storeMove(x, y);
  g_pressX = x;
  g_pressY = y;
}

// Offers the mouse position to the windows; none taking it shows the 3D view's cursor.
void routeMouseMoveToWindows() {
  Window* focus = topWindow();
  if (!g_openMenu && focus && focus->modal) {
    if (!focus->mouseMove(g_mouseX, g_mouseY)) showMainCursor(kArrowCursor);
    return;
  }
  for (int i = g_windowStack.count - 1; i >= 0; --i) {
    if (i >= g_windowStack.count) continue;
    Ptr<Window> window = g_windowStack.data[i];
    if (window->mouseMove(g_mouseX, g_mouseY)) return;
  }
  showMainCursor(g_current3DCursor);
}

bool showingViewCursor() {
  return g_drawnCursorShown ? g_classCursor == g_current3DCursor
                            : static_cast<int>(g_currentCursor) == g_current3DCursor;
}

void hover3DView(const Pointer& pointer) {
  // A Viewpoint a press picked answers only the press after it; each hover pass finds afresh.
  pickedViewpoint = nullptr;
  routeMouseMoveToWindows();
  if (placementToolMove()) return;
  // A window that chose its own cursor keeps it; the creation tools hover in every edit mode.
  if (!currentScene || !showingViewCursor()) return;
  if (hoverCreationTools(pointer)) return;
  if (!(currentScene->mode.value & kHoverModes)) return;
  if (hover3DViewTools(pointer)) return;
  setWindowCursor(kViewCursor);
}

void mouseMove(int x, int y) {
  if (x == g_mouseX && y == g_mouseY) return;
  storeMove(x, y);
  moveBrushOutlineToPointer();
  const Pointer pointer = pointerAt(x, y);
  if (g_viewCaptured) return moveInCapturedView(pointer);
  if (g_currentDrag) {
    if (x >= 0) passMoveToCurrentDrag(x, y);
    return;
  }
  if (Button* button = hoveredButton()) {
    Window* owner = button->owner;
    if (button->trackHover(x - (owner ? owner->x : 0), y - (owner ? owner->y : 0))) return;
  }
  hover3DView(pointer);
}

// A creation tool's click in the press may ask for the pointer to go onto the handle it placed.
void pressInto3DView(const Pointer& pointer) {
  leftButtonDown3D(pointer);
  // A freehand stroke takes the pen's packets (and so its pressure) until the release.
  if (drawNurbsLineToolState() == 1) tabletEnable();
  Vec3<float> target;
  if (takePointerTarget(target)) moveCursorToProjectedPoint(target);
}

void leftDown(int x, int y) {
  g_prevClickTime = g_lastClickTime;
  g_lastClickTime = g_clock;
  removeToolTips();
  storePress(x, y);
  g_anchorX = x;
  g_anchorY = y;
  if (currentScene) g_pressViewCentre = currentScene->viewCenter;
  closePopupMenuOnPressOutside(x, y);
  const bool modal = focusIsModal();
  const bool onButton = hoveredButton() != nullptr;
  const bool taken = routeLeftDown(x, y);
  // A button's press closes the open menu, unless it opened one (a tool-bar menu) or lay on a
  // separator.
  if (onButton && taken && !g_keepMenuOpen) closePopupMenu();
  g_keepMenuOpen = false;
  if (!taken) {
    if (modal) {
      beep();
    } else {
      closePopupMenu();
      bringWindowToFront(view3DWindow.get());
      updateMouseViewPosition();
      g_viewCaptured = true;
      captureMouseToMainWindow();
      pressInto3DView(pointerAt(x, y));
    }
  }
  if (g_currentDrag) captureMouseToMainWindow();
  g_lastClickX = x;
  g_lastClickY = y;
}

void leftUp(int x, int y) {
  g_mouseX = x;
  g_mouseY = y;
  routeLeftUp(x, y);
  if (g_viewCaptured) releaseViewCapture(pointerAt(x, y));
}

// A middle or right press that no window took reaches the 3D view; a modal focus window refuses it.
template <class Offer>
bool offerPressToWindows(Offer offer) {
  Window* focus = topWindow();
  if (focus && focus->modal) {
    if (!offer(*focus)) beep();
    return true;
  }
  for (int i = g_windowStack.count - 1; i >= 0; --i) {
    if (i >= g_windowStack.count) continue;
    Ptr<Window> window = g_windowStack.data[i];
    if (offer(*window)) return true;
  }
  bringWindowToFront(view3DWindow.get());
  return false;
}

void rightDown(int x, int y) {
  resetHoverForPress();
  storePress(x, y);
  closePopupMenuOnPressOutside(x, y);
  if (offerPressToWindows([&](Window& window) { return window.rightDown(x, y); })) return;
  startRightViewDrag(x, y);
}

void middleDown(int x, int y) {
  resetHoverForPress();
  storePress(x, y);
  g_anchorX = x;
  g_anchorY = y;
  if (currentScene) g_pressViewCentre = currentScene->viewCenter;
  closePopupMenuOnPressOutside(x, y);
  if (offerPressToWindows([&](Window& window) { return window.middleDown(x, y); })) return;
  g_viewCaptured = true;
  captureMouseToMainWindow();
  g_middleDrag = true;
  middleButtonDown3D();
}

int buttonBit(MouseButton button) {
  switch (button) {
    case MouseButton::left:
      return Pointer::left;
    case MouseButton::middle:
      return Pointer::middle;
    case MouseButton::right:
      return Pointer::right;
  }
  return 0;
}

void buttonDown(const WindowEvent& event) {
  g_pointer.buttons |= buttonBit(event.button);
  switch (event.button) {
    case MouseButton::left:
      leftDown(event.x, event.y);
      break;
    case MouseButton::middle:
      middleDown(event.x, event.y);
      break;
    case MouseButton::right:
      rightDown(event.x, event.y);
      break;
  }
}

void buttonUp(const WindowEvent& event) {
  g_pointer.buttons &= ~buttonBit(event.button);
  switch (event.button) {
    case MouseButton::left:
      leftUp(event.x, event.y);
      break;
    case MouseButton::middle:
      if (g_viewCaptured) releaseViewCapture(pointerAt(event.x, event.y));
      break;
    case MouseButton::right:
      if (g_viewCaptured) releaseRightViewCapture();
      break;
  }
}

void endDragAtMouse() {
  if (g_currentDrag) g_currentDrag->release(g_mouseX, g_mouseY);
}

// ---- the window

void activated() {
  if (Window* focus = topWindow()) focus->onActivate();
  g_appActive = true;
}

void deactivated() {
  interruptDemo();
  endDragAtMouse();
  liveCallBacks.resize(0);
  if (Window* focus = topWindow()) {
    focus->onDeactivate();
    focus->paint();
  }
  g_appActive = false;
}

void requestDeviceRebuild() {
  g_resizePending = true;
  g_resizeRequestTime = g_clock;
}

void moved() {
  // The frame's place, not the client's: the next start puts the frame there again.
  if (settingsNode && g_mainWindow) {
    int x = 0, y = 0;
    g_mainWindow->outerPosition(x, y);
    settingsNode->win3dPos.value = Vec2<float>{static_cast<float>(x), static_cast<float>(y)};
  }
  requestDeviceRebuild();
}

void sized(const WindowEvent& event) {
  if (event.sizeKind == SizeKind::minimized) {
    g_renderSuspended = true;
    return;
  }
  g_renderSuspended = false;
  if (event.x > 0 && event.y > 0) sizeView3DWindow(event.x, event.y);
  moved();
}

// A message box or question up on top is answered as Cancel (Esc) first; the close then goes on as
// usual once those answers have run.
void closeRequested() {
  for (int i = g_windowStack.count - 1; i >= 0; --i) {
    if (i >= g_windowStack.count) continue;
    Ptr<Window> window = g_windowStack.data[i];
    if (window->modal) window->keyPlain(vkEscape);
  }
  runAfterPress([] { confirmCloseThen(closeMainWindowNow); });
}

// Told to end from outside: the setup file is written; snapshots of unsaved changes stay for the
// next start to offer.
void endWithoutQuestion() {
  writeSetupFile();
  g_shellRun.quitRequested = true;
}

void filesDropped(const WindowEvent& event) {
  if (event.files.empty()) return;
  g_droppedFile = event.files.front().c_str();
  openDroppedFile();
}

void dispatch(const WindowEvent& event) {
  switch (event.kind) {
    case WindowEventKind::keyDown:
      if (!isSwallowedKey(event)) keyDown(event);
      break;
    case WindowEventKind::keyUp:
      keyUp(event);
      break;
    case WindowEventKind::character:
      character(event);
      break;
    case WindowEventKind::mouseMove:
      mouseMove(event.x, event.y);
      break;
    case WindowEventKind::buttonDown:
      buttonDown(event);
      break;
    case WindowEventKind::buttonUp:
      buttonUp(event);
      break;
    case WindowEventKind::mouseWheel:
      dispatchMouseWheel(event.wheelDelta / kWheelDeltaPerNotch);
      break;
    case WindowEventKind::mouseLeave:
      endDragAtMouse();
      break;
    case WindowEventKind::sized:
      sized(event);
      break;
    case WindowEventKind::moved:
      moved();
      break;
    case WindowEventKind::activated:
      activated();
      break;
    case WindowEventKind::deactivated:
      deactivated();
      break;
    case WindowEventKind::paint:
      if (g_mainWindowCreated) renderFrame();
      break;
    case WindowEventKind::closeRequested:
      closeRequested();
      break;
    case WindowEventKind::filesDropped:
      filesDropped(event);
      break;
    case WindowEventKind::fingers:
      onFingerData(event.fingers);
      break;
    case WindowEventKind::tabletPackets:
      receiveTabletPackets(event.packets);
      break;
    case WindowEventKind::quit:
      endWithoutQuestion();
      break;
    case WindowEventKind::none:
      break;
  }
}

}  // namespace

bool isSwallowedKey(const WindowEvent& event) {
  if (event.key == vkCapsLock) return true;
  if (!heldKeys().isDown(vkAlt)) return false;
  if (event.key == vkShift || event.key == vkSpace || event.key == vkLetter('L')) return true;
  for (char letter : {'H', 'A', 'S', 'B', 'F', 'R', 'J', 'O', 'M', 'C', 'X', 'W', 'Q'})
    if (event.key == vkLetter(letter)) return true;
  return false;
}

bool handleArrowKeyDown(int virtualKey) {
  int arrow = arrowIndex(virtualKey);
  if (arrow < 0 || topWindow() != view3DWindow.get()) return false;
  HeldArrowKey& held = g_heldArrowKeys[arrow];
  if (!held.held) {
    held.held = true;
    held.pressTime = g_clock;
    walkKeyDown(walkKeyOf(arrow), g_clock);
  }
  return true;
}

bool isDoubleClickNow() {
  return std::abs(g_mouseX - g_lastClickX) <= kDragThreshold &&
         std::abs(g_mouseY - g_lastClickY) <= kDragThreshold &&
         g_lastClickTime - g_prevClickTime <= doubleClickTimeMs() * 0.001;
}

void closeMainWindowNow() {
  writeSetupFile();
  closeRecoverySession();
  g_shellRun.quitRequested = true;
}

void handleWindowEvent(const WindowEvent& event) {
  heldKeys().apply(event);
  if (isPartOfBoxClosingPress(event)) return;
  const Ptr<Window> box = event.kind == WindowEventKind::keyDown ? modalFocus() : nullptr;
  runGuarded("handling an input event", [&] {
    PressScope handling;
    refreshSelectedNode();
    dispatch(event);
  });
  runGuarded("an action after the input event", [] { runActionsAfterPress(); });
  if (box && !isWindowOpen(box.get())) g_shellRun.boxClosingKey = event.key;
}
