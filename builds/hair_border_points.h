#pragma once

// The upkeep of a lock's border points and the region pairs that name them (see
// builds/hair_regions.h for the pair format). Every operation here walks a lock's pairs through
// regionPairs: a list cut short stops the walk at its last whole pair, and nothing is read or
// written past the region or border lists. The current border point is the region-edited lock of
// the hair editing state and its selected border point.

#include "core/array.h"

class Lock;

// The lock and border index that the edits below treat as the current border point.
struct BorderPointRef {
  Lock* lock = nullptr;
  int index = 0;
};
// The editing state's region-edited lock and its selected border point.
BorderPointRef currentBorderPoint();

// The index of the lock's border point nearest the current one in the (u, v) square, ties to the
// higher index; 0 when none lies closer than 2 or the current index is outside the border.
int nearestBorderPoint(const Lock& lock, int currentIndex);

// In every pair of the lock (pair 0 fed by `feeding`) the entries naming the current point take
// newIndex: a feeding-side entry when the pair's feeding lock is the current lock, an own-side entry
// when the lock is. Then the same for its child locks, fed by it.
void renameBorderPointRefs(Lock& lock, Lock* feeding, const BorderPointRef& current, int newIndex);
// After the current point was erased from its lock's border: the entries above its index, on the
// same sides as for the rename, move down by one; entries equal to it stay. Child locks follow.
void shiftBorderRefsAfterDelete(Lock& lock, Lock* feeding, const BorderPointRef& current);
// The current point erased from its lock's border, and the references of every lock of the hair's
// lock list and of their child locks shifted down. False, nothing changed, when the current index is
// outside that border.
bool deleteCurrentBorderPoint(const M_<Lock*>& topLocks, const BorderPointRef& current);
// A copy of the current point appended to its lock's border; every reference in the lock (fed by
// `feeding`) and its child locks moves to the copy, which becomes current. False, nothing changed,
// without a feeding lock or with the current index outside the border.
bool duplicateCurrentBorderPoint(Lock& lock, Lock* feeding, BorderPointRef& current);
// Every pair of the lock (only its own pairs) naming the current point at some position loses that
// position on both sides; the polygons' count entries are rewritten to the smaller size.
void removeBorderPointRefs(Lock& lock, Lock* feeding, const BorderPointRef& current);

// Ctrl C on a Lock in the region mode: the pending border point joins the Region tool's list (once:
// it stops being pending). False when none is pending.
bool takePendingRegionEntry();
// Q on a Lock in the region mode: the lock's region list gains minus the count of the Region tool's
// list, then the list, which is emptied. False, nothing changed, when the list is empty.
bool appendLockRegion(Lock& lock);

// The first pair from the walk's start that is selected (either polygon's flag set) and whose
// feeding polygon does not start at skipStart; its feeding lock and size go to the out arguments.
// -1 when there is none.
int findSelectedRegion(Lock& lock, Lock* feeding, int skipStart, Lock*& feedingOut, int& sizeOut);
// Unites the two selected pairs of the lock into one pair whose outline runs along both, appended
// to the region list; the two are then deleted with the selected regions. Answers the pairs'
// feeding lock, or none when nothing changed: fewer than two selected pairs, different feeding
// locks, or outlines that do not meet in a chain of shared points.
Lock* mergeSelectedRegions(Lock& lock, Lock* feeding);
