#pragma once

// What a branch join holds for attaching a branch part onto a surface led by a lathe: its
// placement, the part (the first entry of its part list), the surface, the seam's vertex range and
// the sawn blend. The branch-join build nodes that fill it from their fields come later; for now
// the seam is driven directly.

#include "core/ptr.h"
#include "core/string.h"
#include "core/values.h"
#include "nodes/alathe.h"

class Node;

class BranchJoinSeam : public LatheJoin {
 public:
  // What the join's build does: sets g_branchJoinMode to mode and, when the surface is a
  // SurfaceGenerator led by a lathe, runs the lathe's join step; otherwise logs and does nothing.
  void join(int mode = 1);

  // Moves the part into the surface's frame and snaps the seam vertices onto the surface: each
  // seam vertex is searched (in x and z, damped) for the point that the surface's generators map
  // onto it. A vertex that does not converge keeps its last estimate and is logged; the rest of
  // the part is still placed, so no part is left half local, half placed.
  void solveSourcePoints() override;

  String name;
  Rotation orientation;
  Vec3<float> location;
  bool descendants = false;
  float decay = 0;
  bool sawn = false;
  Ptr<Node> part;
  Ptr<Node> surface;
  int first = 0;  // the seam: vertices [first, last) of the part
  int last = 0;
  float sawnBase = 0;
  float sawnSpan = 1;
};
