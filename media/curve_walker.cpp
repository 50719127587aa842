/*
 * Reads 2-D sound curves against time by evaluating points along their parameter and drawing
 * straight lines between them. Both steppers check the curve on construction, supply unit weights
 * where it has none, and then hold one segment from a_ to b_. CurveStepper moves its segment when
 * advanceTo is called, CurveWalker from within valueAt. Neither can step back, so queries must
 * come in rising order, and the curve's points and knots must outlive the stepper, which keeps
 * only pointers to them.
 */
#include "media/curve_walker.h"

#include <algorithm>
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

// The evaluator blends two or three points without knots or weights; longer curves must pass
// the spline check, since the evaluator trusts its knot vector.
void checkSoundCurve(const SoundCurve& curve) {
  if (curve.count < 2) throw SoundCurveFault{"a sound curve needs at least two points"};
  if (curve.count <= 3) return;
  const SplineFault fault =
      checkSplineDirection(float(curve.degree + 1), curve.count, curve.knots, curve.knotCount);
  if (fault != SplineFault::none) throw SoundCurveFault{splineFaultText(fault)};
  if (curve.weights && checkSplineWeights(curve.count, curve.weights, curve.count) != SplineFault::none)
    throw SoundCurveFault{splineFaultText(SplineFault::weightNotPositive)};
}

// The evaluator gets the position twice, as a knot parameter and as the plain fraction.
Vec2<float> soundCurvePoint(const SoundCurve& curve, float fraction) {
  const float u = curve.start + fraction * (curve.end - curve.start);
  return nurbsCurvePoint2Harmonic(curve.count - 1, curve.degree, curve.knots, curve.points, curve.weights, u,
                                  fraction);
}

CurveStepper::CurveStepper(const SoundCurve& curve, float step)
    : curve_(curve), step_(step), fraction_(step) {
  checkSoundCurve(curve_);
  if (!curve_.weights) {
    unitWeights_.assign(std::size_t(curve_.count), 1.0f);
    // curve_ now points into this object's own vector, which must not be resized afterwards.
    curve_.weights = unitWeights_.data();
  }
  if (fraction_ > 1) fraction_ = 1;
  a_ = soundCurvePoint(curve_, 0);
  b_ = soundCurvePoint(curve_, fraction_);
}

void CurveStepper::advanceTo(float x, int maxSteps) {
  for (int steps = 0; b_.x < x && fraction_ < 1 && (maxSteps < 0 || steps < maxSteps); ++steps) {
    // The cap makes the final step land exactly on the curve's end, whatever the step size.
    fraction_ = std::min(1.0f, fraction_ + step_);
    a_ = b_;
    b_ = soundCurvePoint(curve_, fraction_);
  }
}

float CurveStepper::valueAt(float x) const {
  if (b_.x == a_.x) return a_.y;
  return a_.y + (x - a_.x) * (b_.y - a_.y) / (b_.x - a_.x);
}

CurveWalker::CurveWalker(const SoundCurve& curve, float step, bool endAtOne)
    : curve_(curve), step_(step), endAtOne_(endAtOne), fraction_(step) {
  checkSoundCurve(curve_);
  if (!curve_.weights) {
    unitWeights_.assign(std::size_t(curve_.count), 1.0f);
    curve_.weights = unitWeights_.data();
  }
  setSegment(pointAt(0), pointAt(step));
}

Vec2<float> CurveWalker::pointAt(float fraction) const {
  return soundCurvePoint(curve_, fraction);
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
    // An infinite x makes the test in valueAt fail for every later t, so stepOn is not entered
    // again.
    b_.x = std::numeric_limits<float>::infinity();
    return;
  }
  // The old end becomes the new start, so segments join without a gap and each step costs one
  // evaluation.
  setSegment(b_, pointAt(fraction_));
}
