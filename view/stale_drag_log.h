#pragma once

// The one log line a drag writes when a step meets an index gone stale (a point or vertex deleted
// under the drag); every drag of the view shares it. Defined with the control-point drag
// (view/control_point_drag.cpp).

// A drag step that met a stale index: one log line per drag, the earlier writes stay.
void logStaleDragStep(const char* what);
// A new drag: the next stale step logs again.
void resetStaleDragLog();
