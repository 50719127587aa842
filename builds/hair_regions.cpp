/*
 * Turns a lock's flat region list into polygons, checks them, and edits them. parsePolygons does
 * the reading for both checkRegionPairs, which tests the result against the borders, and
 * regionPairs, which attaches to each pair the lock that feeds it. Strand flags are then found by
 * testing strand positions against centroid fans built from border points; centroidFan makes no
 * index check of its own, so the list must have been accepted first. Selection comes from the
 * shared hairEditing() flags, where polygon 2k is the feeding side of pair k and 2k + 1 its own
 * side.
 */
#include "builds/hair_regions.h"

#include <algorithm>

#include "builds/hair.h"
#include "edits/triangle_2d.h"
#include "nurbs/nurbs_patch.h"

// ---------------------------------------------------------------------------
// Reading the list

namespace {

struct ParsedPolygon {
  int start = 0;  // its count entry, when one precedes it
  RegionPolygon polygon;
};

// The polygons in order; false when a count entry is not followed by a whole polygon, a polygon
// runs past the end or holds a negative entry.
bool parsePolygons(const M_<int>& region, M_<ParsedPolygon>& out) {
  // The corner count stays in force until another count entry replaces it. {-3, 0, 1, 2, 2, 3, 0}
  // gives two triangles, with first indices at 1 and 4; the second has no count entry and inherits
  // the 3.
  int n = 4;
  for (int i = 0; i < region.count;) {
    const int start = i;
    // Testing before the negation below also keeps the smallest int from being negated, which
    // would overflow.
    if (region.data[i] < -region.count) return false;  // no polygon that large fits the list
    if (region.data[i] < 0) n = -region.data[i++];
    if (i + n > region.count) return false;
    for (int k = 0; k < n; ++k)
      if (region.data[i + k] < 0) return false;
    // start differs from the polygon's first only when a count entry was just consumed.
    out.append({start, {i, n}});
    i += n;
  }
  return true;
}

// With two unify entries, pairs 1 and 2 take entries 0 and 1, and pair 5 is clamped to min(5, 2) -
// 1 = 1. The result is null for an entry that is not a Lock, or when the parent is used and is
// null.
Lock* feedingLockOf(Lock& lock, Lock* parent, int pair) {
  const M_<Ptr<Node>>& unify = lock.unify.value;
  if (pair == 0 || unify.count == 0) return parent;
  return dynamic_cast<Lock*>(unify.data[std::min(pair, unify.count) - 1].get());
}

// Tests only the upper bound; negative entries have already been ruled out by parsePolygons or
// isSingleQuadRegion.
bool indicesInside(const M_<int>& region, RegionPolygon polygon, const Lock& owner) {
  for (int k = 0; k < polygon.count; ++k)
    if (region.data[polygon.first + k] >= owner.border.value.count) return false;
  return true;
}

String refusal(const Lock& lock, const char* why) {
  return String("Lock ") + (lock.name.length() ? lock.name : String("(unnamed)")) + ": the region list " +
         why;
}

}  // namespace

// Four plain indices would also parse as one polygon under the default count of 4, so callers ask
// this before walking pairs.
bool isSingleQuadRegion(const M_<int>& region) {
  if (region.count != 4) return false;
  for (int entry : region)
    if (entry < 0) return false;
  return true;
}

// The order of the checks matters: the even polygon count makes p + 1 valid in the loop, and the
// parent and unify tests guarantee that feeder is not null when it is dereferenced. An empty list
// passes once the parent and unify tests do.
String checkRegionPairs(const Lock& lock, const Lock* parent, bool singleQuadAllowed) {
  const M_<int>& region = lock.region.value;
  if (!parent) return refusal(lock, "has no feeding lock above it");
  if (isSingleQuadRegion(region)) {
    if (!singleQuadAllowed) return refusal(lock, "is a single quad, not region pairs");
    return indicesInside(region, {0, 4}, *parent) ? String()
                                                  : refusal(lock, "names a border point the parent lacks");
  }
  M_<ParsedPolygon> polygons;
  if (!parsePolygons(region, polygons))
    return refusal(lock, "ends inside a polygon or holds a misplaced count");
  if (polygons.count % 2) return refusal(lock, "ends with a feeding polygon that has no own polygon");
  const M_<Ptr<Node>>& unify = lock.unify.value;
  for (const Ptr<Node>& entry : unify)
    if (!dynamic_cast<Lock*>(entry.get()))
      return refusal(lock, "is fed through a unify entry that is no lock");
  // Two unify entries need three pairs, because pair 0 belongs to the parent.
  if (region.count > 0 && polygons.count / 2 < unify.count + 1)
    return refusal(lock, "lacks a pair for a unify entry");
  for (int p = 0; p < polygons.count; p += 2) {
    const RegionPolygon feeding = polygons.data[p].polygon, own = polygons.data[p + 1].polygon;
    if (feeding.count != own.count) return refusal(lock, "pairs polygons of different corner counts");
    Lock* feeder = feedingLockOf(const_cast<Lock&>(lock), const_cast<Lock*>(parent), p / 2);
    if (!indicesInside(region, feeding, *feeder))
      return refusal(lock, "names a border point its feeding lock lacks");
    if (!indicesInside(region, own, lock)) return refusal(lock, "names a border point the lock lacks");
  }
  return String();
}

