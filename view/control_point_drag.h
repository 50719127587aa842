#pragma once

// Dragging the selected control points of a model with the transform tool: the lever mode the held
// keys choose, and one mouse move of the drag (the grabbed lever, the scale gesture, the grabbed
// pivot, or the points themselves). Every step is computed from the values taken at the press: the
// points' start positions, the tool's start translation and the grabbed point.

#include "core/values.h"
#include "view/stale_drag_log.h"

class Quiltex;
class TransformCP;

// The lever mode a grab starts: a marker handle stands for its own mode (Ctrl makes it the neutral
// mode); on a lever tip Shift, Alt and Ctrl choose, else the tool's lever switch.
int leverModeForModifiers(const TransformCP& tool);

// One move of the drag of the model's selected control points to the view point `mouse`.
void dragSelectedControlPoints(Quiltex& model, const Vec3<float>& mouse);
// The selected points moved by the mouse's offset from the grabbed point, along the enabled axes
// (lever mode 7 along the grabbed lever only); a self-mirrored patch keeps its centre column on the
// mirror plane.
void translateSelectedPoints(Quiltex& model, const Vec3<float>& mouse);
// Lever modes 3 to 6: the scale (and with keepDirection false the rotation) from the grabbed lever's
// length and direction now against the lever at the grab.
void stretchLever(TransformCP& tool, Quiltex& model, bool keepDirection, bool scaleX, bool scaleZ);
// Lever mode 2: the rotation about the chosen axis by the lever's turn around the pivot on the screen.
void rotateLever(TransformCP& tool, Quiltex& model, const Vec3<float>& at);
// The lever angle from the grabbed lever's handle; nothing for a lever shorter than 0.00001.
void setLeverAngleFromHandle(TransformCP& tool);

// The grab of the transform tool's lever i (or, with pivot, of its pivot) at a press.
void grabTransformCPLever(TransformCP& tool, int lever, bool pivot);
