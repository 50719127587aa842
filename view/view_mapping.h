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

// The pointer and the view space meet through the projection the renderer draws with: the device's
// camera sits at (0, 0, g_eyeDistance) looking down -z, and perspectiveView chooses its perspective
// or orthographic projection (g_projectionMatrix). A pixel stands for a line of sight; these map it
// onto a depth and back, so whatever depth a point lies at, it shows under the pixel it maps from.

// The view-space point at view depth `depth` under the pixel of the 3D view: in perspective view the
// point of the plane z = depth facing the eye, in orthographic view the view-space x and y under it.
// The window centre maps to (0, 0, depth).
Vec3<float> viewPointUnderPixel(int px, int py, float depth);
// The point of the plane z = 0 under the pixel.
Vec3<float> screenToViewPlane(int px, int py);
// The window pixel (fractional) where the view-space point shows; false for a point at or behind
// the eye, or off every pixel.
bool viewPointPixel(const Vec3<float>& view, float& px, float& py);
// mouseViewPosition's x and y from the last mouse position (g_mouseX, g_mouseY), at the depth it
// holds (the grabbed handle's, 0 until a grab): a dragged point stays under the pointer. z is kept.
// Answers the point.
Vec3<float> updateMouseViewPosition();
// A grab or a tool's click puts the point a drag follows onto its handle (a view-plane point at the
// handle's depth); the next moves carry it from there.
void placeDragPoint(const Vec3<float>& viewPoint);
// The drag's point goes onto the view's centre line, keeping its depth.
void centreDragPoint();
// The pointer's place at view depth z: mouseViewPosition moves along its line of sight to depth z
// (nothing at or behind the eye). A grab takes its handle's depth so, and the offset it keeps from
// the pointer lies across the line of sight.
void moveMouseToDepth(float z);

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
