#pragma once

// Points of a patch at normalised (u, v) in [0, 1], measured and searched. A position maps linearly
// onto the knot range, uu = uStart + (uEnd - uStart) u; u = 1 exactly is the curve of the last column
// and v = 1 exactly the curve of the last row, so the borders match the neighbouring patches; any
// other position is the surface point, refused outside the knot range.
//
// PatchEvalContext is captured once from a patch and handed by value to the evaluations, so that a
// search makes thousands of evaluations reading the patch's arrays directly: no node access, no
// allocation, no copying. It stays valid while the patch's lists keep their sizes. A patch whose net
// cannot be evaluated (its last regeneration found a fault, or its lists disagree with its
// dimensions) gives no context, and its points are refused.

#include <cstdint>

#include "core/array.h"
#include "core/values.h"
#include "nurbs/bspline.h"

class NurbsPatch;
struct PatchNet;

struct PatchEvalContext {
  float uEnd = 0, vEnd = 0;
  float uStart = 0, vStart = 0;
  int uOrder = 0, vOrder = 0;
  int uDegree = 0, vDegree = 0;
  int uCount = 0, vCount = 0;
  const float* uKnots = nullptr;
  const float* vKnots = nullptr;
  const Vec3<float>* points = nullptr;
  const float* weights = nullptr;
  const Vec3<float>* lastRowPoints = nullptr;
  const float* lastRowWeights = nullptr;
  const Vec3<float>* lastColumnPoints = nullptr;
  const float* lastColumnWeights = nullptr;
};

// Fills the context from the patch; false, leaving it as it was, when the net cannot be evaluated.
bool capturePatchEvalContext(NurbsPatch& patch, PatchEvalContext& context);
bool capturePatchEvalContext(const PatchNet& net, PatchEvalContext& context);

// The point at (u, v) without wrap or range checks on (u, v): false when the surface refuses the
// mapped position or the point is not finite (out then keeps what it held).
bool evaluatePatchPoint(const PatchEvalContext& context, float u, float v, Vec3<float>& out);
// The same with the result cleared first: (0, 0, 0) when refused.
Vec3<float> evaluatePatchPointAt(const PatchEvalContext& context, Vec2<float> uv);

// evaluatePatchPoint and patchPointDistanceAt, bit for bit, for searches that meet the same
// parameters again and again (a grid, steps along one coordinate at a time, a point and its four
// neighbours): the basis of each mapped parameter is kept, so an evaluation at a parameter met before
// costs the sum over the points alone. Holds the context by reference.
class PatchPointEvaluator {
 public:
  explicit PatchPointEvaluator(const PatchEvalContext& context);
  bool evaluate(float u, float v, Vec3<float>& out);
  float distanceAt(const Vec3<float>& target, float u, float v, Vec3<float>& out);

 private:
  static constexpr int kSlotBits = 6;
  struct BasisCache {
    std::uint64_t keys[1 << kSlotBits] = {};  // the parameter's bits with bit 32 set; 0 an empty slot
    KnotBasis bases[1 << kSlotBits];
  };
  static const KnotBasis& basisAt(BasisCache& cache, float t, int points, int degree, const float* knots);
  // The surface point at the mapped parameters (the kernel's range checks and the finite test).
  bool surfacePointAt(float uu, float vv, Vec3<float>& out);

  const PatchEvalContext& c_;
  bool kernelDegrees_;
  BasisCache u_, v_;
};

// Evaluates into out (not cleared: a refused position leaves what out held) with the mapped
// parameters held to the knot range, and returns the distance from target to out.
float patchPointDistanceAt(const PatchEvalContext& context, const Vec3<float>& target, float u, float v,
                           Vec3<float>& out);

// Moves (u, v) to where the patch point lies nearest target: a compass search from the given
// position with a step that starts at 0.001, doubles after a move and halves otherwise, for at most
// 200 steps. With a pole flag (north wins when both are set) the search runs in that pole's disc and
// (u, v) is a disc point; without, the result is clamped to [0, 1]. A patch that cannot be
// evaluated leaves (u, v) as they are.
void findNearestPatchUV(NurbsPatch& patch, const Vec3<float>& target, float& u, float& v, bool northPole,
                        bool southPole);
