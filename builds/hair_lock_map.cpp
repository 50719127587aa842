/*
 * Keeps three parallel lists on each lock in step with the lock tree: the strand, the index of its
 * point there and its (u, v). A remap empties a lock's lists, refills them from the feeding lock
 * and then goes down to the children, which read what was just written. The form of the region
 * list decides whether strands are copied, mapped from one quad to the unit square, or mapped pair
 * by pair. The functions that delete or flag strands across a hair number the strands first,
 * because locks look flags up by strand index.
 */
#include "builds/hair_lock_map.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "builds/hair.h"
#include "builds/hair_regions.h"
#include "edits/triangle_2d.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

template <class Visit>
void forEachChildLock(Lock& lock, Visit visit) {
  for (const Ptr<Node>& entry : lock.lock.value)
    if (auto* child = dynamic_cast<Lock*>(entry.get())) visit(*child);
}

// The full kind takes every strand, flagged takes those whose flag is set, and autoLength takes
// every strand and also changes point counts. The kind further decides whether negative mapped
// coordinates are raised to 0 and whether a lock without regions receives anything.
enum class RemapKind { full, flagged, autoLength };

struct Remap {
  RemapKind kind = RemapKind::full;
  // Read for the flagged kind alone, so the others leave it null. The flags must outlive the
  // remap.
  const M_<bool>* flags = nullptr;

  // A null strand is refused for every kind, so a caller may read the strand after a true answer.
  // An index outside the flags counts as unflagged.
  bool considers(const Strand* strand) const {
    if (!strand) return false;
    if (kind != RemapKind::flagged) return true;
    const int i = strand->strandIndex;
    return i >= 0 && i < flags->count && flags->data[i];
  }
};

// The attachments of a lock bucketed by their (u, v), so that a fan triangle tests only the
// strands near it: the lock map stays linear in the strands however many regions a lock has.
class AttachmentGrid {
 public:
  // The grid stores list indices, so it holds good only while the lock's lists stay unchanged.
  explicit AttachmentGrid(const Lock& lock) : positions_(lock.hole.value) {
    const int n = std::min({lock.strands.count, lock.scpi.value.count, lock.hole.value.count});
    Vec2<float> lo{0, 0}, hi{0, 0};
    bool any = false;
    for (int i = 0; i < n; ++i) {
      const Vec2<float> p = positions_.data[i];
      // A NaN or infinite position would spoil the bounding box and has no cell. It is left out,
      // so no fan triangle finds it.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      lo = any ? Vec2<float>{std::min(lo.x, p.x), std::min(lo.y, p.y)} : p;
      hi = any ? Vec2<float>{std::max(hi.x, p.x), std::max(hi.y, p.y)} : p;
      any = true;
    }
    // This aims at about two strands to a cell: 200 strands give a side of 10 and so 100 cells. An
    // empty lock still gets one cell.
    side_ = std::max(1, int(std::sqrt(double(n) / 2)));
    origin_ = lo;
    // The tiny floor keeps column and row from dividing by zero when all positions share an x or a
    // y.
    cell_ = {std::max((hi.x - lo.x) / float(side_), 1e-30f), std::max((hi.y - lo.y) / float(side_), 1e-30f)};
    starts_.assign(size_t(side_ * side_ + 1), 0);
    std::vector<int> cellOf(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
      const Vec2<float> p = positions_.data[i];
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      cellOf[size_t(i)] = row(p.y) * side_ + column(p.x);
      // Counting one slot later lets the running sum below turn counts into starts. Cells with 2,
      // 0 and 3 strands give 0 2 2 5, and cell c owns the items from starts_[c] up to but not
      // including starts_[c + 1].
      ++starts_[size_t(cellOf[size_t(i)]) + 1];
    }
    for (size_t c = 1; c < starts_.size(); ++c) starts_[c] += starts_[c - 1];
    items_.resize(size_t(starts_.back()));
    // A moving copy of the starts, one write position per cell; starts_ itself must stay as it is
    // for candidates.
    std::vector<int> fill(starts_.begin(), starts_.end() - 1);
    for (int i = 0; i < n; ++i)
      if (cellOf[size_t(i)] >= 0) items_[size_t(fill[size_t(cellOf[size_t(i)])]++)] = i;
  }

