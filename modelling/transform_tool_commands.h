#pragma once

// The commands that open the transform tools and level the control-point tool's pivot, and what the
// object transform tool does when its transform changes.

class Node;
class TransformObj;

// Ctrl T: in modelling mode on a build, or in animation mode on a part, the control-point transform
// tool in the node control panel; else in select-object mode the object transform tool; else nothing.
void openTransformCP();
// Ctrl W: commits the current move and lifts the pivot, in the view, to the height of the point
// picked last, with the active lever half a unit to its right. Nothing without a picked point.
void alignTransformHandle();
// The dimension tug filter (tool bar "dimFilter", Ctrl Tab, Shift A): with the filter on and every
// axis enabled it goes off; otherwise all three axes of the control-point tool are enabled and the
// filter goes on. The tool's handles and the shown aid follow.
void dimFilter();

// The object tool's update (TransformObj::update): each selected model takes the tool's transform on
// top of the rotation and translation it had when the tool began, the handle lines follow and the
// scene is marked changed (the handle lines: view/transform_handles). The tool starts anew first when
// the selection changed.
void updateTransformObj(TransformObj& tool);
// The option-node action of the object tool (the optionNodeAction hook): true when it was its own.
bool runTransformObjAction(Node* node, int action);
