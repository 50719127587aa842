#pragma once

// The starts of the view's navigation drags (pan, free rotation, roll, zoom, tool radius) with the
// rotation step of a running rotation drag, and the end of every drag of the 3D view. Their state,
// and the state the control-line tools keep between mouse messages, is view/view_drag_state.h.

#include "model/line_plan.h"  // cutInsertTool
#include "view/view_drag_state.h"

class Scene;

// A middle press (or the left dispatcher): a pan drag from the mouse's view position.
void startViewPan();
// A drag that sizes the modelling tug or the paint brush.
void startToolRadiusDrag();
// A right drag anchored at (x, y): a free rotation, or with rollAndZoom (Ctrl held) a roll and zoom.
void startViewRotateDrag(int x, int y, bool rollAndZoom);
// An Alt drag: waits for its first movement to become a roll or a zoom.
void startAltViewDrag();
// One rotation step of a running rotation (g_rightDrag) or roll (g_ctrlRightDrag) drag.
void rotateViewByDrag(Scene& scene);
// A move of the mouse while the 3D view holds it: the step of whichever navigation drag runs.
void dragView3D();
// The zoom drag: 0.002 per pixel from the press, multiplying below the press and dividing above it;
// the selected aid follows.
void zoomDrag();
// The tool-radius drag: the radial tug's radius in modelling mode, the brush's in painting, through
// their fields, never below 0; the selected aid follows.
void toolRadiusDrag();
// A navigation drag (pan, view-centre drag, rotation, roll, zoom, tool radius or an Alt drag not yet
// chosen) runs.
bool navigationDragRunning();
// The node the moves of an edit drag go to: the press's pick, else the hover's target, else the
// shown aid.
class Node;
Node* editDragNode();
// The release of the button that held the 3D view: the edit drag and the navigation flags of this
// file end and a cursor hidden by a grab is shown again.
void endViewDrag();
