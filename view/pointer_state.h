#pragma once

// The mouse as the shell's input routing leaves it, and the 3D view's hold on it. Positions are
// main-window client pixels; the 3D view, the tablet, the touch gestures and demo playback read them.

#include "core/values.h"

// The position of the last mouse event.
extern int g_mouseX, g_mouseY;
// The position of the last move or press: the pointer of the navigation drags.
extern int g_moveX, g_moveY;
// The last left, middle or right press.
extern int g_pressX, g_pressY;
// Where a view-navigation drag started.
extern int g_anchorX, g_anchorY;
// The previous left press, and the clock of the last and the previous left press.
extern int g_lastClickX, g_lastClickY;
extern double g_lastClickTime, g_prevClickTime;

// Set while the 3D view holds the mouse because a press fell through every window to it; moves then
// only update the position.
extern bool g_viewCaptured;
extern bool g_middleDrag, g_rightDrag, g_ctrlRightDrag;
// The scene's view centre at the last left or middle press, the view-plane point of the last left
// press in the 3D view, the view rotation at the last right press there.
extern Vec3<float> g_pressViewCentre;
extern Vec3<float> g_pressViewPosition;
extern Rotation g_pressViewRotation;

// Set while a three-finger pan runs (its start is in g_viewWindow).
extern bool g_touchPan;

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

// The size of one pixel on the view plane: 6 divided by the 3D view's height at start-up.
extern float viewUnitsPerPixel;
