#pragma once

// Two-dimensional tests on projected view points: lines and segments, the rubber-band selection
// rectangle of the 3D view, and triangles against it. Points are (x, y) in projected view
// coordinates.

#include "core/values.h"
#include "edits/triangle_2d.h"  // isPointInTriangle2D

// The rubber band of the 3D view: two view-plane corners (x0, y0, z0 and x1, y1, z1). While it is
// drawn the corners are mouse positions; normalizeSelectionRectangle puts the left, top corner first
// and the right, bottom one second, which is the form every test of it reads.
struct SelectionRectangle {
  float x0 = 0, y0 = 0, z0 = 0;
  float x1 = 0, y1 = 0, z1 = 0;
};
extern SelectionRectangle selectionRectangle;
// The rectangle selections armed by their commands, and a band being drawn (editor state: view and
// drag).
struct RubberBandState {
  bool selectArmed = false;
  bool unselectArmed = false;
  bool inProgress = false;
};
extern RubberBandState g_rubberBand;

// Puts x0 left and y0 on top; in perspective divides each corner by (eye distance - its z).
void normalizeSelectionRectangle(bool perspective);
// Strictly inside: a point on an edge is outside.
bool isViewPointInSelectionRectangle(float px, float py);
// The point carried by the cached camera matrix and projected by the pick projection (the view's
// perspective switch), as the ordered corners were, then the test above.
bool isPointInSelectionRectangle(const Vec3<float>& point);
// That test with the camera matrix, the projection and the rectangle read once: loops over many
// points call it inline, with the same arithmetic.
struct SelectionRectangleTest {
  Matrix camera;
  bool perspective = false;
  float eyeDistance = 0;
  SelectionRectangle band;

  bool operator()(const Vec3<float>& point) const {
    const float* e = camera.m;
    float x = point.x * e[0] + point.y * e[4] + point.z * e[8] + e[12];
    float y = point.x * e[1] + point.y * e[5] + point.z * e[9] + e[13];
    if (perspective) {
      const float distance = eyeDistance - (point.x * e[2] + point.y * e[6] + point.z * e[10] + e[14]);
      x = x / distance;
      y = y / distance;
    }
    return band.x0 < x && x < band.x1 && band.y0 > y && y > band.y1;
  }
};
SelectionRectangleTest currentSelectionRectangleTest();

// The point where the line through p1, p2 crosses the line through p3, p4; parallel lines divide by
// zero (callers avoid them).
Vec2<float> lineIntersection2D(Vec2<float> p1, Vec2<float> p2, Vec2<float> p3, Vec2<float> p4);

// Whether the segments p1-p2 and p3-p4 touch or cross, end points included.
bool crossCompare2d(Vec2<float> p1, Vec2<float> p2, Vec2<float> p3, Vec2<float> p4);

// Whether the segment crosses one of the four edges of the selection rectangle (top, right, bottom,
// left); a segment wholly inside crosses none.
bool segmentCrossesSelectionRect(Vec2<float> a, Vec2<float> b);

// Whether an edge a-b, b-c or c-a of the triangle crosses an edge of the selection rectangle.
bool triangleCrossesSelectionRect(Vec2<float> a, Vec2<float> b, Vec2<float> c);

// Whether the corner (x0, y0) or else the corner (x1, y1) of the selection rectangle lies inside the
// triangle.
bool selectionCornerInTriangle(Vec2<float> a, Vec2<float> b, Vec2<float> c);

float distance2D(Vec2<float> a, Vec2<float> b);

// The distance from (x, y) to the straight line through edge `edge` of the triangle (from corner
// edge to corner edge + 1, modulo 3).
float distanceToTriangleEdgeLine(int edge, const Vec2<float> corners[3], float x, float y);

// The winding tests answer whether the corners turn counter-clockwise with x right and y up: a front
// face on the screen. They take the z of the program's triangle normal (p2 - p0) x (p1 - p0); a
// degenerate triangle is no front face.
bool isTriangleFrontFacing2D(Vec2<float> a, Vec2<float> b, Vec2<float> c);
// The same turning, taken from b: b, c, a.
bool isFrontFacing2D(Vec2<float> a, Vec2<float> b, Vec2<float> c);
// Only x and y of the corners decide.
bool isFrontFacing3D(const Vec3<float>& p0, const Vec3<float>& p1, const Vec3<float>& p2);

// Whether p lies strictly inside the triangle a, b, c, for either winding (argument order as
// written); a point on an edge and a degenerate triangle give false.
bool isPointStrictlyInTriangle2D(Vec2<float> a, Vec2<float> b, Vec2<float> p, Vec2<float> c);

// The scan-line crossings of a triangle's edges at p's height. edge names the first edge tried
// (from corner edge to corner edge + 1, modulo 3) and is left on the edge found. The rising
// crossing tries up to three edges that climb through p.y (ends included), the falling one up to
// two that descend through it. A horizontal edge at p's height gives no number and so no crossing.
bool triangleRisingEdgeCrossing(const Vec2<float> corners[3], int& edge, Vec2<float> p, Vec2<float>& crossing);
bool triangleFallingEdgeCrossing(const Vec2<float> corners[3], int& edge, Vec2<float> p, Vec2<float>& crossing);
// The same on corners that carry a depth in z, interpolated with the same fraction.
bool triangleRisingEdgeCrossing3D(const Vec3<float> corners[3], int& edge, Vec2<float> p, Vec3<float>& crossing);
bool triangleFallingEdgeCrossing3D(const Vec3<float> corners[3], int& edge, Vec2<float> p, Vec3<float>& crossing);

// Whether p lies between the falling and the rising crossing of a counter-clockwise triangle (both
// ends included; a clockwise triangle holds no point); out = (p.x, p.y, the depth there). On a miss
// out is not written.
bool isPointInTriangleWithDepth(const Vec3<float> corners[3], Vec2<float> p, Vec3<float>& out);
