#pragma once

// The control net of one NURBS patch as the patch code sees it: references to the patch's lists,
// flags and derived members. A NurbsPatch hands its fields out this way, so regeneration, the grid
// operations and surface sampling work on plain lists and can be tested without a scene.
//
// Points are stored row by row with u varying fastest: (row r, column c) is entry r * nU + c, with
// nU and nV the integer parts of `dim`. `points` holds the control points multiplied by their
// weights (what files store and the kernel evaluates); `designPoints` the points themselves.

#include "core/array.h"
#include "core/values.h"
#include "nurbs/knots.h"

struct PatchNet {
  Vec2<float>& dim;    // points per row (u) and rows (v)
  Vec2<float>& order;  // orders in u and v
  M_<Vec3<float>>& points;
  M_<Vec3<float>>& designPoints;
  M_<float>& weights;
  M_<int>& cpIndex;  // per point, its index in the model's shared control points
  M_<float>& uKnot;
  M_<float>& vKnot;
  bool& uJoinEnds;     // closed in u: the last column repeats the first
  bool& beginSP;       // the first row collapses to a pole
  bool& endSP;         // the last row collapses to a pole
  bool& showAll;       // every point is free; otherwise seam, pole and junction points are derived
  bool& inCage;        // the patch has points in the model's control cage
  M_<int>& fieldInts;  // edit positions; entry 0 is the control point being edited
  int& uDegree;
  int& vDegree;
  M_<Vec3<float>>& lastColumnPoints;  // the weighted last column, for the u = 1 border
  M_<float>& lastColumnWeights;
  SplineFault& fault;  // why the net cannot be evaluated, found by the last regeneration

  int columns() const;
  int rows() const;
};

// Brings the derived state back into line after any field of the patch changed: degrees, design
// points, seam, pole and junction points, a flat default grid when `dim` and the point count
// disagree, the last-column cache, and the check of orders, knots and weights (kept in `fault`;
// sampling refuses a net with a fault). List accesses are checked and throw their list.
void regeneratePatchNet(PatchNet& net);

// Whether a grid of nU by nV points is one a patch may have: neither count negative, and no more
// points than any model holds, so that every row-by-row index stays within int.
bool patchGridInRange(int nU, int nV);

// The check of a whole net against the given orders: dimensions, both directions' orders and
// knots, one positive weight per point.
SplineFault checkPatchNet(const PatchNet& net, float orderU, float orderV);

// weighted[i] = design[i] * weight[i], the weighted list sized to the design list.
void weightPoints(PatchNet& net);
// design[i] = weighted[i] / weight[i], the design list sized to the weighted list.
void unweightPoints(PatchNet& net);

// The integer part of a float count from a field; 0 for a value that is not a number and clamped
// to a range whose products stay within int.
int wholeCount(float value);
