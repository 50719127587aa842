#pragma once

// Point edits of one-row and one-column patches: a hair strand's point deleted or a point row
// inserted at a lock, and a line's point deleted. The hair's bookkeeping follows: the locks'
// indices into the strand and the strands' base indices.

#include "core/array.h"

class Hair;
class Lock;
class NurbsLine;
class Strand;

// Deletes the strand's current point (its edit position 0): points, design points, weights and
// cpIndex lose it, the current point stays on the point after it (the new last point when it was
// the last), the v knots fit the new count, and with a hair the locks drop their references to it
// and move the ones above down. False, nothing changed, when the current point is outside the
// strand or the strand has one point left.
bool deleteStrandPoint(Strand& strand, Hair* hair);

// Deletes point `index` of the line with its colour; the current point returns to 0, the u knots
// fit the new count and the line updates. False, nothing changed, for an index outside the line.
bool deleteLinePoint(NurbsLine& line, int index);

// Where an inserted point row stands: midway between the lock's point and the next (a copy at the
// strand's end), or on the lock's point, for a lock operation that moves it afterwards.
enum class InsertedPoint { midway, onLockPoint };
// Every flagged strand (by its place in the hair) that the lock holds gains a point row right after
// its point on the lock: point, design point, weight 1 and a new shared point of the model. Its dim
// and v knots follow, and the locks' indices above the lock's point move up; then the hair's base
// indices are renewed. A strand held twice by the lock grows once.
void insertPointInFlaggedStrands(Lock& lock, Hair& hair, const M_<bool>& flags,
                                 InsertedPoint placement = InsertedPoint::midway);
// One flag per strand of the hair, set for the strands the lock holds.
M_<bool> flagsOfLockStrands(Hair& hair, const Lock& lock);
