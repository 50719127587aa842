#pragma once

// The commands on whole hair locks and on strand, line and border points: each acts on the
// selected scene-tree row and answers whether the row was one it acts on; a row that does not fit,
// or a refused shape (logged with why), changes nothing.

class Lock;
struct RingletShape;

// Ctrl U on a patch row: a new Hair in the patch's model whose lock chain follows the patch's rows.
bool generateLocksFromPatch();
// The RingletGenerator's update on a Lock row: the lock's chain laid out as a ringlet.
bool layOutRingletOfSelectedLock(const RingletShape& shape);
// Thinner's ok on a Lock row: its last `count` strands cut back to their points on it.
bool thinSelectedLock(int count);
// "mirror lock": the Lock row's lock and those below it mirrored in x.
void mirrorLockCommand();
// "merge locks": the copied Lock's border and regions appended to the selected Lock's.
void mergeLocksCommand();
// "insert strand points": every strand of the Lock row gains a point row after its point on it.
void insertStrandPointsCommand();
// "attach point to locks" on a Strand row inside a Hair: the strand's current point is attached to
// every top-level lock of the hair whose cage is shown, at the lock's nearest sampled surface point.
void attachStrandPointCommand();
// Alt I on a Lock row whose parent row is a Lock: its two selected region pairs merged into one.
bool mergeSelectedRegionsCommand();
// The region-mode keys on a Lock row inside a Hair, each only while the Region tool exists, each
// answering whether the row was such a Lock. J: every reference to the current border point, in
// the regions of the hair's locks below its top locks, moves to the border point nearest it, joining
// the two. Alt D (parent row a Lock too): the lock's region pairs lose the positions naming the
// current border point, on both sides. B: the next border point pressed is broken off (see
// HairEditing::breakRequested).
bool joinCurrentBorderPointToNearest();
bool dropCurrentBorderPointFromRegions();
bool requestBorderPointBreak();
// Q on a Lock in the region mode: the Region tool's list (the border points Ctrl C took, see
// HairEditing::pendingRegionEntries) becomes a polygon at the end of the lock's region list, and
// the lock's handles are redrawn. An empty list changes nothing.
void appendPendingLockRegion(Lock& lock);
// The Delete key on a Strand (its current point), a NurbsLine (its selected control points) or a
// Lock inside a Hair (in the region mode the current border point or the selected regions, else
// every strand's point on the lock).
bool deleteHairOrLinePoint();
