#pragma once

// The mouse on the view plane and the square tests that compare it with handles and points.
//
// View space has x right, y up and z towards the viewer; the eye sits at (0, 0, g_eyeDistance).
// Every test applies the pick projection to both the candidate and mouseViewPosition (with the
// mouse's own z) before comparing them: in perspective view x and y are divided by
// (g_eyeDistance - z). A tolerance is the half side of a square around the mouse, and both |dx|
// and |dy| must be strictly below it.

#include "core/values.h"

class Node;
class Transform;

// The half side of the hover and selection square: 2.5 x the load-time viewUnitsPerPixel (0.01).
extern const float pickTolerance;

// The marker the renderer draws at the handle or point under the mouse (also named g_pickMarker): a
// Transform of the editor's gizmo scene, made on first use. Hit tests write its translation value
// directly, without its change handler.
Transform& handleMarker();

// The point carried by the matrix (a row vector times m).
Vec3<float> carried(const Matrix& m, const Vec3<float>& p);

// The pick projection of a view-space point.
Vec2<float> pickProjection(const Vec3<float>& p, bool perspective);
// Whether the view-space point lies in the square of half side tolerance around the mouse.
bool isInMouseSquare(const Vec3<float>& p, bool perspective, float tolerance);

// The view-plane point (z 0) of a pixel of the 3D view: the window centre maps to (0, 0); in
// perspective view the point of the plane z = 0 under the pixel for an eye distance of 3, in
// orthographic view the view-space x and y under it.
Vec3<float> screenToViewPlane(int px, int py);
// mouseViewPosition's x and y from the last mouse position (g_mouseX, g_mouseY); z is kept.
void updateMouseViewPosition();

// Is the mouse over the handle at view position (x, y, z) (pickTolerance); a hit moves the marker
// there, keeps the grab offset and makes shownAid the picked node.
bool hitTestHandle(bool perspective, float x, float y, float z);
// The same square test, accepted only when the handle is the nearest Art candidate so far; a hit
// marks it and sets pointUnderMouse, but leaves pickedNode.
bool hitTestNearestArtHandle(bool perspective, float x, float y, float z);
// The nearest-candidate bookkeeping of a pass: the distance d from the candidate to the point at the
// eye's depth straight out from the mouse. While pointUnderMouse holds and dragTarget is an Art (a
// NurbsPatch) a candidate must be strictly nearer than g_pickDistance; an accepted one sets it to d.
bool isNearestArtPickSoFar(float x, float y, float z);
bool isNearestPatchPickSoFar(float x, float y, float z);
