/*
 * Builds new locks from an existing net or from a quad on a lock, gives them a border and a
 * region, and hangs them in the child list of another lock. Inserting blends copies of a lock
 * towards its child, while extruding and splitting start from the first selected region pair in
 * the shared editing state. Where strands gain points, they do so before remapFlaggedStrands runs,
 * because each step down the tree carries a strand to its next point. The child lists hold the
 * references that keep the returned raw pointers valid.
 */
#include "builds/hair_lock_insert.h"

#include <algorithm>
#include <vector>

#include "builds/hair.h"
#include "builds/hair_lock_map.h"
#include "builds/hair_regions.h"
#include "builds/hair_strand_points.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr int kMaxInsertions = 128;

// Zero and negative counts act as 1 and 500 acts as 128, so the callers build at least one lock.
int clampInsertions(int count) {
  return std::clamp(count, 1, kMaxInsertions);
}

// The first selected own polygon of four corners, as its pair.
bool firstSelectedOwnQuad(Lock& lock, Lock& parent, RegionPair& found) {
  const M_<bool>& selected = hairEditing().selectedRegionFlags;
  for (const RegionPair& pair : regionPairs(lock, &parent)) {
    // Flags are kept per polygon, two to a pair, with the own polygon at the odd number: pair 3 is
    // looked up at flag 7. Numbers past the end of the flags count as unselected.
    const int number = 2 * pair.index + 1;
    if (number >= selected.count || !selected.data[number]) continue;
    // The first selected pair settles the search: an own polygon with another corner count ends
    // it, even if a selected quad follows.
    if (pair.own.count != 4) return false;
    found = pair;
    return true;
  }
  return false;
}

void appendLock(Lock& parent, Lock& child) {
  parent.lock.value.append(&child);
}

}  // namespace

