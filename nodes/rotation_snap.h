#pragma once

// Snapping a rotation to a grid of angles: the rotation is split into three turns about the
// coordinate axes and each turn's angle is rounded to the nearest multiple of the step. The view's
// orientation commands and the rotation arrows of the field editors both snap this way.

#include "core/values.h"

// Splits the rotation into turns about the coordinate axes and rounds each turn's angle to the
// nearest multiple of the step.
void snapRotationToAngle(Rotation& rotation, float step);
// The step 2 pi / (the grid's squares x subSquares).
void snapOrientationToGridStep(Rotation& rotation);
void snapOrientationToRightAngles(Rotation& rotation);
// 2 pi / (the grid's squares x subSquares); the default grid's 32 steps without a grid.
float gridAngleStep();
