#pragma once

// What the last hover pass over the 3D view found and what a press then grabbed. Every mouse move
// without a button recomputes the hover part; the next press consumes it.

#include "core/array.h"
#include "core/control_point.h"
#include "core/ptr.h"
#include "core/values.h"
#include "core/vertex_index.h"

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
  // The handles the last grab took (view/handle_grabs.h): the radius handle of grabRadiusHandle,
  // the BendyLathe ring handle (-1 the ring's centre, h >= 0 the h-th handle around the ring), the
  // RingBuild handle (4 centre, 3 +x, 2 +z, 1 -x, 0 -z), the Radial Tug's radius handle.
  bool radiusHandleGrabbed = false;
  int grabbedRingHandle = 0;
  int grabbedRingBuildHandle = 0;
  bool tugRadiusGrabbed = false;
  // Where a grab on a node without a per-node index list records its handle (a scratch slot).
  int noHandleSlot = 0;
  // The hovered handle of the selected Viewpoint (view/handle_hover.h).
  int hoveredViewpointHandle = 0;
  // While set, patches offer only the corners of their cage grid (view/control_point_hover.h).
  bool cagePointsMode = false;
  // The press inserted a curve point (view/curve_point_inserts.h).
  bool pointJustInserted = false;
};
extern HoverState g_hover;

// The view's selection lists and where the selection's points and objects started (editor state:
// the view's selection).
struct ViewSelection {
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
  // The AddBone tool's point list: the joints of the selected part and of its children when a joint
  // drag began (addBonePoints, view/tool_seams.h).
  M_<Vec3<float>> addBonePoints;
  // Points of the model's control-polygon table highlighted in cage mode, triangles of parts for the
  // multiple-triangle commands, the selection flags and the cage faces under the rubber band
  // (view/control_point_selection.h, view/cage_picking.h).
  M_<int> selectedCagePoints;
  M_<S_VertexIndex> selectedTriangles;
  bool accumulateSelection = false;
  bool showSelectionHighlight = false;
  M_<ControlPoint> selectedCageQuads;
};
extern ViewSelection g_viewSelection;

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
inline bool& radiusHandleGrabbed = g_hover.radiusHandleGrabbed;
inline int& grabbedRingHandle = g_hover.grabbedRingHandle;
inline int& grabbedRingBuildHandle = g_hover.grabbedRingBuildHandle;
inline bool& tugRadiusGrabbed = g_hover.tugRadiusGrabbed;
inline int& hoveredViewpointHandle = g_hover.hoveredViewpointHandle;
inline bool& cagePointsMode = g_hover.cagePointsMode;
inline bool& pointJustInserted = g_hover.pointJustInserted;
inline M_<Ptr<Node>>& selectedObjects = g_viewSelection.selectedObjects;
inline M_<Vec3<float>>& selectedControlPointStarts = g_viewSelection.selectedControlPointStarts;
inline int& currentControlPoint = g_viewSelection.currentControlPoint;
inline M_<Vec3<float>>& dragStartPositions = g_viewSelection.dragStartPositions;
inline Vec3<float>& selectionCentroid = g_viewSelection.selectionCentroid;
inline M_<int>& selectedCagePoints = g_viewSelection.selectedCagePoints;
inline M_<S_VertexIndex>& selectedTriangles = g_viewSelection.selectedTriangles;
inline bool& accumulateSelection = g_viewSelection.accumulateSelection;
inline bool& showSelectionHighlight = g_viewSelection.showSelectionHighlight;
inline M_<ControlPoint>& g_selectedCageQuads = g_viewSelection.selectedCageQuads;

// The transform tool's selectObject field: clicks pick and move whole objects (false without the
// tool).
bool transformCPSelectsObjects();

// Start of a hover pass: no target, nothing under the mouse, the nearest distance reset.
void resetHoverState();
