#pragma once

// Knot vectors. Every knot vector of the program is one of four fixed layouts, built here, and is
// rebuilt after points were added or removed by classifying the old vector and building a new one
// of the same kind. The builders write through checked access, so a count too small for its
// layout throws the array (M_<float>*).
//
// This header also holds the check applied wherever orders, knots and weights enter the program
// from outside (file reading, import, patch regeneration): the evaluation kernel trusts them.

#include "core/array.h"

enum KnotKind {
  kIntegerClampedKnots = 0,         // 0 0 0 1 2 .. c-3, then c-2 three times (order 3)
  kQuadraticBezierSplineKnots = 1,  // 0 0 0, interior pairs, 1 1 1 (order 3)
  kCubicBezierSplineKnots = 2,      // 0 0 0 0, interior triples, 1 1 1 1 (order 4)
  kBezierSegmentKnots = 3,          // c zeros then c ones (order c)
};

// k zeros then k ones.
void makeBezierKnots(M_<float>& knots, int order);
void makeQuadraticBezierSplineKnots(M_<float>& knots, int pointCount);
void makeCubicBezierSplineKnots(M_<float>& knots, int pointCount);
void makeIntegerClampedKnots(int pointCount, M_<float>& knots);
// Appends pointCount + 3 entries holding the integer clamped layout from `start` on, so several
// knot vectors can share one array.
void appendIntegerClampedKnots(M_<float>& knots, int pointCount, int start);

KnotKind classifyKnotVector(const M_<float>& knots, int pointCount);
// At least 6 entries, each exactly 0 or 1.
bool isBezierKnotVector(const M_<float>& knots);
// Rebuilds the vector's own kind for pointCount points; a single Bezier segment sets order to the
// point count, other kinds leave it.
void remakeKnotVector(M_<float>& knots, int pointCount, int& order);
// As remakeKnotVector, classifying with the count the vector was built for.
void remakeKnotVectorFrom(int oldPointCount, M_<float>& knots, int pointCount, int& order);

// Why a curve's or a surface direction's spline data cannot be evaluated.
enum class SplineFault {
  none,
  orderOutOfRange,      // not a whole number from 2 to 16
  orderAbovePoints,     // more than the number of control points
  tooFewKnots,          // fewer than points + order
  knotsDecrease,        // a knot below its predecessor, or not a number
  weightCountMismatch,  // not one weight per control point
  weightNotPositive,    // a weight of 0 or less, or not a finite number
  gridOutOfRange,       // patch dimensions negative or too large
  pointCountMismatch,   // the point lists do not hold the patch's dimensions
};

// The check of one direction: the order as stored (a float in patch fields), the point count and
// the knot vector. Weights are checked separately because a surface shares them between both
// directions.
SplineFault checkSplineDirection(float order, int pointCount, const float* knots, int knotCount);
SplineFault checkSplineWeights(int pointCount, const float* weights, int weightCount);
// The user's text for a fault, in English; empty text for SplineFault::none.
const char* splineFaultText(SplineFault fault);
