#pragma once

// What the 3D view asks of the tool nodes: the creation tools' states (read from their nodes,
// nodes/creation_tools.h, and the freehand stroke), the radial tug, the animation lever, and the
// answer of the transform tools' levers, which gives the tool's idle state.

#include "core/array.h"
#include "core/values.h"

class Art;
class Node;

// The AddBone tool's state: 0 idle, 1 away from bones, 2 over a bone.
int addBoneToolState();
void setAddBoneToolState(int state);
// The AddBone tool's point list: the joints of the selected part and of its children when a joint
// drag began.
M_<Vec3<float>>& addBonePoints();
// The DrawNurbsLine tool's state: 0 idle, 1 drawing, 2 drawn (its stroke's state).
int drawNurbsLineToolState();
// The AddLathe tool has a lathe in progress; the AddNurbsLine tool has a line in progress.
bool latheInProgress();
bool nurbsLineInProgress();
// The animation lever node (g_animLever), none until it exists.
Node* animLeverNode();
// The transform tool's leverSelection field: how many points a lever needs (the tool's default).
int leverSelection();
// Control lines are chosen for deletion (the line-delete tool's state).
bool lineDeleteChosen();
// Whether the back-face toggle hides control point i of the patch: its model's cage display did
// not flag it as turned to the viewer (nothing is hidden before the display ran for that model).
class NurbsPatch;
bool isControlPointHidden(NurbsPatch& patch, int index);
// Whether the cage display highlights control point i of the patch: with the back-face toggle on,
// its model's display flagged the point as on a face turned to the viewer (no point is highlighted
// before the display ran for that model).
bool isCagePointHighlighted(NurbsPatch& patch, int index);
// Whether the Radial Tug tool is armed (its tool-bar button toggles it; a demo step clears it).
bool radialTugActive();
void setRadialTugActive(bool active);
// The Radial Tug tool's node (radialTug(), nodes/creation_tools.h), for the callers that read its
// radius field by name.
Node* radialTugTool();
