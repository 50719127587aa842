#pragma once

// Finding the control point under the mouse: every mouse move over the 3D view without a button runs
// this pass when the selected node's control points are shown. It records the point in the hover
// state (view/hover_state.h) for the next press and chooses the cursor.

#include "core/values.h"
#include "view/hover_state.h"

class Node;
class NurbsLathe;
class NurbsPatch;
class Quiltex;


// The pass over the model of the selected node.
void hoverControlPoints(Quiltex& model);
// The selected node is a NurbsPatch (or subclass), or in animation mode a part whose model animates
// its control points.
bool controlPointsEditable();

// The square tests (pickTolerance, strict), each with a view position:
// nearest-patch test of a plain point (marks it, sets pointUnderMouse);
bool hitTestPointNearest(bool perspective, const Vec3<float>& view);
// first-hit test of point i of the patch: hidden points (back-face toggle) and the point already
// recorded are refused; then the nearest-patch rule;
bool hitTestControlPointNearest(int index, NurbsPatch& patch, const Vec3<float>& view);
// nearest test of cage corner i: accepted when nearer on the view plane than g_pickDistance; records
// the corner's patch point.
bool hitTestCagePointNearest(const Vec3<float>& view, NurbsPatch& patch, int cornerIndex);

// The display kinds of a patch's points.
bool hoverPatchPoints(NurbsPatch& patch, const Matrix& modelToView);
bool hoverPatchPointsByKnots(NurbsPatch& patch, const Matrix& modelToView);
bool hoverCageCorners(NurbsPatch& patch, const Matrix& modelToView);
// The selected control points, from the last to the first.
bool hoverSelectedPoints();
// The lathe's profile points, from the last to the first, stepping over tangent points.
bool hoverLatheProfilePoints(NurbsLathe& lathe, bool perspective);
// The profile-point hover of the selected NURBS lathe (with its cursor); false when no lathe is
// selected, or whole objects are picked.
bool hoverSelectedNurbsLathe();

// The model of the selected node (a patch's or a part's), or none.
Quiltex* hoveredModel();

// The hook the model's cage-vertex table calls for each shared cage vertex.
bool hoverControlPointHook(int index, Node* patch, const Vec3<float>& view);

// Whether point i of a direction of `count` points is offered by the ordinary display: along an open
// quadratic direction the first, the odd and the last points, along closed quadratic rows only the
// odd ones, along any other kind every point.
bool isShownCagePoint(int i, int count, bool quadratic, bool closed);
