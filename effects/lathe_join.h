#pragma once

// What the lathe generators' join steps share: their reversed copy stands in element 0 of the
// surface's generator list while the branch join's seam solve runs.

#include "core/array.h"
#include "core/ptr.h"
#include "nodes/alathe.h"

class BezierLathe;
class CCLathe;
class ECLathe;
class ECSyncBend;
class Node;

// The nodes and lists the coordinate effects' steps work in, made at first use and kept between
// calls (editor state: a reset lets them go and the next use makes them anew).
struct EffectScratch {
  // The reversed copies a lathe join solves with, one per lathe class.
  Ptr<CCLathe> reversedCCLathe;
  Ptr<ECLathe> reversedECLathe;
  Ptr<ECSyncBend> reversedECSyncBend;
  Ptr<BezierLathe> reversedBezierLathe;
  Ptr<BezierLathe> reversedBezierTape;
  // The lathe the profile commands share (sharedProfileLathe).
  Ptr<BezierLathe> profileLathe;
  // The heights of the points a CCBend bends, before it bends them.
  M_<float> bendHeights;
};
extern EffectScratch g_effectScratch;

// The node in the slot, made first when there is none.
template <class T>
T& madeOnFirstUse(Ptr<T>& slot) {
  if (!slot) slot = new T;
  return *slot;
}

// Runs the join's seam solve with copy in element 0 of generators, then puts back what was there,
// on every path. An empty list throws it before anything changes.
void solveWithReversedCopy(M_<Ptr<Node>>& generators, Node& copy, LatheJoin& join);
