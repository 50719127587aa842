#pragma once

// Pole maps: a poly map whose centre is a patch's top (north) or bottom (south) edge is a disc. These
// turn patch parameters (u, v) into points of such a disc and back. The list forms work in place,
// last entry first; 3-D entries keep (u, v) in x and y and get z = 0. Angles are single precision,
// 2π being 6.283185307179586.

#include "core/array.h"
#include "core/values.h"

inline constexpr double kPoleFullTurn = 6.283185307179586;

// (u, v) to the disc: north (-r sin θ, r cos θ) with r = 1 - v, south (-v sin θ, -v cos θ), θ = 2πu.
void northPoleToFlat(M_<Vec3<float>>& points);
void northPoleToFlat(M_<Vec2<float>>& points);
void southPoleToFlat(M_<Vec3<float>>& points);
void southPoleToFlat(M_<Vec2<float>>& points);

// A disc point to (u, v). North: the centre gives (0, 1), a radius of 1 or more (0, 0); otherwise
// (θ / 2π, 1 - r) with θ = acos(y / r), 2π - θ where x > 0. South: the centre gives (0, 0), a
// radius of 1 or more (0, 1); otherwise (θ / 2π, r) with θ = asin(y / r) + π/2, 2π - θ where x > 0.
Vec2<float> northPoleUV(Vec2<float> point);
Vec2<float> southPoleUV(Vec2<float> point);
void flatToNorthPole(M_<Vec3<float>>& points);
void flatToNorthPole(M_<Vec2<float>>& points);
void flatToSouthPole(M_<Vec3<float>>& points);
void flatToSouthPole(M_<Vec2<float>>& points);

// (u, v) to (1 - u, 1 - v).
void flipUV(M_<Vec3<float>>& points);
void flipUV(M_<Vec2<float>>& points);
