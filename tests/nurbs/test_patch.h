#pragma once

// A patch's lists held by value, handed to the patch code as a PatchNet.

#include "nurbs/knots.h"
#include "nurbs/patch_net.h"

struct TestPatch {
  Vec2<float> dim{0, 0};
  Vec2<float> order{3, 3};
  M_<Vec3<float>> points, designPoints;
  M_<float> weights;
  M_<int> cpIndex;
  M_<float> uKnot, vKnot;
  bool uJoinEnds = false, beginSP = false, endSP = false, showAll = true, inCage = false;
  M_<int> fieldInts{0, 0, 0, 0};
  int uDegree = 2, vDegree = 2;
  M_<Vec3<float>> lastColumnPoints;
  M_<float> lastColumnWeights;
  SplineFault fault = SplineFault::none;
  PatchNet net{dim,
               order,
               points,
               designPoints,
               weights,
               cpIndex,
               uKnot,
               vKnot,
               uJoinEnds,
               beginSP,
               endSP,
               showAll,
               inCage,
               fieldInts,
               uDegree,
               vDegree,
               lastColumnPoints,
               lastColumnWeights,
               fault};

  TestPatch() = default;
  TestPatch(const TestPatch&) = delete;

  // nU x nV design points (c, r, z(c, r)) with weight 1, knots of the integer clamped kind and
  // cpIndex 0, 1, 2, ...; the weighted list is made from the design list.
  template <class Height>
  void makeGrid(int nU, int nV, Height height) {
    dim = {static_cast<float>(nU), static_cast<float>(nV)};
    designPoints.resize(0);
    weights.resize(0);
    cpIndex.resize(0);
    for (int r = 0; r < nV; ++r)
      for (int c = 0; c < nU; ++c) {
        designPoints.append({static_cast<float>(c), static_cast<float>(r), height(c, r)});
        weights.append(1.0f);
        cpIndex.append(r * nU + c);
      }
    makeIntegerClampedKnots(nU, uKnot);
    makeIntegerClampedKnots(nV, vKnot);
    weightPoints(net);
  }
  void makeGrid(int nU, int nV) {
    makeGrid(nU, nV, [](int, int) { return 0.0f; });
  }

  const Vec3<float>& design(int r, int c) { return designPoints[unsigned(r * static_cast<int>(dim.x) + c)]; }
  const Vec3<float>& weighted(int r, int c) { return points[unsigned(r * static_cast<int>(dim.x) + c)]; }
};
