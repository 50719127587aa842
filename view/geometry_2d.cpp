/*
 * Tests projected points, segments and triangles against one another and against the rubber band
 * in selectionRectangle. The band tests share that one rectangle and expect
 * normalizeSelectionRectangle to have ordered and projected its corners already. The scan-line
 * functions find where a triangle's edges pass p's height, and isPointInTriangleWithDepth joins a
 * rising and a falling crossing to get the depth at p.
 */
#include "view/geometry_2d.h"

#include <cmath>
#include <utility>

#include "core/editor_state.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"  // g_eyeDistance
#include "view/view_mapping.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"

SelectionRectangle selectionRectangle;
EDITOR_STATE(selectionRectangle)
RubberBandState g_rubberBand;
EDITOR_STATE(g_rubberBand)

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
  // t is the fraction of the way from p1 to p2: for (0,0)-(2,0) and (1,-1)-(1,1) it is 2 / 4 =
  // 0.5, which gives (1, 0).
  const float t = ((p1.y - p3.y) * d2.x - (p1.x - p3.x) * d2.y) / (d1.x * d2.y - d1.y * d2.x);
  return {p1.x + t * d1.x, p1.y + t * d1.y};
}

// Both crossing parameters are compared with the segment lengths in one scale: with s the sum of the
// two offsets between the ends, the segments meet when |d1 x s| and |s x d2| stay within |d1 x d2|.
bool crossCompare2d(Vec2<float> p1, Vec2<float> p2, Vec2<float> p3, Vec2<float> p4) {
  const Vec2<float> d1 = minus(p2, p1), d2 = minus(p4, p3);
  // s is twice p3 - p1, plus d2 - d1, so s x d2 equals (2t - 1) times d1 x d2, and |2t - 1| <= 1
  // means t from 0 to 1 without a division. For (0,0)-(2,0) and (3,-1)-(3,1), a is 4 and b is 8,
  // so they miss.
  const Vec2<float> s{(p3.x - p1.x) + (p4.x - p2.x), (p3.y - p1.y) + (p4.y - p2.y)};
  const float a = std::fabs(cross(d1, d2));
  const float b = std::fabs(cross(s, d2));
  if (a < b) return false;
  return std::fabs(cross(d1, s)) <= a;
}

void normalizeSelectionRectangle(bool perspective) {
  SelectionRectangle& r = selectionRectangle;
  if (r.x1 < r.x0) std::swap(r.x0, r.x1);
  if (r.y1 > r.y0) std::swap(r.y0, r.y1);
  if (!perspective) return;
  // Call once for each band: a second call in perspective would divide the corners again. With an
  // eye distance of 10 and z0 = 0, x0 = 3 becomes 0.3, the scale in which SelectionRectangleTest
  // compares its points.
  const float near = g_eyeDistance - r.z0, far = g_eyeDistance - r.z1;
  r.x0 /= near;
  r.y0 /= near;
  r.x1 /= far;
  r.y1 /= far;
}

bool isViewPointInSelectionRectangle(float px, float py) {
  const SelectionRectangle& r = selectionRectangle;
  return r.x0 < px && px < r.x1 && r.y0 > py && py > r.y1;
}

bool isPointInSelectionRectangle(const Vec3<float>& point) {
  // The band's corners were projected when it was ordered; the point goes the same way.
  return currentSelectionRectangleTest()(point);
}

// The test holds its own copies, so one kept across a camera move or a new band still answers for
// the old ones.
SelectionRectangleTest currentSelectionRectangleTest() {
  return {cachedCameraMatrix, perspectiveView != 0, g_eyeDistance, selectionRectangle};
}

bool segmentCrossesSelectionRect(Vec2<float> a, Vec2<float> b) {
  const SelectionRectangle& r = selectionRectangle;
  const Vec2<float> leftTop{r.x0, r.y0}, rightTop{r.x1, r.y0}, rightBottom{r.x1, r.y1}, leftBottom{r.x0, r.y1};
  return crossCompare2d(a, b, leftTop, rightTop) || crossCompare2d(a, b, rightTop, rightBottom) ||
         crossCompare2d(a, b, leftBottom, rightBottom) || crossCompare2d(a, b, leftTop, leftBottom);
}

// False also for a triangle wholly inside the band and for one that covers it;
// isViewPointInSelectionRectangle on a corner tells the first, selectionCornerInTriangle the
// second.
bool triangleCrossesSelectionRect(Vec2<float> a, Vec2<float> b, Vec2<float> c) {
  return segmentCrossesSelectionRect(a, b) || segmentCrossesSelectionRect(b, c) ||
         segmentCrossesSelectionRect(c, a);
}