// parent may be null: the polygons are still returned, but pair 0, and every pair when unify is
// empty, then has a null feedingLock that callers must test.
M_<RegionPair> regionPairs(Lock& lock, Lock* parent) {
  M_<ParsedPolygon> polygons;
  M_<RegionPair> pairs;
  if (isSingleQuadRegion(lock.region.value)) return pairs;
  // A list cut short ends the walk at its last whole pair.
  parsePolygons(lock.region.value, polygons);
  // Stopping at p + 1 leaves out a last polygon that has no partner.
  for (int p = 0; p + 1 < polygons.count; p += 2) {
    const int k = p / 2;
    pairs.append({k, polygons.data[p].polygon, polygons.data[p + 1].polygon, feedingLockOf(lock, parent, k),
                  polygons.data[p].start, polygons.data[p + 1].start});
  }
  return pairs;
}

// ---------------------------------------------------------------------------
// Fans and point tests

CentroidFan centroidFan(const M_<int>& region, RegionPolygon polygon, const M_<Vec2<float>>& border) {
  // The corners keep the list's order, since triangle j joins corners j and j + 1; for a convex
  // polygon these triangles cover it exactly.
  CentroidFan fan;
  fan.centre = meanOfIndexedPoints2D(polygon.count, polygon.first, region, border);
  for (int k = 0; k < polygon.count; ++k)
    fan.corners.append(border[unsigned(region[unsigned(polygon.first + k)])]);
  return fan;
}

CentroidFan unitSquareFan() {
  CentroidFan fan;
  fan.centre = {0.5f, 0.5f};
  fan.corners = M_<Vec2<float>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  return fan;
}

// corner() wraps around, so with four corners triangle 3 closes the fan between corners 3 and 0.
bool isPointInFanTriangle(const CentroidFan& fan, int j, Vec2<float> p) {
  return isPointInTriangle2D(fan.centre, fan.corner(j), fan.corner(j + 1), p);
}

