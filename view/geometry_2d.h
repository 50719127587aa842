#pragma once

// Two-dimensional tests on projected view points: lines and segments, the rubber-band selection
// rectangle of the 3D view, and triangles against it. Points are (x, y) in projected view
// coordinates.

#include "core/values.h"
#include "edits/triangle_2d.h"  // isPointInTriangle2D

// The rubber-band rectangle: two x bounds and two y bounds (the first corner's, then the second's);
// the selection drag sets it.
struct SelectionRect {
  float x0 = 0, x1 = 0;
  float y0 = 0, y1 = 0;
};
extern SelectionRect g_selectionRect;

// The point where the line through p1, p2 crosses the line through p3, p4; parallel lines divide by
// zero (callers avoid them).
Vec2<float> lineIntersection2D(Vec2<float> p1, Vec2<float> p2, Vec2<float> p3, Vec2<float> p4);

// Whether the segments p1-p2 and p3-p4 touch or cross, end points included.
bool crossCompare2d(Vec2<float> p1, Vec2<float> p2, Vec2<float> p3, Vec2<float> p4);

// Whether the segment crosses one of the four edges of the selection rectangle.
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

// Whether a, b, c turn counter-clockwise with x right and y up: a front face on the screen.
bool isTriangleFrontFacing2D(Vec2<float> a, Vec2<float> b, Vec2<float> c);
