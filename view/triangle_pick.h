#pragma once

// Picking a model's triangles under the mouse: every triangle of every shown part of the model is
// tested in view space against the mouse's view-plane position; the hit nearest the eye wins. Only
// front faces (corners counter-clockwise on the screen) can be hit. A pass does not clear the pick
// result: its callers clear pickedNode before it.

#include "view/pick_state.h"
#include "core/values.h"

class Art;
class Node;
class Quiltex;
class TouchSensor;

// The pick result (pickedPart, pickedTriangle, pickedCorner, pickedCornerVertex, pickDepth,
// pickedPoint, pickedCornerViewPosition: view/pick_state.h) is written together by a successful
// triangle hit; pickedNode is the part owning the chosen corner, or the TouchSensor hit.

// The pass over the model's flat part list in order, each shown part's triangles from the last to
// the first; never stops early.
void pickModelTriangles(Quiltex& model);
// The same pass, a hit touching the sensor.
void pickModelTrianglesWith(Quiltex& model, TouchSensor& sensor);


// The point of a front-facing triangle under the mouse, for dropping a vertex onto a surface or
// drawing on one; false, out untouched, when the mouse is not over the triangle. Both refresh
// cachedCameraMatrix from the open scene (none: no hit). In orthographic view the point is the
// mouse's own x and y at the triangle's depth there; in perspective view it is where the ray from
// the eye through the mouse meets the triangle's plane.
// The view-space point where the ray from the eye (perspective view, g_eyeDistance) through the
// view point `through` meets the plane of the triangle (corners in view space); false, out untouched,
// when the ray passes outside the triangle on the screen, or when frontOnly is set and the triangle
// faces away.
bool pointOnEyeRay(Vec3<float>& out, const Vec3<float> (&view)[3], const Vec3<float>& through,
                   bool frontOnly);
// The view-space point on the part's triangle given by the index of its first corner; a corner or
// vertex index outside its list throws the list.
bool pickPointOnPartTriangle(Vec3<float>& out, int firstCorner, Art& part, bool perspective);
// The world-space point on the triangle of three world-space corners, in the view's own projection
// (perspectiveView).
bool pickPointOnWorldTriangle(Vec3<float>& out, const Vec3<float>& corner0, const Vec3<float>& corner1,
                              const Vec3<float>& corner2);