  // The attachments whose position may lie in the box, cell by cell (not in list order).
  void candidates(Vec2<float> lo, Vec2<float> hi, std::vector<int>& out) const {
    out.clear();
    // Written in this form so that a NaN corner also ends the search.
    if (!(lo.x <= hi.x && lo.y <= hi.y)) return;
    // Row and column never fall as a coordinate grows, so a point inside the box lies in one of
    // these cells. The cells can also hold points outside the box, which the caller has to test.
    for (int r = row(lo.y); r <= row(hi.y); ++r)
      for (int c = column(lo.x); c <= column(hi.x); ++c) {
        const int cell = r * side_ + c;
        out.insert(out.end(), items_.begin() + starts_[size_t(cell)],
                   items_.begin() + starts_[size_t(cell) + 1]);
      }
  }

 private:
  int column(float x) const { return clampCell((x - origin_.x) / cell_.x); }
  int row(float y) const { return clampCell((y - origin_.y) / cell_.y); }
  int clampCell(float f) const {
    // The negated test sends NaN to cell 0 as well.
    if (!(f > 0)) return 0;
    // The comparison is made in float because a quotient over a tiny cell size may be too large
    // for an int.
    return f >= float(side_ - 1) ? side_ - 1 : int(f);
  }

  const M_<Vec2<float>>& positions_;
  int side_ = 1;
  Vec2<float> origin_{0, 0}, cell_{1, 1};
  std::vector<int> starts_, items_;
};

Vec2<float> lowCorner(Vec2<float> a, Vec2<float> b, Vec2<float> c) {
  return {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y})};
}

Vec2<float> highCorner(Vec2<float> a, Vec2<float> b, Vec2<float> c) {
  return {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})};
}

// Carries the strands of `feeder` found in fan triangle j of `from` to fan triangle j of `to`,
// triangle by triangle and within one in the feeder's order.
void carryThroughFans(Lock& lock, Lock& feeder, const AttachmentGrid& grid, const CentroidFan& from,
                      const CentroidFan& to, const Remap& remap, bool clampToSquare, bool lengthenCarried) {
  const int n = std::min(from.corners.count, to.corners.count);
  std::vector<int> near;
  std::vector<std::pair<int, Vec2<float>>> hits;
  for (int j = 0; j < n; ++j) {
    const Vec2<float> a0 = from.centre, a1 = from.corner(j), a2 = from.corner(j + 1);
    const Vec2<float> b0 = to.centre, b1 = to.corner(j), b2 = to.corner(j + 1);
    const TriangleMap2 map(a0, a1, a2, b0, b1, b2);
    grid.candidates(lowCorner(a0, a1, a2), highCorner(a0, a1, a2), near);
    hits.clear();
    // A point above or below the triangle crosses none of its edges: it is passed over here.
    const float lowY = std::min({a0.y, a1.y, a2.y}), highY = std::max({a0.y, a1.y, a2.y});
    for (int i : near) {
      const Vec2<float> p = feeder.hole.value.data[i];
      if (p.y < lowY || p.y > highY || !isPointInTriangle2D(a0, a1, a2, p)) continue;
      hits.emplace_back(i, p);
      // The strands lie apart in memory: each is asked for while the others are found.
      if (const Strand* strand = feeder.strands.data[i].get()) {
        __builtin_prefetch(&strand->point.value.count);
        __builtin_prefetch(&strand->refCount);
      }
    }
    // Within a triangle the strands keep the feeder's order.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [i, p] : hits) {
      Strand* strand = feeder.strands.data[i].get();
      if (!remap.considers(strand)) continue;
      // A strand held at point 3 of the feeder goes on at point 4. If it has only four points it
      // ends at the feeder and is passed over.
      const int s = feeder.scpi.value.data[i] + 1;
      if (s >= strand->point.value.count) continue;
      Vec2<float> q = map.apply(p);
      // Negative coordinates become 0, while larger values pass unchanged.
      if (clampToSquare) q = {std::max(q.x, 0.f), std::max(q.y, 0.f)};
      lock.appendAttachment(strand, q, s);
      // Point s becomes the strand's last. A strand found in two triangles gets the same count
      // both times.
      if (lengthenCarried) setStrandPointCount(*strand, s + 1);
    }
  }
}

void remapSingleQuad(Lock& lock, Lock& parent, const Remap& remap) {
  // Resizing comes before carrying, which passes over strands that end at the parent. One held at
  // point 3 gets 5 points, so point 4 exists to be carried to.
  if (remap.kind == RemapKind::autoLength)
    for (int i = 0; i < parent.strands.count && i < parent.scpi.value.count; ++i)
      if (Strand* strand = parent.strands.data[i].get())
        setStrandPointCount(*strand, parent.scpi.value.data[i] + 2);
  // In this form the region's first four entries are corners in the parent's border, and the own
  // side is the whole unit square.
  const CentroidFan from = centroidFan(lock.region.value, {0, 4}, parent.border.value);
  carryThroughFans(lock, parent, AttachmentGrid(parent), from, unitSquareFan(), remap, false, false);
}

