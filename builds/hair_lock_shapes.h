#pragma once

// Whole-lock operations of the hair: a chain of locks grown from a patch's rows, a chain laid out
// as a ringlet, a lock's last strands cut back to their points on it, a lock mirrored with the locks
// below it, and the border and regions of one lock merged into another.

#include "core/array.h"
#include "core/ptr.h"
#include "core/string.h"
#include "core/values.h"

class Hair;
class Lock;
class NurbsPatch;
class PatchOwner;

// Why the patch gives no lock chain (fewer than 12 columns, fewer than two rows, or fewer points
// than its dim names); empty when it gives one.
String lockChainRefusal(const NurbsPatch& patch);
// A new Hair (radius 0.001) with one lock per row 0, 1, 3, 5, ... below the patch's last row, each a
// 3 x 3 lock over the points at 1, 3, 5, 7, 9 and 11 of its row, chained each below the one before,
// with the four corners as its border and, below the first, one region pair joining the corners
// of the lock above to its own. With `owner` each lock's points become new shared points of it.
// None for a refused patch.
Ptr<Hair> growLockChainFromPatch(const NurbsPatch& patch, PatchOwner* owner);

struct RingletShape {
  Vec2<float> size{.01f, .03f};
  float radius = .1f;
  float distance = .5f;
  int revolutions = 2;
  int insertions = 4;
};
// The locks from the lock's first child on, in the hair's flat order, laid out on a helix about the
// lock's normal through its centre: lock k turned by k steps of 2 pi / insertions and raised by
// (k + 1) steps of distance / insertions, for insertions x revolutions locks or up to the first lock
// without children. Answers how many were laid out (0 without a child or with insertions < 1).
int layOutRinglet(Lock& lock, Hair& hair, const RingletShape& shape);

// The lock's last `count` strands (by attachment) cut back to the point the lock holds: each keeps
// points 0 .. its point on the lock, its knots and shared points follow, and the locks drop what
// named the points cut off. Nothing changes, with why, when count is not 1 .. the lock's attachment
// count.
String thinLockStrands(Lock& lock, Hair& hair, int count);

// The lock's points mirrored in x, its rows and cpIndex reversed so it faces the same way; then the
// locks below it, last first.
void mirrorLock(Lock& lock);

// The other lock's border appended to the lock's, and its region list appended with its indices
// moved past the lock's border: all of them without count entries, else those of the feeding sides
// (after an odd number of count entries) keep their values. The other lock does not change.
void mergeLockBorders(Lock& lock, const Lock& other);
