#pragma once

// A planar NURBS curve as a visual aid: the curve sampled finely through the NURBS kernel, its
// control polygon back from the last point to the first, and a marker per control point (on points
// 0, 1, 3, 5, ... and the last of a quadratic Bezier spline), red on the selected one. y is drawn
// times yScale; the curve plane is placed by `matrix`. The sound nodes and the NURBS lathe show
// their curves through it.

#include "aids/aid_geometry.h"
#include "core/array.h"
#include "core/values.h"

// The curve aid's own line set and its points, drawn as child 0 of the handle group
// (g_aidLineHolder): no other aid writes them, so a drag step resamples only what moved. Both null
// while those gizmo pieces are missing. Further lines shown with the curve (sound ticks) append to it.
AidLines curveAidLines();

// u0 and u1 bound the parameter range; two control points draw no samples. No control points
// show nothing. Knots or weights too few for the points throw that list.
void showNurbsCurveAid(const M_<Vec2<float>>& design, const M_<Vec2<float>>& weighted,
                       const M_<float>& weights, const M_<float>& knots, int sel, float u0, float u1,
                       int degree, float yScale, const Matrix& matrix);

class IndexedLineSet;

// Appends to the line set a polyline along the NURBS curve through `points` (weighted by `weights`
// for the kernel), closed by -1: two points draw their segment; n > 2 points draw 100 n - 99 points,
// the last exactly on the last control point. No points append nothing.
void appendNurbsCurve3(IndexedLineSet& lines, const M_<Vec3<float>>& points, const M_<float>& weights,
                       const M_<float>& knots, float u0, float u1, int degree);
