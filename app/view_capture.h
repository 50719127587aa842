#pragma once

// The 3D view's hold on the mouse: taken when a press falls through every window to the 3D view
// (or a touch gesture starts a navigation drag), given back by the release of its button.

// Captures the mouse to the main window, so moves outside it still reach the drag.
void captureMouseToMainWindow();
// A move while the 3D view holds the mouse: the running navigation drag's step, else the step of
// the edit drag a press started (the dragged node's handle drag at the mouse's view position).
void moveInCapturedView();
// The left and middle release: a drag of control points ends (a grabbed lever is finished, the grid
// snap applied), the capture goes and the navigation drags end.
void releaseViewCapture();
// The right release: the pen tablet is switched off as well.
void releaseRightViewCapture();
// The right-button navigation drag (turning the view) from the current mouse position; Ctrl held
// makes it the Ctrl variant.
void startRightViewDrag(int x, int y);
// Resets what a press resets before a navigation drag: the press's button acts, every button hover,
// tool tips and the popup menu.
void resetHoverForPress();
