#pragma once

// The object transform tool of select-object mode: its start from the selected objects (the pivot at
// their mean translation), its restart after a step, the press that grabs a model, a handle point or
// the pivot, and the drags that turn the objects or move the pivot.

#include "core/values.h"

class TransformObj;

// The tool back to the identity about the mean translation of the selected objects; each selected
// model's translation becomes its start entry. Objects that are not models count in the divisor.
void initTransformObjFromSelection(TransformObj& tool);
// After a step was applied: the step folded into the pivot, the transform back to the identity, the
// start entries taken again.
void restartTransformObj(TransformObj& tool);
// A select-object press with something under the mouse: a picked model becomes the one selected
// object; a handle point or the pivot starts its drag.
void clickSelectObject(TransformObj& tool);
// One move of the drag: mode 2 turns the objects about the view axis, mode 3 moves the pivot.
void dragObjectHandle(TransformObj& tool, const Vec3<float>& at);
