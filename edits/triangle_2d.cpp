/*
 * Cuts the triangle with the horizontal line through p and keeps the leftmost and rightmost
 * crossings, so clockwise and counter-clockwise corners both work. One function compares p.x with
 * that span; the other also carries a height with each end and blends the two.
 */
#include "edits/triangle_2d.h"

#include <algorithm>

namespace {

// The x where the edge a-b crosses the height y, when it spans it (ends included).
bool edgeCrossing(Vec2<float> a, Vec2<float> b, float y, float& x) {
  if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) return false;
  // A level edge would divide by zero, so it yields its left end and the caller adds the right
  // one. From (0, 0) to (4, 2), y = 1 gives x = 2.
  x = a.y == b.y ? std::min(a.x, b.x) : a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
  return true;
}

// A point of the scan line with the triangle's height there.
struct ScanPoint {
  float x, height;
};

void widen(ScanPoint point, bool& any, ScanPoint& low, ScanPoint& high) {
  // The first point sets both ends; later ones must lie strictly further out, so a tie in x keeps
  // the earlier height.
  if (!any || point.x < low.x) low = point;
  if (!any || point.x > high.x) high = point;
  any = true;
}

}  // namespace

bool isPointInTriangle2D(Vec2<float> a, Vec2<float> b, Vec2<float> c, Vec2<float> p) {
  float low = 0, high = 0, x = 0;
  bool any = false;
  const Vec2<float> edges[3][2] = {{a, b}, {b, c}, {c, a}};
  for (const auto& edge : edges) {
    if (!edgeCrossing(edge[0], edge[1], p.y, x)) continue;
    if (edge[0].y == edge[1].y) {
      const float other = std::max(edge[0].x, edge[1].x);
      low = any ? std::min(low, x) : x;
      high = any ? std::max(high, other) : other;
    } else {
      low = any ? std::min(low, x) : x;
      high = any ? std::max(high, x) : x;
    }
    any = true;
  }
  return any && p.x >= low && p.x <= high;
}

bool triangleHeightAt(const Vec3<float>& a, const Vec3<float>& b, const Vec3<float>& c, Vec2<float> p,
                      float& height) {
  ScanPoint low{0, 0}, high{0, 0};
  bool any = false;
  const Vec3<float>* edges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
  for (const auto& edge : edges) {
    const Vec3<float>& u = *edge[0];
    const Vec3<float>& v = *edge[1];
    if (p.y < std::min(u.y, v.y) || p.y > std::max(u.y, v.y)) continue;
    if (u.y == v.y) {
      widen({u.x, u.z}, any, low, high);
      widen({v.x, v.z}, any, low, high);
      continue;
    }
    const float t = (p.y - u.y) / (v.y - u.y);
    widen({u.x + t * (v.x - u.x), u.z + t * (v.z - u.z)}, any, low, high);
  }
  if (!any || p.x < low.x || p.x > high.x) return false;
  // A zero-width span, as where the line only touches a corner, would divide by zero. Ends (0, 0)
  // and (4, 8) give 2 at p.x = 1.
  height = high.x == low.x ? low.height
                           : low.height + (p.x - low.x) / (high.x - low.x) * (high.height - low.height);
  return true;
}
