#pragma once

// The lock map: for every lock, which strands pass through it, at which of their points and where
// in its unit square. A lock's lists are remade from its feeding locks downwards: a strand whose
// point on the feeding lock lies in a fan triangle of a feeding polygon is carried to the matching
// fan triangle of the own polygon, at its next point. A point on an edge shared by two fan
// triangles is carried by both.
//
// Every remap expects lists that checkRegionTree accepted.

#include "core/array.h"
#include "core/string.h"

class Hair;
class Lock;
class Strand;

// checkRegionPairs of the lock (fed by parent) and of every lock below it; empty when all pass.
String checkRegionTree(Lock& lock, Lock* parent);

// The lock's strand lists remade from its parent, then its children's from it, and so on down.
void repeatLockMap(Lock& lock, Lock& parent);
// The same for the strands flagged by strand index; a lock without regions takes every flagged
// strand of the parent that reaches past it, at the same (u, v).
void remapFlaggedStrands(Lock& lock, Lock& parent, const M_<bool>& flags);
// The walk of repeatLockMap that also cuts or grows every strand it carries to end one point past
// the parent (in the single-quad form every strand of the parent, carried or not).
void autoLengthFromParent(Lock& lock, Lock& parent);

// The strand's point count becomes m: its dim, points, design points and weights follow (a grown
// strand repeats its last point with weight 1) and its v knots become the integer clamped vector;
// in a model the strand's points are entered anew into the model's shared points.
void setStrandPointCount(Strand& strand, int m);
// Every strand of the lock shortened to end at its point before the lock.
void cutStrandsAtLock(Lock& lock);

// The flagged strands (by strand index) leave the lock's lists and those of the locks below it.
void removeFlaggedStrands(Lock& lock, const M_<bool>& flags);
// The flagged strands leave every lock and the hair; answers how many left the hair. The hair is
// regenerated.
int deleteFlaggedStrands(Hair& hair, const M_<bool>& flags);
// The strands no lock holds leave the hair, which is regenerated; answers how many.
int deleteUnboundStrands(Hair& hair);
// Each strand's cage becomes its flag, each lock's whether it holds a flagged strand.
void applyStrandFlags(Hair& hair, const M_<bool>& flags);
