/*
 * Shapes whole runs of locks and the strands they hold. One part grows a new hair as a single
 * chain of 3 x 3 locks from the rows of a patch, and another lays the existing locks below a lock
 * out along a spiral. The rest shortens strands at a lock, mirrors a lock with everything below
 * it, and joins the border and region lists of two locks. Code that moves the points of existing
 * locks writes them to the model's shared points before it calls update.
 */
#include "builds/hair_lock_shapes.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "builds/hair.h"
#include "core/debug_log.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

// A row is read up to 11 entries past its start, so a narrower one would run into the next row.
constexpr int kLockChainColumns = 12;
constexpr float kPi = 3.14159265358979f;

Vec3<float> plus(Vec3<float> a, Vec3<float> b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3<float> minus(Vec3<float> a, Vec3<float> b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3<float> scaled(Vec3<float> a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
Vec3<float> cross(Vec3<float> a, Vec3<float> b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3<float> unit(Vec3<float> a) {
  Vec3<float> out;
  Vec3<float>::normalize(out, a);
  return out;
}

// Dims are stored as floats: 3.9 gives 3, and zero, negative or NaN values give 0.
int wholeDim(float value) {
  return value > 0 ? int(value) : 0;
}

// The lock's points into its model's shared points, which the build cycle loads them from.
void storeIntoModel(Lock& lock) {
  // With lists of different lengths there is no shared point for each lock point, and nothing is
  // stored.
  if (lock.model && lock.cpIndex.value.count == lock.point.value.count) lock.storePointsToModel();
}

// The lock over the row that starts at o: its corners and edge middles at the row's odd points.
Ptr<Lock> lockOverRow(const M_<Vec3<float>>& s, int o) {
  Ptr<Lock> lock = new Lock();
  M_<Vec3<float>>& p = lock->point.value;
  p.resize(9);
  // The net is stored in rows, with 0 and 2 at the ends of the first and 6 and 8 at the ends of
  // the last. Six points come from the patch. Points 1, 7 and 4 are means of the corners, so the
  // corners have to be set before them.
  p.data[0] = s.data[o + 3];
  p.data[2] = s.data[o + 5];
  p.data[5] = s.data[o + 7];
  p.data[8] = s.data[o + 9];
  p.data[6] = s.data[o + 11];
  p.data[3] = s.data[o + 1];
  p.data[7] = scaled(plus(p.data[6], p.data[8]), 0.5f);
  p.data[1] = scaled(plus(p.data[0], p.data[2]), 0.5f);
  p.data[4] = scaled(plus(plus(p.data[0], p.data[2]), plus(p.data[8], p.data[6])), 0.25f);
  lock->designPoint.value = p;
  lock->weight.value = M_<float>{1, 1, 1, 1, 1, 1, 1, 1, 1};
  lock->dim.value = {3, 3};
  makeIntegerClampedKnots(3, lock->uKnot.value);
  makeIntegerClampedKnots(3, lock->vKnot.value);
  lock->uJoinEnds.value = false;
  // The corners are numbered by rows, so the way round the edge is 0 1 3 2, the order used in the
  // chain's regions.
  lock->border.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  return lock;
}

}  // namespace

String lockChainRefusal(const NurbsPatch& patch) {
  const int u = wholeDim(patch.dim.value.x), v = wholeDim(patch.dim.value.y);
  if (u < kLockChainColumns) return "the patch has fewer than 12 columns";
  if (v < 2) return "the patch has fewer than two rows";
  // With at least 12 columns and u * v points, lockOverRow can read its entries from the start of
  // any row.
  if (patch.point.value.count < u * v) return "the patch has fewer points than its dim names";
  return String();
}

Ptr<Hair> growLockChainFromPatch(const NurbsPatch& patch, PatchOwner* owner) {
  if (lockChainRefusal(patch).length()) return nullptr;
  const int u = wholeDim(patch.dim.value.x), v = wholeDim(patch.dim.value.y);
  Ptr<Hair> hair = new Hair();
  hair->radius.value = 0.001f;
  // Points at the child list that takes the next lock. That lock is held by the list it was added
  // to, so the pointer stays valid as the chain goes down.
  M_<Ptr<Node>>* list = &hair->lock.value;
  // The offset o stays equal to j * u, the start of row j. Rows 0, 1, 3, 5 and so on give a lock
  // and the last row does not: 6 rows give locks at 0, 1 and 3.
  for (int j = 0, o = 0; j < v - 1;) {
    Ptr<Lock> lock = lockOverRow(patch.point.value, o);
    // The first lock has nothing above to feed it. Later ones map the whole quad above, listed
    // first, onto their own whole quad.
    if (j >= 1) lock->region.value = M_<int>{-4, 0, 1, 3, 2, -4, 0, 1, 3, 2};
    lock->update();
    list->append(lock.get());
    list = &lock->lock.value;
    if (owner) {
      lock->model = owner;
      lock->appendControlPoints();
    }
    o += j == 0 ? u : 2 * u;
    j += j == 0 ? 1 : 2;
  }
  return hair;
}

// ---------------------------------------------------------------------------
// Ringlets

namespace {

// Worked out once from the starting lock and shared by all locks of the ringlet.
struct RingletFrame {
  Rotation helix;   // (0, 1, 0) onto the direction between neighbouring locks
  Rotation normal;  // (0, 1, 0) onto the lock's normal
  Vec3<float> centre;
};

void layOutRingletLock(Lock& lock, const RingletFrame& frame, float angle, const RingletShape& shape,
                       float height) {
  const int u = wholeDim(lock.dim.value.x), v = wholeDim(lock.dim.value.y);
  M_<Vec3<float>>& points = lock.point.value;
  const Rotation turn{0, 1, 0, angle};
  for (int r = 0; r < v; ++r)
    for (int q = 0; q < u; ++q) {
      const int index = r * u + q;
      if (index >= points.count) break;
      const float x = u > 1 ? shape.size.x / float(u - 1) * float(q) : 0;
      const float z = v > 1 ? shape.size.y / float(v - 1) * float(r) : 0;
      // This is a flat sheet about the origin: with size.x = 2 and three columns x runs -1, 0, 1,
      // and the first row lies at positive z.
      Vec3<float> p{x - 0.5f * shape.size.x, 0, -(z - 0.5f * shape.size.y)};
      // The order matters. The tilt comes before the offset so that the sheet turns about its own
      // middle, and the turn about y comes before that axis is laid along the normal.
      p = frame.helix.rotateVector(p);
      p.x += shape.radius;
      p.y += height;
      p = frame.normal.rotateVector(turn.rotateVector(p));
      points.data[index] = plus(p, frame.centre);
    }
  lock.unweightPoints();
  // The build cycle loads points from the model, so update would bring back the old shape if this
  // came after it.
  storeIntoModel(lock);
  lock.update();
}

}  // namespace

int layOutRinglet(Lock& lock, Hair& hair, const RingletShape& shape) {
  const int n = shape.insertions;
  if (n < 1 || lock.lock.value.count == 0) return 0;
  auto* firstChild = dynamic_cast<Lock*>(lock.lock.value.data[0].get());
  // Locks are taken by their position in the flat list, starting at the first child, so the list
  // has to match the tree.
  hair.rebuildFlatLockList();
  const auto found = std::find(hair.flatLocks.begin(), hair.flatLocks.end(), firstChild);
  if (!firstChild || found == hair.flatLocks.end()) return 0;
  const int f = int(found - hair.flatLocks.begin());

  RingletFrame frame;
  frame.centre = lock.pointAtUV(0.5f, 0.5f);
  const Vec3<float> left = lock.pointAtUV(0.49f, 0.5f);
  // Both differences start at left. The first holds a step in u and one in v, and its u part drops
  // out of the cross product. The factor -1 makes the result the u direction crossed with the v
  // direction.
  const Vec3<float> normal =
      scaled(unit(cross(minus(lock.pointAtUV(0.5f, 0.51f), left), minus(frame.centre, left))), -1);
  frame.normal = Rotation::fromTo({0, 1, 0}, normal);
  // The distance is the rise over one full turn: with distance 4 and n = 8 each lock rises 0.5 and
  // turns by 45 degrees.
  const float step = shape.distance / float(n), angle = 2 * kPi / float(n), half = angle / 2;
  // Two neighbouring places on the spiral, half an angle to either side of +x, where a lock is set
  // before it is turned. Their difference gives the slope there, so one tilt serves all the locks.
  const Vec3<float> a = Rotation{0, -1, 0, half}.rotateVector({shape.radius, 0, 0});
  const Vec3<float> b = Rotation{0, 1, 0, half}.rotateVector({shape.radius, step, 0});
  frame.helix = Rotation::fromTo({0, 1, 0}, unit(minus(b, a)));

  int laidOut = 0;
  for (int k = 0; k < n * std::max(shape.revolutions, 0) && f + k < hair.flatLocks.count; ++k) {
    Lock& each = *hair.flatLocks.data[f + k];
    layOutRingletLock(each, frame, float(k) * angle, shape, float(k + 1) * step);
    ++laidOut;
    // A lock without children ends the chain; the next entry of the flat list would not hang below
    // it.
    if (each.lock.value.count == 0) break;
  }
  return laidOut;
}

// ---------------------------------------------------------------------------
// Thinning, mirroring, merging

String thinLockStrands(Lock& lock, Hair& hair, int count) {
  const int m = std::min(lock.hole.value.count, std::min(lock.scpi.value.count, lock.strands.count));
  if (count < 1) return "the number of strands is below 1";
  if (count > m) return "the lock holds fewer strands than the number of strands";
  hair.rebuildFlatLockList();
  // Takes the last attachments: with 10 held and a count of 3, these are 9, 8 and 7.
  for (int i = m - 1; i >= m - count; --i) {
    if (i >= lock.strands.count) continue;  // a cut took later attachments of its strand with it
    Strand* strand = lock.strands.data[i].get();
    if (!strand) continue;
    // The point at the lock stays, unlike in cutStrandsAtLock: a strand held at point 3 keeps four
    // points.
    const int keep = lock.scpi.value.data[i] + 1;
    const int n = strand->point.value.count;
    if (keep < 1 || keep >= n) continue;  // only ever shortens
    // The locks give up the points past the cut first, so that none is left holding a point the
    // strand no longer has.
    for (int p = n - 1; p >= keep; --p) hair.removeStrandPointFromLocks(*strand, p);
    if (strand->editPositions.count) strand->editPositions.data[0] = 0;
    strand->dim.value.y = float(keep);
    strand->point.value.resize(keep);
    strand->designPoint.value.resize(keep);
    strand->weight.value.resize(keep);
    if (strand->cpIndex.value.count > keep) strand->cpIndex.value.resize(keep);
    makeIntegerClampedKnots(keep, strand->vKnot.value);
  }
  hair.assignStrandBaseIndices();
  return String();
}

namespace {

void mirrorLockOnce(Lock& lock, std::unordered_set<const Lock*>& seen) {
  // A lock is marked before its children are visited, since a second pass would mirror it back.
  if (!seen.insert(&lock).second) return;
  M_<Vec3<float>>& points = lock.point.value;
  const int n = points.count;
  if (n == wholeDim(lock.dim.value.x) * wholeDim(lock.dim.value.y) && lock.weight.value.count == n) {
    // Mirroring across the plane x = 0 also flips the way the surface faces. Reversing the rows
    // afterwards turns it back.
    for (int i = n - 1; i >= 0; --i) points.data[i].x = -points.data[i].x;
    // A lock outside a model has no shared points to keep in step.
    if (lock.cpIndex.value.count == n) {
      lock.reverseRows();
      std::reverse(lock.cpIndex.value.begin(), lock.cpIndex.value.end());
    } else {
      lock.reverseRowPointsAndWeights();
    }
    lock.unweightPoints();
    storeIntoModel(lock);
    lock.update();
  } else {
    appendDebugLog(String("mirrorLock: lock ") + lock.name +
                   " holds other lists than its dim names; left as it is");
  }
  // Children are visited even when the lock itself was left as it is.
  for (int i = lock.lock.value.count - 1; i >= 0; --i)
    if (auto* child = dynamic_cast<Lock*>(lock.lock.value.data[i].get())) mirrorLockOnce(*child, seen);
}

}  // namespace

// A lock listed twice below it (through USE) is mirrored once.
void mirrorLock(Lock& lock) {
  std::unordered_set<const Lock*> seen;
  mirrorLockOnce(lock, seen);
}

void mergeLockBorders(Lock& lock, const Lock& other) {
  // Taken before the append, this is the index the other's first border point will have in the
  // joined list.
  const int base = lock.border.value.count;
  const M_<Vec2<float>> border = other.border.value;
  const M_<int> region = other.region.value;
  lock.border.value.appendArray(border);
  bool keep = false;
  // Count entries open feeding and own polygons in turn. Feeding corners index the feeder's border
  // and stay, while own corners move up by base. With base 4, -4 0 1 3 2 -4 0 1 3 2 is added as -4
  // 0 1 3 2 -4 4 5 7 6.
  for (int entry : region) {
    if (entry < 0) {
      lock.region.value.append(entry);
      keep = !keep;
    } else {
      lock.region.value.append(keep ? entry : entry + base);
    }
  }
}
