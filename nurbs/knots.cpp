#include "nurbs/knots.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "nurbs/bspline.h"
#include "nurbs/float_lanes.h"

namespace {

// Sets the length, refusing a negative one with the array itself as every bad list access does.
void sizeKnots(M_<float>& knots, int length) {
  if (length < 0) throw &knots;
  knots.resize(length);
}

// j / k for the interior knots: the reciprocal is formed in extended precision, the product is
// stored as a float.
float interiorKnot(int j, int segments) {
  const long double step = 1.0L / static_cast<long double>(segments);
  return static_cast<float>(static_cast<long double>(j) * step);
}

// Writes the clamped spline layout: `multiplicity` zeros in front, each interior value
// `multiplicity - 1` times, `multiplicity` ones at the back. Entries between the interior values
// and the ones keep what they held when the count does not fit the layout exactly.
void makeBezierSplineKnots(M_<float>& knots, int pointCount, int multiplicity) {
  const int length = pointCount + multiplicity;
  sizeKnots(knots, length);
  const int degree = multiplicity - 1;
  const int segments = (pointCount - 1) / degree;
  for (int i = 0; i < multiplicity; ++i) knots[unsigned(i)] = 0.0f;
  int at = multiplicity;
  for (int j = 1; j < segments; ++j) {
    const float value = interiorKnot(j, segments);
    for (int r = 0; r < degree; ++r) knots[unsigned(at++)] = value;
  }
  for (int i = 0; i < multiplicity; ++i) knots[unsigned(pointCount + i)] = 1.0f;
}

void writeIntegerClampedKnots(M_<float>& knots, int pointCount, int start) {
  // One point leaves no room for the layout's ends to differ, zero points none at all.
  if (pointCount < 1) throw &knots;
  knots[unsigned(start)] = 0.0f;
  knots[unsigned(start + 1)] = 0.0f;
  for (int i = 0; i <= pointCount - 2; ++i) knots[unsigned(start + i + 2)] = static_cast<float>(i);
  const float last = static_cast<float>(pointCount - 2);
  knots[unsigned(start + pointCount + 1)] = last;
  knots[unsigned(start + pointCount + 2)] = last;
}

void makeKnotsOfKind(KnotKind kind, M_<float>& knots, int pointCount, int& order) {
  switch (kind) {
    case kIntegerClampedKnots:
      makeIntegerClampedKnots(pointCount, knots);
      return;
    case kQuadraticBezierSplineKnots:
      makeQuadraticBezierSplineKnots(knots, pointCount);
      return;
    case kCubicBezierSplineKnots:
      makeCubicBezierSplineKnots(knots, pointCount);
      return;
    case kBezierSegmentKnots:
      makeBezierKnots(knots, pointCount);
      order = pointCount;
      return;
  }
}

}  // namespace

void makeBezierKnots(M_<float>& knots, int order) {
  sizeKnots(knots, 2 * order);
  for (int i = 0; i < order; ++i) {
    knots[unsigned(i)] = 0.0f;
    knots[unsigned(order + i)] = 1.0f;
  }
}

void makeQuadraticBezierSplineKnots(M_<float>& knots, int pointCount) {
  makeBezierSplineKnots(knots, pointCount, 3);
}

void makeCubicBezierSplineKnots(M_<float>& knots, int pointCount) {
  makeBezierSplineKnots(knots, pointCount, 4);
}

void makeIntegerClampedKnots(int pointCount, M_<float>& knots) {
  sizeKnots(knots, pointCount + 3);
  writeIntegerClampedKnots(knots, pointCount, 0);
}

void appendIntegerClampedKnots(M_<float>& knots, int pointCount, int start) {
  if (pointCount + 3 < 0) throw &knots;
  knots.grow(pointCount + 3);
  writeIntegerClampedKnots(knots, pointCount, start);
}

bool isBezierKnotVector(const M_<float>& knots) {
  if (knots.count < 6) return false;
  for (const float knot : knots)
    if (knot != 0.0f && knot != 1.0f) return false;
  return true;
}

KnotKind classifyKnotVector(const M_<float>& knots, int pointCount) {
  if (knots.count == 0) return kIntegerClampedKnots;
  if (knots[unsigned(knots.count - 1)] != 1.0f) return kIntegerClampedKnots;
  if (pointCount > 3 && isBezierKnotVector(knots)) return kBezierSegmentKnots;
  return knots[3u] == 0.0f ? kCubicBezierSplineKnots : kQuadraticBezierSplineKnots;
}

void remakeKnotVector(M_<float>& knots, int pointCount, int& order) {
  makeKnotsOfKind(classifyKnotVector(knots, pointCount), knots, pointCount, order);
}

void remakeKnotVectorFrom(int oldPointCount, M_<float>& knots, int pointCount, int& order) {
  makeKnotsOfKind(classifyKnotVector(knots, oldPointCount), knots, pointCount, order);
}

SplineFault checkSplineDirection(float order, int pointCount, const float* knots, int knotCount) {
  if (!(order >= kMinNurbsOrder && order <= kMaxNurbsOrder) || order != std::trunc(order))
    return SplineFault::orderOutOfRange;
  const int wholeOrder = static_cast<int>(order);
  if (wholeOrder > pointCount) return SplineFault::orderAbovePoints;
  if (knotCount < pointCount + wholeOrder) return SplineFault::tooFewKnots;
  for (int i = 0; i < knotCount; ++i) {
    if (!std::isfinite(knots[i])) return SplineFault::knotsDecrease;
    if (i > 0 && knots[i] < knots[i - 1]) return SplineFault::knotsDecrease;
  }
  return SplineFault::none;
}

SplineFault checkSplineWeights(int pointCount, const float* weights, int weightCount) {
  if (weightCount != pointCount) return SplineFault::weightCountMismatch;
  // Positive and finite is 0 < w <= the largest float (a NaN fails both tests). Nearly every list
  // passes, so the test runs over four weights at a time without a branch per weight.
  constexpr float kLargest = std::numeric_limits<float>::max();
  LaneMask passed = {-1, -1, -1, -1};
  int i = 0;
  for (; i + 4 <= weightCount; i += 4) {
    Lanes w;
    std::memcpy(&w, weights + i, sizeof w);
    passed &= (w > Lanes{0, 0, 0, 0}) & (w <= Lanes{kLargest, kLargest, kLargest, kLargest});
  }
  bool allPositive = (passed[0] & passed[1] & passed[2] & passed[3]) != 0;
  for (; i < weightCount; ++i) allPositive &= (weights[i] > 0.0f) & (weights[i] <= kLargest);
  return allPositive ? SplineFault::none : SplineFault::weightNotPositive;
}

const char* splineFaultText(SplineFault fault) {
  switch (fault) {
    case SplineFault::none:
      return "";
    case SplineFault::orderOutOfRange:
      return "order must be a whole number from 2 to 16";
    case SplineFault::orderAbovePoints:
      return "order is higher than the number of control points";
    case SplineFault::tooFewKnots:
      return "knot vector is shorter than the number of control points plus the order";
    case SplineFault::knotsDecrease:
      return "knot vector is not non-decreasing";
    case SplineFault::weightCountMismatch:
      return "number of weights differs from the number of control points";
    case SplineFault::weightNotPositive:
      return "weights must be positive numbers";
    case SplineFault::gridOutOfRange:
      return "patch dimensions are negative or too large";
    case SplineFault::pointCountMismatch:
      return "number of control points differs from the patch dimensions";
  }
  return "";
}
