#pragma once

// Drawing NURBS lines: every line of a model appends its polyline, sampled along the curve and
// coloured from its control-point colours, to the model's one line shape (a Shape holding an
// IndexedLineSet with a Coordinate and a Color). The build cycle empties the shape first.

#include "core/array.h"
#include "core/values.h"

class IndexedLineSet;
class Node;

// A line shape's line set when the node is a Shape holding one; none otherwise.
IndexedLineSet* lineSetOf(Node* shape);

// Empties the coordinates, colours and polylines of a line shape (nothing for another node).
void emptyLineShape(Node* shape);

// A new line shape: a Shape with an Appearance and a Material, and an IndexedLineSet with a new
// Coordinate and a new Color.
Node* newLineShape();

// Samples at most this many vertices per curve span, whatever steps asks (the field keeps its value).
constexpr int kMaxLineSteps = 1024;

// Appends one polyline to the line set: for d control points, (d - 2) * steps + 1 vertices (2 for a
// straight line of two points) at evenly spaced parameters from first towards last, the last vertex
// on the last control point, coloured by blendLineColours. Fewer than two points draw nothing. A
// knot list that does not fit the points and degree throws it; too few weights or colours throw
// their list.
void tessellateNurbsLine(const M_<Vec3<float>>& designPoints, const M_<Vec3<float>>& weightedPoints,
                         const M_<float>& weights, const M_<Color3f>& colours, const M_<float>& knots,
                         float first, float last, int degree, IndexedLineSet& lines, int steps);

// Writes the vertex colours of one polyline from entry first on: each control-point colour blends
// into the next over steps vertices (half as many for the first and the last span), then the last
// colour.
void blendLineColours(int pointCount, int steps, const M_<Color3f>& colours, int first, M_<Color3f>& out);