void remapPairs(Lock& lock, Lock& parent, const Remap& remap) {
  // One grid per feeding lock: the parent and the unify entries.
  std::vector<std::pair<const Lock*, std::unique_ptr<AttachmentGrid>>> grids;
  // A grid is built when its feeder first turns up and is reused for later pairs. It is held by
  // pointer, so a returned reference survives the growth of the vector.
  const auto gridOf = [&](const Lock& feeder) -> const AttachmentGrid& {
    for (const auto& entry : grids)
      if (entry.first == &feeder) return *entry.second;
    grids.emplace_back(&feeder, std::make_unique<AttachmentGrid>(feeder));
    return *grids.back().second;
  };
  for (const RegionPair& pair : regionPairs(lock, &parent)) {
    if (!pair.feedingLock) continue;
    // Both polygons stand in the lock's region list, but feeding corners index the border of the
    // feeding lock and own corners that of the lock itself.
    const CentroidFan from = centroidFan(lock.region.value, pair.feeding, pair.feedingLock->border.value);
    const CentroidFan to = centroidFan(lock.region.value, pair.own, lock.border.value);
    carryThroughFans(lock, *pair.feedingLock, gridOf(*pair.feedingLock), from, to, remap,
                     remap.kind != RemapKind::flagged, remap.kind == RemapKind::autoLength);
  }
}

// A lock without regions takes the flagged strands that reach past the parent as they stand.
void copyFlaggedStrands(Lock& lock, Lock& parent, const Remap& remap) {
  for (int i = 0; i < parent.strands.count && i < parent.scpi.value.count && i < parent.hole.value.count;
       ++i) {
    Strand* strand = parent.strands.data[i].get();
    const int s = parent.scpi.value.data[i] + 1;
    // The call to considers has to come first, since it rejects a null strand before its points
    // are read.
    if (remap.considers(strand) && s < strand->point.value.count)
      lock.appendAttachment(strand, parent.hole.value.data[i], s);
  }
}

void remapLock(Lock& lock, Lock& parent, const Remap& remap) {
  // The lists belong together by index, so they are emptied together. A flagged remap does not put
  // unflagged strands back.
  lock.scpi.value.resize(0);
  lock.strands.resize(0);
  lock.hole.value.resize(0);
  const M_<int>& region = lock.region.value;
  // Under the other two kinds a lock without regions stays empty.
  if (region.count == 0) {
    if (remap.kind == RemapKind::flagged) copyFlaggedStrands(lock, parent, remap);
  } else if (isSingleQuadRegion(region)) {
    remapSingleQuad(lock, parent, remap);
  } else {
    remapPairs(lock, parent, remap);
  }
  // The children come last because they are filled from the lists just made.
  forEachChildLock(lock, [&](Lock& child) { remapLock(child, lock, remap); });
}

}  // namespace

String checkRegionTree(Lock& lock, Lock* parent) {
  String why = checkRegionPairs(lock, parent, true);
  if (why.length()) return why;
  forEachChildLock(lock, [&](Lock& child) {
    // Once a reason is found the remaining children are skipped, so the first one is the one
    // reported.
    if (!why.length()) why = checkRegionTree(child, &lock);
  });
  return why;
}

void repeatLockMap(Lock& lock, Lock& parent) {
  remapLock(lock, parent, {RemapKind::full, nullptr});
}

void remapFlaggedStrands(Lock& lock, Lock& parent, const M_<bool>& flags) {
  remapLock(lock, parent, {RemapKind::flagged, &flags});
}

void autoLengthFromParent(Lock& lock, Lock& parent) {
  remapLock(lock, parent, {RemapKind::autoLength, nullptr});
}

void setStrandPointCount(Strand& strand, int m) {
  m = std::max(m, 0);
  const int old = strand.point.value.count;
  // Points are stored multiplied by their weight, so the last one is divided by it: (4, 0, 2) at
  // weight 2 gives the design point (2, 0, 1). New points have weight 1, where both forms agree.
  // At weight 0 the stored point is used as it stands, and a strand without points grows from the
  // origin.
  const Vec3<float> lastPoint = old > 0 ? strand.point.value.data[old - 1] : Vec3<float>{0, 0, 0};
  const float lastWeight =
      old > 0 && old <= strand.weight.value.count ? strand.weight.value.data[old - 1] : 1;
  const Vec3<float> lastDesign =
      lastWeight != 0
          ? Vec3<float>{lastPoint.x / lastWeight, lastPoint.y / lastWeight, lastPoint.z / lastWeight}
          : lastPoint;
  strand.point.value.resize(m);
  strand.designPoint.value.resize(m);
  strand.weight.value.resize(m);
  for (int i = old; i < m; ++i) {
    strand.point.value.data[i] = lastDesign;
    strand.designPoint.value.data[i] = lastDesign;
    strand.weight.value.data[i] = 1;
  }
  strand.dim.value.y = float(m);
  // At zero points there is no knot vector to make, and the old one is left in place.
  if (m > 0) makeIntegerClampedKnots(m, strand.vKnot.value);
  // The model's shared points of the old length no longer fit: the strand takes fresh ones.
  if (strand.model)
    strand.appendControlPoints();
  else
    strand.cpIndex.value.resize(0);
}

