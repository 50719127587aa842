/*
 * Splits a polygon pair by finding the two edges a stroke crosses and building one polygon on each
 * side. cutRegionPairsByStroke offers the lock's pairs in turn to cutPair, which looks for both
 * points on the projected edges of the own polygon and reuses the edge numbers and fractions on
 * the feeding polygon, so both borders gain matching points. In the flat region list a negative
 * entry gives the corner count of the polygons after it.
 */
#include "builds/hair_strokes.h"

#include <cmath>

#include "builds/hair_regions.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr float kStrokeTolerance = 0.01f;

Vec2<float> lerp(Vec2<float> a, Vec2<float> b, float t) {
  return {(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y};
}

// start and end are corner numbers inside the polygon, not positions in the region list or border
// indices.
struct EdgeHit {
  int start = 0, end = 0;
  float t = 0;
};

// The corners of a polygon running from corner `from` up to, not including, corner `to`, cyclically.
M_<int> cornersBetween(const M_<int>& region, RegionPolygon polygon, int from, int to) {
  M_<int> corners;
  for (int j = from; j != to; j = (j + 1) % polygon.count) corners.append(region.data[polygon.first + j]);
  return corners;
}

// The two cut points frame the kept corners, hence the + 2: two corners of a quad give the count
// entry -4.
void appendPolygon(M_<int>& out, int firstNew, const M_<int>& corners, int lastNew) {
  out.append(-(corners.count + 2));
  out.append(firstNew);
  out.appendArray(corners);
  out.append(lastNew);
}

// The region list without the polygons whose number is listed; a kept polygon keeps its corner count
// (a count entry is written before it where it stood or where the running count changed).
M_<int> regionWithout(const M_<int>& region, int dropA, int dropB) {
  M_<int> kept;
  int n = 4, written = 4, polygon = 0;
  for (int i = 0; i < region.count;) {
    bool counted = false;
    if (region.data[i] < 0) {
      n = -region.data[i++];
      counted = true;
    }
    // A dropped polygon leaves written alone: if its -3 entry goes with it while written is 4, the
    // next three-cornered polygon gets a -3 of its own.
    if (polygon != dropA && polygon != dropB) {
      if (counted || n != written) kept.append(-n);
      written = n;
      for (int k = 0; k < n; ++k) kept.append(region.data[i + k]);
    }
    i += n;
    ++polygon;
  }
  return kept;
}

bool cutPair(Lock& lock, const RegionPair& pair, Vec2<float> first, Vec2<float> second,
             const BorderProjection& project) {
  const RegionPolygon own = pair.own, feeding = pair.feeding;
  EdgeHit one, two;
  // Both points are located before anything changes, so a miss leaves the borders and the list as
  // they were.
  if (!findEdgeUnderPoint(lock, own.first, own.count, project, first, one.start, one.end, one.t))
    return false;
  if (!findEdgeUnderPoint(lock, own.first, own.count, project, second, two.start, two.end, two.t))
    return false;
  M_<int>& region = lock.region.value;
  Lock& feeder = *pair.feedingLock;
  M_<Vec2<float>>& feedBorder = feeder.border.value;
  M_<Vec2<float>>& ownBorder = lock.border.value;
  const auto at = [&](const M_<Vec2<float>>& border, RegionPolygon polygon, int j) {
    return border[unsigned(region[unsigned(polygon.first + j)])];
  };
  const int p1 = feedBorder.count, p2 = p1 + 1, x1 = ownBorder.count, x2 = x1 + 1;
  feedBorder.append(lerp(at(feedBorder, feeding, one.start), at(feedBorder, feeding, one.end), one.t));
  feedBorder.append(lerp(at(feedBorder, feeding, two.start), at(feedBorder, feeding, two.end), two.t));
  ownBorder.append(lerp(at(ownBorder, own, one.start), at(ownBorder, own, one.end), one.t));
  ownBorder.append(lerp(at(ownBorder, own, two.start), at(ownBorder, own, two.end), two.t));
  M_<int> out = region;
  // Crossings on edges 0 and 2 of a quad put corners 1, 2 between p1 and p2, then 3, 0 between p2
  // and p1, so both halves keep the winding.
  appendPolygon(out, p1, cornersBetween(region, feeding, one.end, two.end), p2);
  appendPolygon(out, x1, cornersBetween(region, own, one.end, two.end), x2);
  appendPolygon(out, p2, cornersBetween(region, feeding, two.end, one.end), p1);
  appendPolygon(out, x2, cornersBetween(region, own, two.end, one.end), x1);
  // The new polygons stand at the end, so the old pair's polygon numbers still hold here.
  region = regionWithout(out, 2 * pair.index, 2 * pair.index + 1);
  return true;
}

}  // namespace

bool nearLineFraction(Vec2<float> a, Vec2<float> b, Vec2<float> c, float& t) {
  const Vec2<float> d{b.x - a.x, b.y - a.y};
  // Turning by -theta lays a-b on the x axis, so y is the distance from the line and x the way
  // along it. For a (0, 0), b (0, 2) and c (0.005, 0.5), y is -0.005 and t is 0.5 / 2 = 0.25.
  const float theta = d.polarAngle();
  const float co = std::cos(-theta), si = std::sin(-theta);
  const float length = d.x * co - d.y * si;
  const Vec2<float> e{c.x - a.x, c.y - a.y};
  const float x = e.x * co - e.y * si;
  const float y = e.y * co + e.x * si;
  if (!(y > -kStrokeTolerance && y < kStrokeTolerance) || length == 0) return false;
  t = x / length;
  return true;
}

bool findEdgeUnderPoint(Lock& lock, int first, int n, const BorderProjection& project, Vec2<float> point,
                        int& start, int& end, float& t) {
  const M_<int>& region = lock.region.value;
  for (int j = 0; j < n; ++j) {
    const int k = (j + 1) % n;
    const Vec2<float> a = project(lock, region[unsigned(first + j)]);
    const Vec2<float> b = project(lock, region[unsigned(first + k)]);
    if (!nearLineFraction(a, b, point, t)) continue;
    start = j;
    end = k;
    return true;
  }
  return false;
}

bool cutRegionPairsByStroke(Lock& lock, Lock& parent, Vec2<float> first, Vec2<float> second,
                            const BorderProjection& project) {
  const int unifyCount = lock.unify.value.count;
  for (const RegionPair& pair : regionPairs(lock, &parent)) {
    if (!pair.feedingLock || pair.index < unifyCount) continue;
    if (cutPair(lock, pair, first, second, project)) return true;
  }
  return false;
}
