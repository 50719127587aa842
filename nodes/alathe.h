#pragma once

// ALathe: the interface of the lathe generators, whose profile curve is walked by arc length and
// revolved into a surface. It extends Generator; the lathe's own operations follow apply.
//
// While a branch join runs (g_branchJoinMode 1 or 2) the lathes take their input points as 3D
// positions rather than lathe parameters (angle around the axis, distance along the profile).

#include "core/array.h"
#include "core/ptr.h"
#include "nodes/generator.h"
#include "nodes/node_state.h"

class Node;


// What a lathe's join step needs of the branch join it serves: the seam solve, run while the
// lathe's reversed copy leads the surface's generator list.
class LatheJoin {
 public:
  virtual ~LatheJoin() = default;
  virtual void solveSourcePoints() = 0;
};

class ALathe : public Generator {
 public:
  // The distance along the profile at the start of segment i.
  virtual float distanceAt(int i) = 0;
  // boundaries: the band boundary distances for the per-segment band counts (emptied when the
  // counts and the segments differ in number); lengths: the segment lengths, returned. A lathe may
  // complete the counts (one per segment) where they fall short.
  virtual M_<float>& bandDistances(M_<int>& bands, M_<float>& boundaries, M_<float>& lengths) = 0;
  // Recomputes derived field values before a Stem builds.
  virtual void recomputeCurve() {}
  // Puts the lathe's reversed copy at element 0 of generators, runs the join's seam solve and puts
  // this node back, on every path. An empty list throws it before anything changes.
  virtual void joinStep(M_<Ptr<Node>>& generators, LatheJoin& join) = 0;
};