void lerpLockPoints(Lock& source, Lock& target, float t) {
  M_<Vec3<float>>& to = target.designPoint.value;
  const M_<Vec3<float>>& from = source.designPoint.value;
  if (to.count != from.count) return;
  for (int i = to.count - 1; i >= 0; --i) {
    const Vec3<float> a = to.data[i], b = from.data[i];
    to.data[i] = {(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y, (1 - t) * a.z + t * b.z};
  }
  target.weightPoints();
}

Ptr<Lock> makeLockFromGeometry(const Lock& borders, const Lock& geometry) {
  Ptr<Lock> lock = new Lock();
  copyHairNet(geometry, *lock);
  lock->uJoinEnds.value = geometry.uJoinEnds.value;
  lock->border.value = borders.border.value;
  lock->region.value = borders.region.value;
  return lock;
}

Ptr<Lock> makeLockFromPolygon(Lock& lock, const int* corners) {
  Vec3<float> c[4];
  for (int k = 0; k < 4; ++k) {
    const Vec2<float> uv = lock.border.value[unsigned(corners[k])];
    c[k] = lock.pointAtUV(uv.x, uv.y);
  }
  const auto mid = [](const Vec3<float>& a, const Vec3<float>& b) {
    return Vec3<float>{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  };
  const Vec3<float> centre{(c[0].x + c[1].x + c[2].x + c[3].x) / 4, (c[0].y + c[1].y + c[2].y + c[3].y) / 4,
                           (c[0].z + c[1].z + c[2].z + c[3].z) / 4};
  Ptr<Lock> made = new Lock();
  // The corners run round the quad but the net is stored in rows, so c[3] opens the last row and
  // c[2] closes it. In plain order the sheet would cross itself.
  made->point.value = M_<Vec3<float>>{c[0], mid(c[0], c[1]), c[1], mid(c[0], c[3]), centre, mid(c[1], c[2]),
                                      c[3], mid(c[3], c[2]), c[2]};
  made->designPoint.value = made->point.value;
  made->weight.value = M_<float>{1, 1, 1, 1, 1, 1, 1, 1, 1};
  made->dim.value = {3, 3};
  made->uJoinEnds.value = false;
  makeIntegerClampedKnots(3, made->uKnot.value);
  makeIntegerClampedKnots(3, made->vKnot.value);
  made->update();
  return made;
}

void makeLockChain(Lock& lock, int count) {
  Lock* above = &lock;
  for (int i = 0; i < count; ++i) {
    const M_<RegionPair> pairs = regionPairs(*above, nullptr);
    Ptr<Lock> next = makeLockFromGeometry(*above, *above);
    M_<int>& region = next->region.value;
    region.resize(0);
    if (pairs.count > 0) {
      // The copy has the same border, so the own indices hold for it too. An own polygon 4 5 7 6
      // gives the region -4 4 5 7 6 -4 4 5 7 6, first as the feeding and then as the own polygon.
      const RegionPolygon own = pairs.data[0].own;
      for (int side = 0; side < 2; ++side) {
        region.append(-own.count);
        for (int k = 0; k < own.count; ++k) region.append(above->region.value.data[own.first + k]);
      }
    }
    next->update();
    appendLock(*above, *next);
    // The list of the lock above now holds a reference, so this raw pointer outlives next.
    above = next.get();
  }
}

bool polygonsMatchCyclic(const M_<int>& a, int startA, const M_<int>& b, int startB, int n) {
  // The polygon of a read from startA, wrapping at the list's end or a count entry.
  int length = 0;
  while (startA + length < a.count && a.data[startA + length] >= 0) ++length;
  // A zero length would make the modulo below divide by zero, and b must hold all n entries from
  // startB.
  if (length == 0 || startB + n > b.count) return false;
  for (int r = 0; r < n; ++r) {
    bool all = true;
    // With a = 5 7 9 8 and b = 9 8 5 7 the match comes at r = 2. The starting corner may differ
    // but not the direction round the polygon.
    for (int j = 0; j < n && all; ++j) all = a.data[startA + (r + j) % length] == b.data[startB + j];
    if (all) return true;
  }
  return false;
}

// The corner counts are compared first, since polygonsMatchCyclic wraps a shorter polygon and
// could match it against n entries.
int findMatchingFeedingPolygon(Lock& child, const M_<int>& region, int position, int n) {
  for (const RegionPair& pair : regionPairs(child, nullptr))
    if (pair.feeding.count == n &&
        polygonsMatchCyclic(child.region.value, pair.feeding.first, region, position, n))
      return pair.feeding.first;
  return -1;
}

bool insertLocksBelow(Lock& lock, Hair& hair, int count) {
  Lock* child = nullptr;
  for (const Ptr<Node>& entry : lock.lock.value)
    if ((child = dynamic_cast<Lock*>(entry.get()))) break;
  if (!child) return false;
  const int n = clampInsertions(count);
  Ptr<Lock> keep = child;
  // The old entries are set aside while the list is emptied for the first new lock. They later go
  // to the last new lock as a whole, those that are not locks included.
  const M_<Ptr<Node>> children = lock.lock.value;
  lock.lock.value.resize(0);
  const M_<bool> flags = flagsOfLockStrands(hair, lock);
  insertPointInFlaggedStrands(lock, hair, flags, InsertedPoint::onLockPoint);
  Lock* above = &lock;
  for (int i = 1; i <= n; ++i) {
    Ptr<Lock> inserted = makeLockFromGeometry(*child, lock);
    appendLock(*above, *inserted);
    // With n = 3 the new locks lie 1/4, 2/4 and 3/4 of the way to the child. Each starts as the
    // lock's own net and keeps that shape when the child has another number of design points.
    lerpLockPoints(*child, *inserted, float(i) / float(n + 1));
    inserted->update();
    insertPointInFlaggedStrands(lock, hair, flags, InsertedPoint::onLockPoint);
    above = inserted.get();
  }
  above->lock.value = children;
  remapFlaggedStrands(*child, lock, flags);
  return true;
}

Lock* extrudeLockRegion(Lock& lock, Lock& parent, Hair& hair, int insertions) {
  RegionPair pair;
  if (!firstSelectedOwnQuad(lock, parent, pair)) return nullptr;
  const int n = clampInsertions(insertions);
  Ptr<Lock> made = makeLockFromPolygon(lock, lock.region.value.data + pair.own.first);
  appendLock(lock, *made);
  M_<int> map;
  map.resize(lock.border.value.count);
  for (int& entry : map) entry = -1;
  appendPolygonPair(4, lock.region.value, pair.own.first, lock.border.value, *made, map);
  makeLockChain(*made, n - 1);
  const M_<bool> flags = flagStrandsInSelectedRegions(hair, lock, &parent);
  // Each new lock uses up one strand point on the way down, so n locks need n more. Without them a
  // strand could run out of points before it reaches the end of the chain.
  for (int i = 0; i < n; ++i) insertPointInFlaggedStrands(lock, hair, flags, InsertedPoint::onLockPoint);
  remapFlaggedStrands(lock, parent, flags);
  return made.get();
}

Lock* splitOffSelectedRegion(Lock& lock, Lock& parent, Hair& hair) {
  RegionPair pair;
  if (!firstSelectedOwnQuad(lock, parent, pair)) return nullptr;
  const M_<int>& region = lock.region.value;
  Ptr<Lock> made = makeLockFromPolygon(lock, region.data + pair.own.first);
  appendLock(parent, *made);
  M_<int>& out = made->region.value;
  out.append(-4);
  // Feeding corners index the border of the feeding lock and can be copied unchanged. Own corners
  // index this lock's border and are renumbered below.
  for (int k = 0; k < 4; ++k) out.append(region.data[pair.feeding.first + k]);
  out.append(-4);
  M_<int> map;
  map.resize(lock.border.value.count);
  for (int& entry : map) entry = -1;
  for (int k = 0; k < 4; ++k) {
    const int g = region.data[pair.own.first + k];
    // The map turns a border index of the lock into one of the new lock, adding a point at its
    // first use: own corners 4 5 7 6 become 0 1 2 3.
    if (map.data[g] < 0) {
      map.data[g] = made->border.value.count;
      made->border.value.append(lock.border.value.data[g]);
    }
    out.append(map.data[g]);
  }
  // Entries that stay are gathered in a second list because the loop is still reading the first.
  M_<Ptr<Node>> kept;
  for (const Ptr<Node>& entry : lock.lock.value) {
    auto* child = dynamic_cast<Lock*>(entry.get());
    const int m = child ? findMatchingFeedingPolygon(*child, region, pair.own.first, 4) : -1;
    const M_<RegionPair> childPairs = child ? regionPairs(*child, nullptr) : M_<RegionPair>();
    if (m < 0 || childPairs.count == 0) {
      kept.append(entry);
      continue;
    }
    const RegionPolygon firstOwn = childPairs.data[0].own;
    for (int k = 0; k < 4 && k < firstOwn.count; ++k)
      child->region.value.data[m + k] = child->region.value.data[firstOwn.first + k];
    appendLock(*made, *child);
  }
  lock.lock.value = kept;
  const M_<bool> flags = flagStrandsInSelectedRegions(hair, lock, &parent);
  remapFlaggedStrands(lock, parent, flags);
  return made.get();
}
