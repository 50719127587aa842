#include "builds/hair_border_points.h"

#include <cmath>
#include <unordered_set>

#include "builds/hair.h"
#include "builds/hair_regions.h"
#include "builds/hair_tools.h"
#include "nurbs/nurbs_patch.h"

BorderPointRef currentBorderPoint() {
  HairEditing& editing = hairEditing();
  return {editing.regionLock.get(), editing.selectedBorderPoint};
}

namespace {

// One entry of a pair's side: the own side names the lock's border, the feeding side its feeding
// lock's.
using EntryVisitor = void (*)(int& entry, const BorderPointRef& current, int value);

// Every entry that names the current point's lock on its side, handed to visit; then the child locks
// fed by the lock, each lock once (a lock listed under itself is not walked again).
void visitBorderRefs(Lock& lock, Lock* feeding, const BorderPointRef& current, EntryVisitor visit, int value,
                     std::unordered_set<const Lock*>& seen) {
  if (!seen.insert(&lock).second) return;
  M_<int>& region = lock.region.value;
  for (const RegionPair& pair : regionPairs(lock, feeding)) {
    if (pair.feedingLock == current.lock)
      for (int k = 0; k < pair.feeding.count; ++k) visit(region.data[pair.feeding.first + k], current, value);
    if (&lock == current.lock)
      for (int k = 0; k < pair.own.count; ++k) visit(region.data[pair.own.first + k], current, value);
  }
  for (const Ptr<Node>& entry : lock.lock.value)
    if (auto* child = dynamic_cast<Lock*>(entry.get()))
      visitBorderRefs(*child, &lock, current, visit, value, seen);
}

void renameEntry(int& entry, const BorderPointRef& current, int newIndex) {
  if (entry == current.index) entry = newIndex;
}

void shiftEntryDown(int& entry, const BorderPointRef& current, int) {
  if (entry > current.index) --entry;
}

bool currentIsInside(const BorderPointRef& current) {
  return current.lock && current.index >= 0 && current.index < current.lock->border.value.count;
}

}  // namespace

int nearestBorderPoint(const Lock& lock, int currentIndex) {
  const M_<Vec2<float>>& border = lock.border.value;
  if (currentIndex < 0 || currentIndex >= border.count) return 0;
  const Vec2<float> p = border.data[currentIndex];
  float best = 2.0f;
  int result = 0;
  for (int i = border.count - 1; i >= 0; --i) {
    if (i == currentIndex) continue;
    const float d = std::hypot(border.data[i].x - p.x, border.data[i].y - p.y);
    if (d < best) {
      best = d;
      result = i;
    }
  }
  return result;
}

void renameBorderPointRefs(Lock& lock, Lock* feeding, const BorderPointRef& current, int newIndex) {
  std::unordered_set<const Lock*> seen;
  visitBorderRefs(lock, feeding, current, renameEntry, newIndex, seen);
}

void shiftBorderRefsAfterDelete(Lock& lock, Lock* feeding, const BorderPointRef& current) {
  std::unordered_set<const Lock*> seen;
  visitBorderRefs(lock, feeding, current, shiftEntryDown, 0, seen);
}

bool deleteCurrentBorderPoint(const M_<Lock*>& topLocks, const BorderPointRef& current) {
  if (!currentIsInside(current)) return false;
  current.lock->border.value.erase(current.index);
  for (Lock* top : topLocks)
    for (const Ptr<Node>& entry : top->lock.value)
      if (auto* child = dynamic_cast<Lock*>(entry.get())) shiftBorderRefsAfterDelete(*child, top, current);
  return true;
}

bool duplicateCurrentBorderPoint(Lock& lock, Lock* feeding, BorderPointRef& current) {
  if (!feeding || !currentIsInside(current)) return false;
  M_<Vec2<float>>& border = current.lock->border.value;
  const int copy = border.count;
  border.append(Vec2<float>(border.data[current.index]));
  renameBorderPointRefs(lock, feeding, current, copy);
  current.index = copy;
  return true;
}

namespace {

// The pair's polygons rewritten without position k; both count entries become -(n - 1). The own
// polygon comes after the feeding one, so it is rewritten first.
void dropPairPosition(M_<int>& region, const RegionPair& pair, int k) {
  const int n = pair.own.count - 1;
  region.erase(pair.own.first + k);
  if (pair.ownStart < pair.own.first)
    region.data[pair.ownStart] = -n;
  else
    region.insert(pair.ownStart, -n);
  region.erase(pair.feeding.first + k);
  if (pair.feedingStart < pair.feeding.first)
    region.data[pair.feedingStart] = -n;
  else
    region.insert(pair.feedingStart, -n);
}

// The position in the pair that names the current point on a side it is on, or -1.
int positionOfCurrent(const Lock& lock, const M_<int>& region, const RegionPair& pair,
                      const BorderPointRef& current) {
  for (int k = 0; k < pair.own.count; ++k) {
    if (pair.feedingLock == current.lock && region.data[pair.feeding.first + k] == current.index) return k;
    if (&lock == current.lock && region.data[pair.own.first + k] == current.index) return k;
  }
  return -1;
}

}  // namespace

