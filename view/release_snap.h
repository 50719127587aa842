#pragma once

// The end of a drag of control points when the left button is released: a grabbed lever is
// finished, and with the grid's snap on the selection makes a last move onto the grid.

#include "core/values.h"

class Node;

// False when no control point is selected; `aid` is the node whose drag moved the points. A point
// snapped to the grid takes the drag's point (`dragPoint` and the view's) with it.
bool snapControlPointOnRelease(Node& aid, Vec3<float>& dragPoint);
// The grid's snap display at the release of a handle drag: with the grid's snap on, the handle
// marker goes to where the grid puts the dragged point (the drag point, mouseViewPosition). False,
// the marker left alone, with snap off or no finite snap position.
bool showGridSnapOnRelease();
