/*
 * Removes control points from strands and lines and inserts them into strands, keeping a patch's
 * parallel lists in step. An edit starts only when points, design points and weights have equal
 * counts, and it rebuilds the knots for the new count. Locks hold indices into their strands'
 * points, so strand edits also have the hair adjust those and renumber the base indices; deletion
 * does this only when given a hair.
 */
#include "builds/hair_strand_points.h"

#include <algorithm>
#include <vector>

#include "builds/hair.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

bool listsAgree(const NurbsPatch& patch) {
  const int n = patch.point.value.count;
  return patch.designPoint.value.count == n && patch.weight.value.count == n;
}

// The patch's own index list entry 0 (its current point), grown to one entry when empty.
int& currentPointIndex(NurbsPatch& patch) {
  if (patch.editPositions.count == 0) patch.editPositions.append(0);
  return patch.editPositions.data[0];
}

}  // namespace

bool deleteStrandPoint(Strand& strand, Hair* hair) {
  const int n = strand.point.value.count;
  // Copied, not kept as a reference: the entry is clamped further down, while the locks must still
  // be told the position that was removed.
  const int i = currentPointIndex(strand);
  if (i < 0 || i >= n || n <= 1 || !listsAgree(strand)) return false;
  strand.dim.value.y = float(n - 1);
  strand.point.value.erase(i);
  strand.designPoint.value.erase(i);
  strand.weight.value.erase(i);
  // listsAgree does not cover cpIndex, which may be shorter or empty, so it gets its own bound
  // test.
  if (i < strand.cpIndex.value.count) strand.cpIndex.value.erase(i);
  selectedControlPoints.resize(0);  // its indices name the points before the removal
  // Deleting point 4 of 5 makes point 3 current. The upper bound is never negative, because n is
  // at least 2 here.
  currentPointIndex(strand) = std::clamp(i, 0, n - 2);
  makeIntegerClampedKnots(n - 1, strand.vKnot.value);
  if (hair) {
    hair->removeStrandPointFromLocks(strand, i);
    hair->assignStrandBaseIndices();
  }
  return true;
}

bool deleteLinePoint(NurbsLine& line, int index) {
  const int n = line.point.value.count;
  if (index < 0 || index >= n || !listsAgree(line)) return false;
  line.point.value.erase(index);
  line.designPoint.value.erase(index);
  line.weight.value.erase(index);
  // Shared indices and colours may be shorter than the point list, so each is tested separately.
  if (index < line.cpIndex.value.count) line.cpIndex.value.erase(index);
  if (index < line.color.value.count) line.color.value.erase(index);
  currentPointIndex(line) = 0;
  makeIntegerClampedKnots(n - 1, line.uKnot.value);
  line.update();
  return true;
}

namespace {

Vec3<float> midway(const Vec3<float>& a, const Vec3<float>& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// A point row inserted after point m.
void insertPointRowAfter(Strand& strand, int m, InsertedPoint placement) {
  // With m = 1 and midway placement, the new point is the mean of design points 1 and 2 and
  // becomes point 2. After the last point there is no neighbour, so design point m is duplicated
  // whatever the placement.
  const int at = m + 1;
  const int n = strand.point.value.count;
  const Vec3<float> design = at < n && placement == InsertedPoint::midway
                                 ? midway(strand.designPoint.value.data[m], strand.designPoint.value.data[at])
                                 : strand.designPoint.value.data[m];
  // Decided before the inserts, while n still describes the lists being compared.
  const bool sharedPointsFit = strand.model && strand.cpIndex.value.count == n;
  strand.point.value.insert(at, design);
  strand.designPoint.value.insert(at, design);
  strand.weight.value.insert(at, 1.0f);
  strand.dim.value.y = float(n + 1);
  makeIntegerClampedKnots(n + 1, strand.vKnot.value);
  if (sharedPointsFit) {
    ModelControlPoints shared = strand.model->sharedControlPoints();
    // The new shared point goes at the end, so indices already in use keep their meaning. Its
    // index is the count before the append, so this line must come first.
    strand.cpIndex.value.insert(at, shared.cp.count);
    shared.cp.append(design);
    shared.cw.append(1.0f);
  } else if (strand.model) {
    strand.appendControlPoints();
  } else {
    strand.cpIndex.value.resize(0);
  }
}

}  // namespace

M_<bool> flagsOfLockStrands(Hair& hair, const Lock& lock) {
  // Comes before strandIndex is used to address the flags.
  hair.assignStrandBaseIndices();
  M_<bool> flags;
  flags.resize(hair.strandCount());
  for (bool& flag : flags) flag = false;
  for (const Ptr<Strand>& strand : lock.strands)
    if (strand && strand->strandIndex >= 0 && strand->strandIndex < flags.count)
      flags.data[strand->strandIndex] = true;
  return flags;
}

void insertPointInFlaggedStrands(Lock& lock, Hair& hair, const M_<bool>& flags, InsertedPoint placement) {
  hair.rebuildFlatLockList();
  hair.assignStrandBaseIndices();
  // A strand may be attached to the lock more than once; remembering it limits it to one new point
  // per call. As j runs downwards, its last usable attachment decides where.
  std::vector<const Strand*> done;
  for (int j = std::min(lock.strands.count, lock.scpi.value.count) - 1; j >= 0; --j) {
    Strand* strand = lock.strands.data[j].get();
    if (!strand || strand->strandIndex < 0 || strand->strandIndex >= flags.count ||
        !flags.data[strand->strandIndex])
      continue;
    if (std::find(done.begin(), done.end(), strand) != done.end()) continue;
    const int m = lock.scpi.value.data[j];
    // insertPointRowAfter reads design point m without a test. A strand skipped here is not marked
    // done, so an earlier attachment with a valid index can still serve it.
    if (m < 0 || m >= strand->point.value.count || !listsAgree(*strand)) continue;
    done.push_back(strand);
    insertPointRowAfter(*strand, m, placement);
    hair.shiftLockIndicesAfterInsert(*strand, m);
  }
  hair.assignStrandBaseIndices();
}
