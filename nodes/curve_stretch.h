#pragma once

// Stretching a 2D control curve about its origin.

#include "core/array.h"
#include "core/values.h"

// Scales every point by (at + add) / at in x and y, and turns every direction
// angle so that it stays the direction of the same, stretched tangent. Answers
// false and changes nothing when a component of at is 0 or there are fewer
// angles than points. A direction that the stretch flattens to nothing keeps
// its angle.
bool stretchCurve(M_<Vec2<float>>& points, M_<float>& angles, Vec2<float> at, Vec2<float> add);
