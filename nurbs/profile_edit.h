#pragma once

// Inserting and deleting the profile points of the lathe builds' curves, on the lathe's own lists.
// The edit position is the lathe's entry of its per-field int list (entry 0 for the point group,
// entry 2 for the radius group of a bendy lathe); each helper moves it as the edit requires.
// Indices are checked by the lists, which throw themselves when an edit position lies outside.

#include "core/array.h"
#include "core/values.h"

// Removes two profile points of a quadratic Bezier spline profile (keeping the point count odd)
// and rebuilds its knots. A profile of 3 points is left as it is; returns whether anything changed.
bool deleteProfilePointPair(M_<Vec2<float>>& points, M_<float>& weights, M_<float>& knots, int& editPosition);

// Bendy lathe profile (integer clamped knots): a new point halfway to the previous one.
void insertBendyPoint(M_<Vec3<float>>& points, M_<float>& weights, M_<float>& knots, int& editPosition);
bool deleteBendyPoint(M_<Vec3<float>>& points, M_<float>& weights, M_<float>& knots, int& editPosition);

// Bendy lathe radius graph: a radius list and the positions `at` along the profile.
void insertBendyRadius(M_<float>& radius, M_<float>& at, int& editPosition);
bool deleteBendyRadius(M_<float>& radius, M_<float>& at, int& editPosition);
