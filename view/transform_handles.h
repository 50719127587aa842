#pragma once

// The handles of the transform tools, placed in the view frame so they keep their size on the
// screen: the control-point tool's levers around its pivot, the object tool's handles and the
// animation lever's points around the selected part. Refreshes call the argument-less forms after
// the view or the selection changed; the drags re-place the handles they move.

#include "core/values.h"

class AnimLever;
class Art;
class TransformCP;
class TransformObj;

// The control-point tool's frame in the view: the frame of the model holding the first selected
// control point (the world without one), refreshing the cached camera matrix.
Matrix pointToolViewMatrix();

// Every lever of the control-point tool at its default place, when enough points are selected for
// the levers; the tool's aid is rebuilt in every case.
void placeTransformCPHandles();
void placeTransformCPHandles(TransformCP& tool);
// Every lever re-placed from the lever angle and the lever lengths.
void placeTransformCPLevers(TransformCP& tool);
// After the grabbed lever was dragged: its length from its handle, every lever placed with the
// current lever rotation.
void stretchTransformCPLever(TransformCP& tool);

// The object tool's handles around its pivot from the lever angle and lengths.
void placeTransformObjHandles();
void placeTransformObjHandles(TransformObj& tool);
// After handle g was dragged: the lever angle and g's length from it, the others re-placed.
void turnTransformObjHandles(TransformObj& tool, int g);
// Every handle at its default offset, every length 0.5, the lever angle 0.
void resetTransformObjHandles(TransformObj& tool);

// The part's origin (through its world matrix) in the view: the centre its animation lever turns
// about.
Vec3<float> partCentreInView(const Art& part);

// The animation lever back on the selected part (nothing without a part selected). It and the
// placement below first recompute the part matrices of the part's model
// (Quiltex::recomputeWorldMatrices, also spelt updatePartDrawMatrices), so the lever stands where
// the part's fields put it now.
void resetAnimLever();
// The animation mode's handles after a new selection: the lever's points around the selected part
// (also spelt placeAnimLeverHandles).
void placeAnimationModeHandles();
// The lever's line set: one line from the part's centre to each lever point.
void buildPartHandleLines(AnimLever& lever, Art& part);
// After lever point g was dragged: the lever angle and g's length from it, the others re-placed.
void turnAnimLeverHandles(AnimLever& lever, int g);
