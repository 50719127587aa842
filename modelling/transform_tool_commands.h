#pragma once

// The commands that open the transform tools and level the control-point tool's pivot.

// Ctrl T: in modelling mode on a build, or in animation mode on a part, the control-point transform
// tool in the node control panel; else in select-object mode the object transform tool; else nothing.
void openTransformCP();
// Ctrl W: commits the current move and lifts the pivot, in the view, to the height of the point
// picked last, with the active lever half a unit to its right. Nothing without a picked point.
void alignTransformHandle();
