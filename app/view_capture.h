#pragma once

#include "view/pointer_state.h"

// The 3D view's hold on the mouse: taken when a press falls through every window to the 3D view
// (or a touch gesture starts a navigation drag), given back by the release of its button.

// Captures the mouse to the main window, so moves outside it still reach the drag.
void captureMouseToMainWindow();
// A move while the 3D view holds the mouse: the step of the running drag (app/drag_cycle's
// dragMouseMove, which the frame runs too).
void moveInCapturedView(const Pointer& pointer);
// The left and middle release at the pointer: releaseLeftDrag.
void releaseViewCapture(const Pointer& pointer);
// The right release: releaseViewDrag.
void releaseRightViewCapture();
// The right-button navigation drag (turning the view) from the current mouse position; Ctrl held
// makes it the Ctrl variant.
void startRightViewDrag(int x, int y);
// Resets what a press resets before a navigation drag: the press's button acts, every button hover,
// tool tips and the popup menu.
void resetHoverForPress();
