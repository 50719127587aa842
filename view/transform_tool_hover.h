#pragma once

// Hover tests of the two transform tools' handles: the control-point tool's levers, their shape
// points and its pivot, and the object tool's handle points and pivot. A hit makes the tool (or the
// first selected object) the drag target the next press grabs, marks the handle and shows cursor
// 103; the select-object hover picks the object under the mouse when no handle is hit.

class TransformCP;
class TransformObj;

// The levers, each tried at its tip and, with the multi-point lever markers shown, at its four shape
// points; the hovered kind is 2 for a tip, else 1, 3, 7 or 5 by the marker list.
bool hoverLeverHandles(TransformCP& tool);
// The levers (when enough points are selected and single-active mode is off), then the pivot;
// nothing without a selected control point.
bool hoverTransformCPLevers(TransformCP& tool);
// The marker onto the handle of the grabbed lever named by the hovered kind (the origin for none).
void placeMarkerOnHoveredLever(TransformCP& tool);

// The object tool's handle points (mode 2), then its pivot (mode 3); nothing without a selected
// object.
bool hoverTransformObjPoints(TransformObj& tool);
bool hoverTransformObjHandles(TransformObj& tool);

// The hover of select-object mode: the selected Viewpoint's handles, the object tool's handles, else
// the object under the mouse (a part stands for its model, object tool mode 4) with the hand cursor.
void hoverSelectObjectMode();
