#pragma once

// Triangles in a plane: whether a point lies inside, and the height of a triangle whose corners
// carry heights at a point, both along the horizontal scan line through the point.

#include "core/values.h"

// Whether p lies inside the triangle a, b, c: its x between the crossings of the triangle's edges at
// p's height, both ends included.
bool isPointInTriangle2D(Vec2<float> a, Vec2<float> b, Vec2<float> c, Vec2<float> p);

// The height at p of the triangle whose corners are (x, y) with the height in z: interpolated
// along the edges to the scan line through p, then along the scan line. False, height untouched,
// when p lies outside the triangle.
bool triangleHeightAt(const Vec3<float>& a, const Vec3<float>& b, const Vec3<float>& c, Vec2<float> p,
                      float& height);