bool isPointInRegionPolygon(const CentroidFan& fan, Vec2<float> p) {
  for (int j = 0; j < fan.corners.count; ++j)
    if (isPointInFanTriangle(fan, j, p)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Strand flags

namespace {

// Numbers beyond the flag list count as unselected, so the selection may be shorter than the
// region list.
bool polygonSelected(int number) {
  const M_<bool>& flags = hairEditing().selectedRegionFlags;
  return number >= 0 && number < flags.count && flags.data[number];
}

// strands and hole are parallel lists, walked to the end of the shorter; hole holds each strand's
// place on the lock. Flags are only ever raised here, so results of several polygons add up.
void flagStrandsInPolygon(Lock& owner, const M_<int>& region, RegionPolygon polygon, M_<bool>& flags) {
  const CentroidFan fan = centroidFan(region, polygon, owner.border.value);
  for (int i = 0; i < owner.strands.count && i < owner.hole.value.count; ++i) {
    Strand* strand = owner.strands.data[i].get();
    if (!strand || strand->strandIndex < 0 || strand->strandIndex >= flags.count) continue;
    if (isPointInRegionPolygon(fan, owner.hole.value.data[i])) flags.data[strand->strandIndex] = true;
  }
}

}  // namespace

M_<bool> flagStrandsInSelectedRegions(Hair& hair, Lock& lock, Lock* parent) {
  M_<bool> flags;
  flags.resize(hair.strandCount());
  for (bool& flag : flags) flag = false;
  if (!parent) return flags;
  // Must precede the walk, because flagStrandsInPolygon uses each strand's strandIndex as its slot
  // in flags.
  hair.assignStrandBaseIndices();
  for (const RegionPair& pair : regionPairs(lock, parent)) {
    if (polygonSelected(2 * pair.index) && pair.feedingLock)
      flagStrandsInPolygon(*pair.feedingLock, lock.region.value, pair.feeding, flags);
    if (polygonSelected(2 * pair.index + 1)) flagStrandsInPolygon(lock, lock.region.value, pair.own, flags);
  }
  return flags;
}

// ---------------------------------------------------------------------------
// Region edits

bool addRegionGrid(Lock& lock, Lock& parent) {
  const Vec2<float> dim = lock.dim.value;
  if (dim != parent.dim.value) return false;
  // Dims 5 x 3 give c = int(3.5) = 3 and r = int(2.5) = 2: six border points and two cells. A dim
  // of 1 gives int(1.5) = 1 and is refused before anything is written.
  const int c = int(dim.x * 0.5f + 1), r = int(dim.y * 0.5f + 1);
  if (c < 2 || r < 2) return false;
  M_<Vec2<float>> grid;
  for (int j = 0; j < r; ++j)
    for (int i = 0; i < c; ++i) grid.append({float(i) / float(c - 1), float(j) / float(r - 1)});
  lock.border.value = grid;
  parent.border.value = grid;
  M_<int>& region = lock.region.value;
  region.resize(0);
  for (int j = 0; j + 1 < r; ++j)
    for (int i = 0; i + 1 < c; ++i) {
      // The corners run around the cell: with c = 3, cell i = 1, j = 0 gives 1, 2, 5, 4. Both
      // sides use the same indices because both borders are the same grid.
      const int a = j * c + i;
      for (int side = 0; side < 2; ++side)
        for (int entry : {-4, a, a + 1, a + c + 1, a + c}) region.append(entry);
    }
  return true;
}

void appendPolygonPair(int n, const M_<int>& region, int position, const M_<Vec2<float>>& border,
                       Lock& target, M_<int>& map) {
  if (region[unsigned(position)] < 0) n = -region.data[position++];
  M_<int>& out = target.region.value;
  // Writing the count before both sides keeps the pair from inheriting whatever count the target's
  // list ended with.
  out.append(-n);
  for (int k = 0; k < n; ++k) out.append(region[unsigned(position + k)]);
  out.append(-n);
  for (int k = 0; k < n; ++k) {
    const int g = region.data[position + k];
    int& mapped = map[unsigned(g)];
    // A corner already copied is reused, so two quads sharing an edge add six border points, not
    // eight, as long as the caller passes the same map.
    if (mapped < 0) {
      mapped = target.border.value.count;
      target.border.value.append(border[unsigned(g)]);
    }
    out.append(mapped);
  }
}

void normalizeBorderTail(Lock& lock, int first) {
  M_<Vec2<float>>& border = lock.border.value;
  // The starting extremes suit coordinates between 0 and 1. A tail spanning x = 0.2 to 0.6 has w =
  // 0.4, so 0.3 becomes 0.25.
  float xmin = 1, xmax = 0, ymin = 1, ymax = 0;
  for (int i = first; i < border.count; ++i) {
    xmin = std::min(xmin, border.data[i].x);
    xmax = std::max(xmax, border.data[i].x);
    ymin = std::min(ymin, border.data[i].y);
    ymax = std::max(ymax, border.data[i].y);
  }
  // A tail without width or height keeps that coordinate (a point or a line cannot fill the square).
  const float w = xmax - xmin, h = ymax - ymin;
  for (int i = first; i < border.count; ++i) {
    Vec2<float>& p = border.data[i];
    if (w > 0) p.x = (p.x - xmin) / w;
    if (h > 0) p.y = (p.y - ymin) / h;
  }
}

void connectLockToSelectedRegions(Lock& source, Lock& target) {
  M_<int> map;
  map.resize(source.border.value.count);
  for (int& entry : map) entry = -1;
  // Taken before anything is appended, so the target's earlier border points are not stretched;
  // with nothing selected the tail is empty and nothing changes.
  const int d = target.border.value.count;
  // A null parent is enough here, since only the own polygons are read.
  for (const RegionPair& pair : regionPairs(source, nullptr))
    if (polygonSelected(2 * pair.index + 1))
      appendPolygonPair(pair.own.count, source.region.value, pair.own.first, source.border.value, target,
                        map);
  normalizeBorderTail(target, d);
}
