#pragma once

// A planar NURBS curve as a visual aid: the curve sampled finely through the NURBS kernel, its
// control polygon back from the last point to the first, and a marker per control point (on points
// 0, 1, 3, 5, ... and the last of a quadratic Bezier spline), red on the selected one. y is drawn
// times yScale; the curve plane is placed by `matrix`. The sound nodes and the NURBS lathe show
// their curves through it.

#include "core/array.h"
#include "core/values.h"

// u0 and u1 bound the parameter range; two control points draw no samples. No control points
// show nothing.
void showNurbsCurveAid(const M_<Vec2<float>>& design, const M_<Vec2<float>>& weighted,
                       const M_<float>& weights, const M_<float>& knots, int sel, float u0, float u1,
                       int degree, float yScale, const Matrix& matrix);
