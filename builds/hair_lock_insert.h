#pragma once

// New locks in a hair's lock tree: locks inserted between a lock and its child, a lock extruded
// from a selected region polygon of a lock (with a chain of copies), and a lock split off beside a
// lock from such a polygon, taking the child locks that polygon fed.

#include "core/array.h"
#include "core/ptr.h"
#include "core/values.h"

class Hair;
class Lock;

// With as many design points in both, the target's become (1 - t) target + t source; otherwise
// nothing changes.
void lerpLockPoints(Lock& source, Lock& target, float t);
// A new lock with the net (points, weights, knots, dim, uJoinEnds) of `geometry` and the border and
// region of `borders`.
Ptr<Lock> makeLockFromGeometry(const Lock& borders, const Lock& geometry);
// A 3 x 3 lock over the four corners (their points on the lock's surface), its edge points at the
// edges' middles and its centre at their mean.
Ptr<Lock> makeLockFromPolygon(Lock& lock, const int* corners);
// `count` copies of the lock chained below it, each fed by the one above through the lock's first
// own polygon mapped onto itself.
void makeLockChain(Lock& lock, int count);

// Whether the n entries from startB of b equal those from startA of a up to rotation (reading a
// wraps at its end or at a count entry).
bool polygonsMatchCyclic(const M_<int>& a, int startA, const M_<int>& b, int startB, int n);
// The position of the child's feeding polygon that lists the same n corners as the polygon at
// `position` of `region`, in any rotation; -1 when none does.
int findMatchingFeedingPolygon(Lock& child, const M_<int>& region, int position, int n);

// "insert lock": `count` (1 .. 128) locks between the lock and its first child, at even fractions of
// the way, shaped between the two and carrying the child's border and region; the children hang
// below the last. The lock's strands gain a point for each new lock and one more. False, nothing
// changed, without a child lock.
bool insertLocksBelow(Lock& lock, Hair& hair, int count);
// Lock extrusion: a new child of the lock over its first selected own quad, followed by
// `insertions` - 1 copies; the strands in the selected regions gain `insertions` points at the lock.
// None, nothing changed, without a selected own quad.
Lock* extrudeLockRegion(Lock& lock, Lock& parent, Hair& hair, int insertions);
// "split lock": a new sibling over the lock's first selected own quad, fed by the same feeding
// polygon; the children fed by that quad move to it. None, nothing changed, without one.
Lock* splitOffSelectedRegion(Lock& lock, Lock& parent, Hair& hair);