void removeBorderPointRefs(Lock& lock, Lock* feeding, const BorderPointRef& current) {
  M_<int>& region = lock.region.value;
  // Each removal may insert count entries and shift the list: the walk starts again until no pair
  // names the point. Every pass removes one position, so the walk ends.
  for (bool removed = true; removed;) {
    removed = false;
    for (const RegionPair& pair : regionPairs(lock, feeding)) {
      const int k = positionOfCurrent(lock, region, pair, current);
      if (k < 0 || pair.own.count != pair.feeding.count) continue;
      dropPairPosition(region, pair, k);
      removed = true;
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// Merging two selected pairs

namespace {

bool pairSelected(const RegionPair& pair) {
  const M_<bool>& flags = hairEditing().selectedRegionFlags;
  const auto flagged = [&flags](int number) { return number < flags.count && flags.data[number]; };
  return flagged(2 * pair.index) || flagged(2 * pair.index + 1);
}

// One side of a selected pair read cyclically.
struct CyclicSide {
  const M_<int>* region;
  int first;
  int count;
  int at(int i) const { return region->data[first + ((i % count) + count) % count]; }
  int find(int point) const {
    for (int i = 0; i < count; ++i)
      if (at(i) == point) return i;
    return -1;
  }
};

// The feeding and own sides of the merged outline, walking Y from after c until it meets X, then X
// until it meets Y again. False when a walk goes round once without meeting the other outline.
bool walkMergedOutline(const CyclicSide& xa, const CyclicSide& xb, const CyclicSide& ya, const CyclicSide& yb,
                       int c, M_<int>& feedingSide, M_<int>& ownSide) {
  int h = -1;
  for (int step = 1; step <= ya.count && h < 0; ++step) {
    feedingSide.append(ya.at(c + step));
    ownSide.append(yb.at(c + step));
    h = xa.find(ya.at(c + step));
  }
  if (h < 0) return false;
  for (int step = 1; step <= xa.count; ++step) {
    feedingSide.append(xa.at(h + step));
    ownSide.append(xb.at(h + step));
    if (ya.find(xa.at(h + step)) >= 0) return true;
  }
  return false;
}

}  // namespace

int findSelectedRegion(Lock& lock, Lock* feeding, int skipStart, Lock*& feedingOut, int& sizeOut) {
  for (const RegionPair& pair : regionPairs(lock, feeding)) {
    if (pair.feeding.first == skipStart || !pairSelected(pair)) continue;
    feedingOut = pair.feedingLock;
    sizeOut = pair.feeding.count;
    return pair.feeding.first;
  }
  return -1;
}

Lock* mergeSelectedRegions(Lock& lock, Lock* feeding) {
  Lock *lx = nullptr, *ly = nullptr;
  int nx = 0, ny = 0;
  const int x = findSelectedRegion(lock, feeding, -1, lx, nx);
  if (x < 0) return nullptr;
  const int y = findSelectedRegion(lock, feeding, x, ly, ny);
  if (y < 0 || lx != ly) return nullptr;
  RegionPair px, py;
  for (const RegionPair& pair : regionPairs(lock, feeding)) {
    if (pair.feeding.first == x) px = pair;
    if (pair.feeding.first == y) py = pair;
  }
  const M_<int>& region = lock.region.value;
  const CyclicSide xa{&region, px.feeding.first, px.feeding.count}, xb{&region, px.own.first, px.own.count};
  const CyclicSide ya{&region, py.feeding.first, py.feeding.count}, yb{&region, py.own.first, py.own.count};
  int k = 0;
  while (k < xa.count && ya.find(xa.at(k)) >= 0) ++k;
  if (k == xa.count) return nullptr;
  int c = -1;
  for (int step = 0; step < xa.count && c < 0; ++step) c = ya.find(xa.at(k + step));
  if (c < 0) return nullptr;
  M_<int> feedingSide, ownSide;
  if (!walkMergedOutline(xa, xb, ya, yb, c, feedingSide, ownSide)) return nullptr;

  M_<int>& target = lock.region.value;
  target.append(-feedingSide.count);
  target.appendArray(feedingSide);
  target.append(-ownSide.count);
  target.appendArray(ownSide);
  // The two merged pairs are the selection now; the new pair follows them, not selected.
  M_<bool>& flags = hairEditing().selectedRegionFlags;
  const int polygons = 2 * (regionPairs(lock, feeding).count);
  flags.resize(polygons);
  for (int i = 0; i < polygons; ++i) flags.data[i] = i / 2 == px.index || i / 2 == py.index;
  deleteSelectedRegions(lock);
  return lx;
}

bool takePendingRegionEntry() {
  HairEditing& editing = hairEditing();
  if (editing.pendingRegionEntry < 0) return false;
  editing.pendingRegionEntries.append(editing.pendingRegionEntry);
  editing.pendingRegionEntry = -1;
  return true;
}

bool appendLockRegion(Lock& lock) {
  M_<int>& entries = hairEditing().pendingRegionEntries;
  if (!entries.count) return false;
  lock.region.value.append(-entries.count);
  for (int entry : entries) lock.region.value.append(entry);
  entries.resize(0);
  return true;
}