void cutStrandsAtLock(Lock& lock) {
  for (int i = std::min(lock.strands.count, lock.scpi.value.count) - 1; i >= 0; --i) {
    Strand* strand = lock.strands.data[i].get();
    if (!strand) continue;
    if (strand->editPositions.count > 0) strand->editPositions.data[0] = 0;
    // The point index serves as the count: a strand held at point 3 keeps points 0 to 2. The
    // lock's lists are not changed here.
    setStrandPointCount(*strand, lock.scpi.value.data[i]);
  }
}

void removeFlaggedStrands(Lock& lock, const M_<bool>& flags) {
  // Going backwards, an erased entry does not shift those still to be visited.
  for (int i = lock.strands.count - 1; i >= 0; --i) {
    const Strand* strand = lock.strands.data[i].get();
    const int index = strand ? strand->strandIndex : -1;
    if (index >= 0 && index < flags.count && flags.data[index]) lock.eraseAttachment(i);
  }
  forEachChildLock(lock, [&](Lock& child) { removeFlaggedStrands(child, flags); });
}

namespace {

// Drops the flagged strands from the hair's list, the others keeping their order.
int dropFlaggedFromHair(Hair& hair, const M_<bool>& flags) {
  M_<Ptr<Node>>& list = hair.strand.value;
  int removed = 0;
  // Flags are read here by position in the hair's list, so that position and strandIndex must
  // agree when the flags are made. The backward walk keeps the positions ahead of it unchanged.
  for (int i = list.count - 1; i >= 0; --i)
    if (i < flags.count && flags.data[i]) {
      list.erase(i);
      ++removed;
    }
  hair.update();
  return removed;
}

}  // namespace

int deleteFlaggedStrands(Hair& hair, const M_<bool>& flags) {
  // The locks compare strandIndex with the flags, so the numbering has to be current before any
  // strand is removed.
  hair.assignStrandBaseIndices();
  for (const Ptr<Node>& entry : hair.lock.value)
    if (auto* top = dynamic_cast<Lock*>(entry.get())) removeFlaggedStrands(*top, flags);
  return dropFlaggedFromHair(hair, flags);
}

int deleteUnboundStrands(Hair& hair) {
  hair.assignStrandBaseIndices();
  hair.rebuildFlatLockList();
  M_<bool> flags;
  flags.resize(hair.strandCount());
  // Every strand starts out as unbound, and the walk over the locks clears those that are held.
  // With five strands and locks holding 0, 2 and 3, strands 1 and 4 are removed.
  for (bool& flag : flags) flag = true;
  for (Lock* lock : hair.flatLocks)
    for (const Ptr<Strand>& strand : lock->strands)
      if (strand && strand->strandIndex >= 0 && strand->strandIndex < flags.count)
        flags.data[strand->strandIndex] = false;
  return dropFlaggedFromHair(hair, flags);
}

namespace {

// A lock is judged by its own list alone. The answer for a child is not passed up, so an unmarked
// lock can stand above a marked one.
bool markLocksHoldingFlagged(Lock& lock, const M_<bool>& flags) {
  bool holds = false;
  for (const Ptr<Strand>& strand : lock.strands) {
    const int i = strand ? strand->strandIndex : -1;
    if (i >= 0 && i < flags.count && flags.data[i]) holds = true;
  }
  lock.cage.value = holds;
  forEachChildLock(lock, [&](Lock& child) { markLocksHoldingFlagged(child, flags); });
  return holds;
}

}  // namespace

void applyStrandFlags(Hair& hair, const M_<bool>& flags) {
  hair.assignStrandBaseIndices();
  // Strands past the end of the flags are unmarked.
  for (int i = 0; i < hair.strandCount(); ++i)
    hair.strandAt(i)->cage.value = i < flags.count && flags.data[i];
  for (const Ptr<Node>& entry : hair.lock.value)
    if (auto* top = dynamic_cast<Lock*>(entry.get())) markLocksHoldingFlagged(*top, flags);
}