bool selectionCornerInTriangle(Vec2<float> a, Vec2<float> b, Vec2<float> c) {
  const SelectionRectangle& r = selectionRectangle;
  return isPointInTriangle2D(a, b, c, {r.x0, r.y0}) || isPointInTriangle2D(a, b, c, {r.x1, r.y1});
}

float distance2D(Vec2<float> a, Vec2<float> b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// edge must not be negative, as its remainder is the index. The line has no ends: for an edge
// (0,0)-(4,0) the point (6,3) is 12 / 4 = 3 away.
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

bool isFrontFacing2D(Vec2<float> a, Vec2<float> b, Vec2<float> c) {
  return isTriangleFrontFacing2D(b, c, a);
}

bool isFrontFacing3D(const Vec3<float>& p0, const Vec3<float>& p1, const Vec3<float>& p2) {
  return isTriangleFrontFacing2D({p0.x, p0.y}, {p1.x, p1.y}, {p2.x, p2.y});
}

bool isPointStrictlyInTriangle2D(Vec2<float> a, Vec2<float> b, Vec2<float> p, Vec2<float> c) {
  const float s = cross(minus(b, a), minus(p, a));
  // p is inside when it lies on the same side of all three edges, so the other two turns must
  // share the sign of s. s = 0 makes both products 0 and the answer false.
  return cross(minus(a, c), minus(p, c)) * s > 0 && cross(minus(c, b), minus(p, b)) * s > 0;
}

namespace {

// Edge i of the triangle crosses p's height climbing (or descending) when p.y lies between its ends;
// the crossing is the fraction of the way from its lower end, which is not a number for a horizontal
// edge, and then the caller's comparisons fail.
template <class Corner, class Crossing>
bool edgeCrossing(const Corner corners[3], int& edge, Vec2<float> p, Crossing& crossing, int tries, bool rising) {
  for (int attempt = 0; attempt < tries; ++attempt) {
    const int i = edge % 3;
    edge = i;
    const Corner& from = rising ? corners[i] : corners[(i + 1) % 3];
    const Corner& to = rising ? corners[(i + 1) % 3] : corners[i];
    if (from.y <= p.y && p.y <= to.y) {
      const float t = (p.y - from.y) / (to.y - from.y);
      crossing.x = from.x + t * (to.x - from.x);
      crossing.y = p.y;
      if constexpr (requires { crossing.z; }) crossing.z = from.z + t * (to.z - from.z);
      return true;
    }
    edge = i + 1;
  }
  return false;
}

}  // namespace

bool triangleRisingEdgeCrossing(const Vec2<float> corners[3], int& edge, Vec2<float> p, Vec2<float>& crossing) {
  return edgeCrossing(corners, edge, p, crossing, 3, true);
}

bool triangleFallingEdgeCrossing(const Vec2<float> corners[3], int& edge, Vec2<float> p, Vec2<float>& crossing) {
  return edgeCrossing(corners, edge, p, crossing, 2, false);
}

bool triangleRisingEdgeCrossing3D(const Vec3<float> corners[3], int& edge, Vec2<float> p, Vec3<float>& crossing) {
  return edgeCrossing(corners, edge, p, crossing, 3, true);
}

bool triangleFallingEdgeCrossing3D(const Vec3<float> corners[3], int& edge, Vec2<float> p, Vec3<float>& crossing) {
  return edgeCrossing(corners, edge, p, crossing, 2, false);
}

bool isPointInTriangleWithDepth(const Vec3<float> corners[3], Vec2<float> p, Vec3<float>& out) {
  int edge = 0;
  Vec3<float> rising, falling;
  if (!triangleRisingEdgeCrossing3D(corners, edge, p, rising)) return false;
  // The search goes on from the edge after the rising one, so the falling crossing's two tries
  // cover the other two edges.
  edge += 1;
  if (!triangleFallingEdgeCrossing3D(corners, edge, p, falling)) return false;
  // Written as a negated test so that a NaN crossing is refused as well.
  if (!(falling.x <= p.x && p.x <= rising.x)) return false;
  // For corners (0,0,0), (4,0,8), (0,4,0) and p = (1,1) the crossings are x = 0, z = 0 and x = 3,
  // z = 6, so the depth is 1/3 * 6 = 2. Crossings that coincide at a corner give 0 / 0.
  const float depth = falling.z + (p.x - falling.x) / (rising.x - falling.x) * (rising.z - falling.z);
  if (std::isnan(depth)) return false;  // no NaN enters the pick state
  out = {p.x, p.y, depth};
  return true;
}
