#pragma once

// The mouse as the shell's input routing leaves it, and the 3D view's hold on it. Positions are
// main-window client pixels; the 3D view, the tablet, the touch gestures and demo playback read them.
// Each input event hands its pointer on as one value (Pointer); the fields below are only what the
// view keeps between events.

#include "core/ptr.h"
#include "core/values.h"
#include "ui/input_state.h"

// The pointer of one input event: where it is in the main window and on the view plane (at the
// depth of the grabbed handle, see updateMouseViewPosition), which buttons are down and which
// modifier keys are held.
struct Pointer {
  enum Button { left = 1, middle = 2, right = 4 };
  enum Modifier { shift = 1, control = 2, alt = 4 };
  int x = 0, y = 0;
  Vec3<float> view;
  int buttons = 0;
  int modifiers = 0;
};

// What the view keeps of the pointer between events (editor state: view and drag).
struct PointerState {
  // The position of the last move or press: the pointer of the navigation drags.
  Vec2<int> move;
  // The last left, middle or right press.
  Vec2<int> press;
  // Where a view-navigation drag started.
  Vec2<int> anchor;
  // The previous left press, and the clock of the last and the previous left press.
  Vec2<int> lastClick;
  double lastClickTime = 0, prevClickTime = 0;
  // The buttons held down (Pointer::Button bits).
  int buttons = 0;
  // The point a drag follows, in view-plane coordinates (z: the grabbed handle's depth).
  Vec3<float> viewPoint;
  // Set while the 3D view holds the mouse because a press fell through every window to it; moves
  // then only update the position.
  bool viewCaptured = false;
  bool middleDrag = false, rightDrag = false, ctrlRightDrag = false;
  // The scene's view centre at the last left or middle press, the view-plane point of the last left
  // press in the 3D view, the view rotation at the last right press there.
  Vec3<float> pressViewCentre;
  Vec3<float> pressViewPosition;
  Rotation pressViewRotation;
  // Set while a three-finger pan runs (its start is in g_viewWindow).
  bool touchPan = false;
};
extern PointerState g_pointer;

// The design's names of the stored pointer fields (members of g_pointer).
// The position of the last mouse event: the user interface's stored mouse position, the one copy.
inline int& g_mouseX = g_mousePosition.x;
inline int& g_mouseY = g_mousePosition.y;
inline int& g_moveX = g_pointer.move.x;
inline int& g_moveY = g_pointer.move.y;
inline int& g_pressX = g_pointer.press.x;
inline int& g_pressY = g_pointer.press.y;
inline int& g_anchorX = g_pointer.anchor.x;
inline int& g_anchorY = g_pointer.anchor.y;
inline int& g_lastClickX = g_pointer.lastClick.x;
inline int& g_lastClickY = g_pointer.lastClick.y;
inline double& g_lastClickTime = g_pointer.lastClickTime;
inline double& g_prevClickTime = g_pointer.prevClickTime;
inline bool& g_viewCaptured = g_pointer.viewCaptured;
inline bool& g_middleDrag = g_pointer.middleDrag;
inline bool& g_rightDrag = g_pointer.rightDrag;
inline bool& g_ctrlRightDrag = g_pointer.ctrlRightDrag;
inline Vec3<float>& g_pressViewCentre = g_pointer.pressViewCentre;
inline Vec3<float>& g_pressViewPosition = g_pointer.pressViewPosition;
inline Rotation& g_pressViewRotation = g_pointer.pressViewRotation;
inline bool& g_touchPan = g_pointer.touchPan;
// The point a drag follows, in view-plane coordinates (z: the grabbed handle's depth). Code outside
// the view gets it handed on in a Pointer.
inline Vec3<float>& mouseViewPosition = g_pointer.viewPoint;

// The pointer as the view holds it now: the last move or press (a finger's too), the drag's
// view-plane point, the held buttons and modifier keys. What is not a mouse event (the frame's drag
// step, a touch release) hands this on.
Pointer pointerNow();
// The same at window point (x, y).
Pointer pointerAt(int x, int y);

// The 3D view window as the shell's input leaves it (editor state: view and drag).
struct ViewWindowState {
  // The window's size in pixels, kept by the shell when it sizes the window.
  int width = 0;
  int height = 0;
  // The pen pressure of the newest tablet packet, 0 .. 1023.
  int penPressure = 0;
  // The view-plane point and the view centre where the running three-finger pan began.
  Vec3<float> touchPanStartPosition;
  Vec3<float> touchPanStartCentre;
};
extern ViewWindowState g_viewWindow;

class Node;

// What start-up sets of the 3D view once and the nodes the view makes on first use (program wiring,
// not reset with the editor state).
struct ViewWiring {
  // The size of one pixel on the view plane: 6 divided by the 3D view's height at start-up.
  float unitsPerPixel = 0.01f;
  // The marker Transform of the grabbed handle (handleMarker, view/view_mapping.h) and the
  // InsertComplete and CutComplete option nodes (controlLineCompletionNode), made on first use.
  Ptr<Node> handleMarker;
  Ptr<Node> insertCompletion;
  Ptr<Node> cutCompletion;
};
extern ViewWiring g_viewWiring;

// The design's name of the view plane's pixel size (a member of g_viewWiring).
inline float& viewUnitsPerPixel = g_viewWiring.unitsPerPixel;
