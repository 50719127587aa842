/*
 * Converts between patch parameters and points of a unit disc, in both directions and for either
 * pole. Each list function hands its per-point formula to mapAll, which rewrites the caller's list
 * in place and keeps no state. Going to the disc and back restores a point strictly between centre
 * and rim up to rounding; at the centre and the rim u comes back as 0.
 */
#include "nurbs/pole_maps.h"

#include <cmath>

namespace {

constexpr double kQuarterTurn = 1.5707963267948966;

Vec2<float> northToFlat(Vec2<float> uv) {
  const float theta = static_cast<float>(kPoleFullTurn * uv.x);
  const float r = 1.0f - uv.y;
  return {-r * std::sin(theta), r * std::cos(theta)};
}

Vec2<float> southToFlat(Vec2<float> uv) {
  const float theta = static_cast<float>(kPoleFullTurn * uv.x);
  return {-uv.y * std::sin(theta), -uv.y * std::cos(theta)};
}

// The angle of the side x > 0 is measured the other way round; a negative angle (from a rounding
// outside acos or asin's range) counts as 0.
float turnFraction(float theta, float x) {
  if (x > 0) theta = static_cast<float>(kPoleFullTurn - theta);
  // The negated test also catches NaN, which acos and asin return for arguments beyond 1 in size.
  if (!(theta >= 0)) theta = 0;
  return static_cast<float>(theta / kPoleFullTurn);
}

Vec2<float> flip(Vec2<float> uv) {
  return {1.0f - uv.x, 1.0f - uv.y};
}

Vec2<float> uvOf(const Vec2<float>& p) {
  return p;
}
Vec2<float> uvOf(const Vec3<float>& p) {
  return {p.x, p.y};
}
void store(Vec2<float>& p, Vec2<float> value) {
  p = value;
}
void store(Vec3<float>& p, Vec2<float> value) {
  p = {value.x, value.y, 0.0f};
}

// The uvOf and store overloads let one loop serve both point types.
template <class Point, class Map>
void mapAll(M_<Point>& points, Map map) {
  for (int i = points.count - 1; i >= 0; --i) store(points.data[i], map(uvOf(points.data[i])));
}

}  // namespace

Vec2<float> northPoleUV(Vec2<float> point) {
  const float r = std::sqrt(point.x * point.x + point.y * point.y);
  // The centre has no angle and would divide by zero below.
  if (r == 0) return {0, 1};
  if (r >= 1) return {0, 0};
  // North (0.75, 0.5) lies at (0.5, 0): acos gives a quarter turn, x > 0 makes it three quarters,
  // so u = 0.75 again.
  return {turnFraction(std::acos(point.y / r), point.x), 1.0f - r};
}

Vec2<float> southPoleUV(Vec2<float> point) {
  const float r = std::sqrt(point.x * point.x + point.y * point.y);
  if (r == 0) return {0, 0};
  if (r >= 1) return {0, 1};
  return {turnFraction(static_cast<float>(std::asin(point.y / r) + kQuarterTurn), point.x), r};
}

void northPoleToFlat(M_<Vec3<float>>& points) {
  mapAll(points, northToFlat);
}
void northPoleToFlat(M_<Vec2<float>>& points) {
  mapAll(points, northToFlat);
}
void southPoleToFlat(M_<Vec3<float>>& points) {
  mapAll(points, southToFlat);
}
void southPoleToFlat(M_<Vec2<float>>& points) {
  mapAll(points, southToFlat);
}
void flatToNorthPole(M_<Vec3<float>>& points) {
  mapAll(points, northPoleUV);
}
void flatToNorthPole(M_<Vec2<float>>& points) {
  mapAll(points, northPoleUV);
}
void flatToSouthPole(M_<Vec3<float>>& points) {
  mapAll(points, southPoleUV);
}
void flatToSouthPole(M_<Vec2<float>>& points) {
  mapAll(points, southPoleUV);
}
void flipUV(M_<Vec3<float>>& points) {
  mapAll(points, flip);
}
void flipUV(M_<Vec2<float>>& points) {
  mapAll(points, flip);
}
