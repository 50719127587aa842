#pragma once

// The planar path of an elliptic-arc curve sampled into a polyline: each piece between two control
// points is the arc of its fit that leaves the first point along that point's angle, 32 samples a
// piece, and the path ends exactly on its last point.

#include "core/array.h"
#include "core/values.h"

class EC2;

// 32 points of the arc that starts at (x0, y0) heading along angle t towards (x1, y1): local points
// (a cos θ - a, b sin θ) for θ = i φ / 32, φ = asin(min(s, 1)) with s the chord's projection on the
// start direction over b, carried by a turn of t - π/2 and a move to (x0, y0). The last point stops
// one step short of the arc's end.
void sampleBendArc(double x0, double y0, double t, double x1, double y1, double a, double b, Vec3<float>* out);

// 32 (n - 1) + 1 points for n control points. A curve without points, or a piece without its angle
// or semi-axes, throws the list concerned. (Both the effects' path and the bend's own path: also
// spelt EC2::sampleBendPath and ECBend::sampleBendPath.)
void sampleBendPath(EC2& curve, M_<Vec3<float>>& out);
