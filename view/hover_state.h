#pragma once

// What the last hover pass over the 3D view found and what a press then grabbed. Every mouse move
// without a button recomputes the hover part; the next press consumes it.

#include "core/array.h"
#include "core/ptr.h"
#include "core/values.h"

class Node;

// The node a following drag moves: a patch whose point is under the mouse, a part, a tool
// (cleared by clearEditState).
extern Ptr<Node> dragTarget;
// The current pass found a handle, point or part under the mouse.
extern bool pointUnderMouse;
// The index of the hovered point (or handle) within dragTarget.
extern int hoveredPointIndex;
// The hovered point is already selected.
extern bool hoveredPointSelected;
// The hovered point's place in selectedControlPoints (0 after a plain click).
extern int hoveredSelectionIndex;
// The active point in single-active mode; -1 when that mode is switched on.
extern int activeSelectionIndex;
// The distance of the nearest candidate of the current pass; each pass starts it at 1000000.
extern float g_pickDistance;
// A press grabbed something that the following moves drag; the hover pass is skipped meanwhile.
extern bool editDragActive;
// Set by every drag step of a handle or point; the frame's idle work reads it.
extern bool aidDragged;
// mouseViewPosition when the point was grabbed.
extern Vec3<float> mousePressPosition;

// Objects chosen in select-object mode, which the object transform tool moves.
extern M_<Ptr<Node>> selectedObjects;

// Parallel to selectedControlPoints (or selectedObjects): each point's design position when the selection or
// the current transform began.
extern M_<Vec3<float>> selectedControlPointStarts;
// The primary point of the control-point selection.
extern int currentControlPoint;
// Positions saved before a mirror or part drag, so each step computes from the drag's start.
extern M_<Vec3<float>> dragStartPositions;
// The mean of selectedControlPointStarts (updateSelectionCentroid).
extern Vec3<float> selectionCentroid;

// The grab offset of the control-point transform tool's drags: the grabbed handle in view space minus
// mouseViewPosition (the grabbed point itself is the tool's grabPoint).
extern Vec3<float> transformCPGrabOffset;
// The transform tool's selectObject field: clicks pick and move whole objects (false without the
// tool).
bool transformCPSelectsObjects();
// The tool's pivot point as the view last took it.
extern Vec3<float> transformCPPivotPoint;

// Start of a hover pass: no target, nothing under the mouse, the nearest distance reset.
void resetHoverState();
