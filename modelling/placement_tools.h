#pragma once

// The sphere, box and NURBS lathe tools: their commands arm them for the selected part; clicks in the 3D view
// then place the build on the drawing plane of the reference grid (snapped to it) and size it, and
// the mouse moves between clicks size it live. With mirror drawing on, a build placed away from
// x = 0 gets a twin mirrored in x, the pair named "r_side" and "l_side" (made unique).

#include "core/values.h"

// The square of side 10000 centred on the origin in the grid's drawing plane (xz, else xy, else yz).
void drawingPlaneSquare(Vec3<float> corners[4]);
// Where the pick ray through the pointer's view-plane point `at` meets the square (c0, c1, c2) +
// (c2, c3, c0); false on a miss.
bool hitSquare(Vec3<float>& hit, const Vec3<float> corners[4], const Vec3<float>& at);
// The pick ray's point on the drawing plane; the origin on a miss.
Vec3<float> drawingPlanePoint(const Vec3<float>& at);

void buildSphereForSelPart();
void buildBoxForSelPart();
// The lathe tool: the first click places the lathe, each later click adds a point to its profile
// in the lathe's own plane; the lathe enters the build list with its third point.
void buildNurbsLatheForSelPart();

// A left press in the 3D view at the pointer's view-plane point `at` while the sphere or box tool
// is armed: the tool's next step; false when no such tool is armed (the press is then the view's
// own). A grabbed profile point leaves its tool in `picked`.
class Node;
bool placementToolClick(const Vec3<float>& at, Node*& picked);
// A mouse move over the 3D view while a tool sizes its build; false when no tool is sizing.
bool placementToolMove();
// Where the pointer goes after a click (the handle the next step drags), in world space; false when
// the last click asks for no move. Reading it clears it.
bool takePointerTarget(Vec3<float>& target);
