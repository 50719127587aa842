#pragma once

// What the last hover pass over the 3D view found and what a press then grabbed. Every mouse move
// without a button recomputes the hover part; the next press consumes it.

#include "core/array.h"
#include "core/ptr.h"
#include "core/values.h"

class Node;

// What the hover found and the press grabbed (editor state: view hover and grab).
struct HoverState {
  // The node a following drag moves: a patch whose point is under the mouse, a part, a tool
  // (cleared by clearEditState).
  Ptr<Node> dragTarget;
  // The current pass found a handle, point or part under the mouse.
  bool pointUnderMouse = false;
  // The index of the hovered point (or handle) within dragTarget.
  int hoveredPointIndex = 0;
  // The hovered point is already selected.
  bool hoveredPointSelected = false;
  // The hovered point's place in selectedControlPoints (0 after a plain click).
  int hoveredSelectionIndex = 0;
  // The active point in single-active mode; -1 when that mode is switched on.
  int activeSelectionIndex = 0;
  // The distance of the nearest candidate of the current pass; each pass starts it at 1000000.
  float pickDistance = 1000000;
  // A press grabbed something that the following moves drag; the hover pass is skipped meanwhile.
  bool editDragActive = false;
  // Set by every drag step of a handle or point; the frame's idle work reads it.
  bool aidDragged = false;
  // mouseViewPosition when the point was grabbed.
  Vec3<float> mousePressPosition;
  // The grab offset of the control-point transform tool's drags: the grabbed handle in view space
  // minus mouseViewPosition (the grabbed point itself is the tool's grabPoint).
  Vec3<float> transformCPGrabOffset;
  // The tool's pivot point as the view last took it.
  Vec3<float> transformCPPivotPoint;
};
extern HoverState g_hover;

// Where the selection's points and objects started (editor state: the view's selection).
struct SelectionStarts {
  // Objects chosen in select-object mode, which the object transform tool moves.
  M_<Ptr<Node>> selectedObjects;
  // Parallel to selectedControlPoints (or selectedObjects): each point's design position when the
  // selection or the current transform began.
  M_<Vec3<float>> selectedControlPointStarts;
  // The primary point of the control-point selection.
  int currentControlPoint = 0;
  // Positions saved before a mirror or part drag, so each step computes from the drag's start.
  M_<Vec3<float>> dragStartPositions;
  // The mean of selectedControlPointStarts (updateSelectionCentroid).
  Vec3<float> selectionCentroid;
};
extern SelectionStarts g_selectionStarts;

// The design's names of the members above.
inline Ptr<Node>& dragTarget = g_hover.dragTarget;
inline bool& pointUnderMouse = g_hover.pointUnderMouse;
inline int& hoveredPointIndex = g_hover.hoveredPointIndex;
inline bool& hoveredPointSelected = g_hover.hoveredPointSelected;
inline int& hoveredSelectionIndex = g_hover.hoveredSelectionIndex;
inline int& activeSelectionIndex = g_hover.activeSelectionIndex;
inline float& g_pickDistance = g_hover.pickDistance;
inline bool& editDragActive = g_hover.editDragActive;
inline bool& aidDragged = g_hover.aidDragged;
inline Vec3<float>& mousePressPosition = g_hover.mousePressPosition;
inline Vec3<float>& transformCPGrabOffset = g_hover.transformCPGrabOffset;
inline Vec3<float>& transformCPPivotPoint = g_hover.transformCPPivotPoint;
inline M_<Ptr<Node>>& selectedObjects = g_selectionStarts.selectedObjects;
inline M_<Vec3<float>>& selectedControlPointStarts = g_selectionStarts.selectedControlPointStarts;
inline int& currentControlPoint = g_selectionStarts.currentControlPoint;
inline M_<Vec3<float>>& dragStartPositions = g_selectionStarts.dragStartPositions;
inline Vec3<float>& selectionCentroid = g_selectionStarts.selectionCentroid;

// The transform tool's selectObject field: clicks pick and move whole objects (false without the
// tool).
bool transformCPSelectsObjects();

// Start of a hover pass: no target, nothing under the mouse, the nearest distance reset.
void resetHoverState();
