#include "view/geometry_2d.h"

#include <cmath>

SelectionRect g_selectionRect;

namespace {

float cross(Vec2<float> u, Vec2<float> v) {
  return u.x * v.y - u.y * v.x;
}

Vec2<float> minus(Vec2<float> a, Vec2<float> b) {
  return {a.x - b.x, a.y - b.y};
}

}  // namespace

Vec2<float> lineIntersection2D(Vec2<float> p1, Vec2<float> p2, Vec2<float> p3, Vec2<float> p4) {
  const Vec2<float> d1 = minus(p2, p1), d2 = minus(p4, p3);
  const float t = ((p1.y - p3.y) * d2.x - (p1.x - p3.x) * d2.y) / (d1.x * d2.y - d1.y * d2.x);
  return {p1.x + t * d1.x, p1.y + t * d1.y};
}

// Both crossing parameters are compared with the segment lengths in one scale: with s the sum of the
// two offsets between the ends, the segments meet when |d1 x s| and |s x d2| stay within |d1 x d2|.
bool crossCompare2d(Vec2<float> p1, Vec2<float> p2, Vec2<float> p3, Vec2<float> p4) {
  const Vec2<float> d1 = minus(p2, p1), d2 = minus(p4, p3);
  const Vec2<float> s{(p3.x - p1.x) + (p4.x - p2.x), (p3.y - p1.y) + (p4.y - p2.y)};
  const float a = std::fabs(cross(d1, d2));
  const float b = std::fabs(cross(s, d2));
  if (a < b) return false;
  return std::fabs(cross(d1, s)) <= a;
}

bool segmentCrossesSelectionRect(Vec2<float> a, Vec2<float> b) {
  const SelectionRect& r = g_selectionRect;
  const Vec2<float> c00{r.x0, r.y0}, c10{r.x1, r.y0}, c11{r.x1, r.y1}, c01{r.x0, r.y1};
  return crossCompare2d(a, b, c00, c10) || crossCompare2d(a, b, c10, c11) || crossCompare2d(a, b, c11, c01) ||
         crossCompare2d(a, b, c01, c00);
}

bool triangleCrossesSelectionRect(Vec2<float> a, Vec2<float> b, Vec2<float> c) {
  return segmentCrossesSelectionRect(a, b) || segmentCrossesSelectionRect(b, c) ||
         segmentCrossesSelectionRect(c, a);
}

bool selectionCornerInTriangle(Vec2<float> a, Vec2<float> b, Vec2<float> c) {
  const SelectionRect& r = g_selectionRect;
  return isPointInTriangle2D(a, b, c, {r.x0, r.y0}) || isPointInTriangle2D(a, b, c, {r.x1, r.y1});
}

float distance2D(Vec2<float> a, Vec2<float> b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

float distanceToTriangleEdgeLine(int edge, const Vec2<float> corners[3], float x, float y) {
  const Vec2<float> start = corners[edge % 3];
  const Vec2<float> end = corners[(edge + 1) % 3];
  const float dx = end.x - start.x, dy = end.y - start.y;
  const float length = std::hypot(dx, dy);
  if (length == 0) return distance2D(start, {x, y});
  return std::fabs(dx * (y - start.y) - dy * (x - start.x)) / length;
}

bool isTriangleFrontFacing2D(Vec2<float> a, Vec2<float> b, Vec2<float> c) {
  return (c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x) < 0;
}
