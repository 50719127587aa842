#pragma once

// Keeping the sound curves' lists consistent: weighted and design points, weights, knots.

#include "core/array.h"
#include "core/values.h"

// The design points: weighted points divided by their weights (copies without weights).
template <class V>
void unweightCurvePoints(const M_<V>& weighted, const M_<float>& weights, M_<V>& design);

// Inserts a point halfway between the selected point and the next one (before the last point
// when the last is selected) with weight 1, remakes integer clamped knots and selects it.
void insertCurvePoint(M_<Vec2<float>>& points, M_<float>& weights, M_<float>& knots, int& selected);

// Removes the selected point and its weight unless the curve holds just two points or the
// first point is selected; remakes the knots. Answers whether a point was removed.
bool removeCurvePoint(M_<Vec2<float>>& points, M_<float>& weights, M_<float>& knots, int& selected);
