#include "media/curve_walker.h"

#include <limits>

#include "nurbs/bspline.h"
#include "nurbs/knots.h"

void knotRangeOf(const M_<float>& knots, int degree, float& start, float& end) {
  if (knots.count == 0) {
    start = end = 0;
    return;
  }
  start = knots[unsigned(degree)];
  end = knots[unsigned(knots.count - degree)];
}

namespace {

// The evaluator blends two or three points without knots or weights; longer curves must pass
// the spline check, since the evaluator trusts its knot vector.
void checkCurve(const SoundCurve& curve) {
  if (curve.count < 2) throw SoundCurveFault{"a sound curve needs at least two points"};
  if (curve.count <= 3) return;
  const SplineFault fault =
      checkSplineDirection(float(curve.degree + 1), curve.count, curve.knots, curve.knotCount);
  if (fault != SplineFault::none) throw SoundCurveFault{splineFaultText(fault)};
  if (curve.weights && checkSplineWeights(curve.count, curve.weights, curve.count) != SplineFault::none)
    throw SoundCurveFault{splineFaultText(SplineFault::weightNotPositive)};
}

}  // namespace

CurveWalker::CurveWalker(const SoundCurve& curve, float step, bool endAtOne)
    : curve_(curve), step_(step), endAtOne_(endAtOne), fraction_(step) {
  checkCurve(curve_);
  if (!curve_.weights) {
    unitWeights_.assign(std::size_t(curve_.count), 1.0f);
    curve_.weights = unitWeights_.data();
  }
  setSegment(pointAt(0), pointAt(step));
}

Vec2<float> CurveWalker::pointAt(float fraction) const {
  const float u = curve_.start + fraction * (curve_.end - curve_.start);
  return nurbsCurvePoint2Harmonic(curve_.count - 1, curve_.degree, curve_.knots, curve_.points, curve_.weights, u,
                                  fraction);
}

// Two points at one x give no line: the walker then holds the first point's value rather
// than dividing by zero.
void CurveWalker::setSegment(Vec2<float> a, Vec2<float> b) {
  a_ = a;
  b_ = b;
  slope_ = (b.x != a.x) ? (b.y - a.y) / (b.x - a.x) : 0.0f;
}

// An ended walk keeps answering the last point's value.
void CurveWalker::stepOn() {
  fraction_ += step_;
  if (endAtOne_ ? fraction_ >= 1.0f : fraction_ > 1.0f) {
    ended_ = true;
    setSegment(a_, a_);
    b_.x = std::numeric_limits<float>::infinity();
    return;
  }
  setSegment(b_, pointAt(fraction_));
}
