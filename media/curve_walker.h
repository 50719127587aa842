#pragma once

// Reading a sound curve against time. The sound curves are NURBS curves of 2-D points whose x is
// seconds and whose y is a pitch or a gain. A walker steps along the curve's parameter by a
// fixed fraction of its range and, per output sample, answers the line through the last two
// curve points it reached, so a render reads each curve with one comparison per sample.

#include <vector>

#include "core/array.h"
#include "core/values.h"

// Why a sound curve cannot be read; thrown by the renders and reported by the output action.
struct SoundCurveFault {
  const char* reason;
};

// One curve as the walker reads it. Without weights every weight is 1.
struct SoundCurve {
  const Vec2<float>* points = nullptr;
  const float* weights = nullptr;
  int count = 0;
  const float* knots = nullptr;
  int knotCount = 0;
  int degree = 2;
  float start = 0;  // parameter range
  float end = 0;
};

// The range [knot[degree], knot[count - degree]] of a knot list; 0 and 0 for an empty list. A
// list too short for the degree throws the list.
void knotRangeOf(const M_<float>& knots, int degree, float& start, float& end);

// The curve point at a fraction of the curve's parameter range. The curve must have passed
// checkSoundCurve; without weights it needs unitWeights of one weight per point.
Vec2<float> soundCurvePoint(const SoundCurve& curve, float fraction);
// Throws SoundCurveFault for a curve the evaluator cannot read.
void checkSoundCurve(const SoundCurve& curve);

// Steps along a curve by a fixed fraction on demand and answers the line through the last two
// points reached; at fraction 1 it stays on the curve's end. The trackers of the sound surfaces
// move it by the x of the surface points they visit.
class CurveStepper {
 public:
  // Throws SoundCurveFault for a curve the evaluator cannot read.
  CurveStepper(const SoundCurve& curve, float step);

  // Moves on while the second point's x lies below x, at most maxSteps times (negative: no
  // limit), never past the curve's end.
  void advanceTo(float x, int maxSteps);
  // The line through the two points at x (the first point's y where they share their x).
  float valueAt(float x) const;

 private:
  SoundCurve curve_;
  std::vector<float> unitWeights_;
  float step_;
  float fraction_;
  Vec2<float> a_, b_;
};

class CurveWalker {
 public:
  // endAtOne: a fraction of 1 ends the walk (otherwise only a fraction above 1 does).
  // Throws SoundCurveFault for a curve the evaluator cannot read.
  CurveWalker(const SoundCurve& curve, float step, bool endAtOne);

  // The curve's value at t seconds, t growing by at most one step per call; ended() turns true
  // where the walk leaves the curve.
  float valueAt(float t) {
    if (b_.x < t) stepOn();
    return a_.y + (t - a_.x) * slope_;
  }
  bool ended() const { return ended_; }

 private:
  // Moves on by one step, or ends the walk where the fraction leaves the curve.
  void stepOn();
  Vec2<float> pointAt(float fraction) const;
  void setSegment(Vec2<float> a, Vec2<float> b);

  SoundCurve curve_;
  std::vector<float> unitWeights_;
  float step_;
  bool endAtOne_;
  float fraction_;
  Vec2<float> a_, b_;
  float slope_ = 0;
  bool ended_ = false;
};
