#pragma once

// Cutting a region pair in two by a stroke of two view points, each near an edge of the pair's own
// polygon as the region aid draws it: both borders gain a point on each crossed edge and the pair
// is replaced by one pair for each side of the cut.

#include <functional>

#include "core/array.h"
#include "core/values.h"

class Lock;

// Whether c lies within 0.01 of the line through a and b (both bounds excluded); t receives c's
// fraction along a-b, not limited to 0 .. 1.
bool nearLineFraction(Vec2<float> a, Vec2<float> b, Vec2<float> c, float& t);

// Where a border point of a lock shows in the view's 2-D coordinates.
using BorderProjection = std::function<Vec2<float>(Lock& lock, int borderIndex)>;

// The first edge j (corner j to corner j + 1, the last back to corner 0) of the polygon at `first`
// with n corners whose line passes near the point: its corner numbers and the point's fraction.
bool findEdgeUnderPoint(Lock& lock, int first, int n, const BorderProjection& project, Vec2<float> point,
                        int& start, int& end, float& t);

// Cuts the first pair of the lock (fed by `parent` and its unify list) whose own polygon the two
// stroke points lie on: the two halves are appended as new pairs and the cut pair is removed.
// The list must have passed checkRegionPairs. A pair fed by a lock that would not feed pairs at the
// end of the list (an earlier unify entry) is not cut. Answers whether a pair was cut.
bool cutRegionPairsByStroke(Lock& lock, Lock& parent, Vec2<float> first, Vec2<float> second,
                            const BorderProjection& project);
