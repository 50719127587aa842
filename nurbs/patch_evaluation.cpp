/*
 * Points of a patch are evaluated here from a context of borrowed array pointers, and a search for
 * the position nearest a target is built on top. A position is mapped linearly onto the knot
 * range, then goes to a border curve or to the surface sum, and the result reaches the caller only
 * when it is finite. The evaluator follows the same path but keeps knot bases between calls. The
 * search drives that evaluator, while the patch's own methods capture a fresh context on each
 * call.
 */
#include "nurbs/patch_evaluation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "nurbs/bspline.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_sampling.h"
#include "nurbs/pole_maps.h"

// Filled in a local and assigned at the end, so a refused net leaves the caller's context
// untouched. The pointers are borrowed from the net's lists, and nothing is copied.
bool capturePatchEvalContext(const PatchNet& net, PatchEvalContext& context) {
  if (checkSamplingNet(net) != SplineFault::none) return false;
  PatchEvalContext c;
  c.uDegree = net.uDegree;
  c.vDegree = net.vDegree;
  c.uOrder = net.uDegree + 1;
  c.vOrder = net.vDegree + 1;
  c.uCount = net.columns();
  c.vCount = net.rows();
  // The range runs from entry degree to entry count - degree. With degree 3 and the knots 0 0 0 0
  // 1 1 1 1, that is entry 3 = 0 to entry 5 = 1.
  c.uStart = net.uKnot[unsigned(c.uDegree)];
  c.vStart = net.vKnot[unsigned(c.vDegree)];
  c.uEnd = net.uKnot[unsigned(net.uKnot.count - c.uDegree)];
  c.vEnd = net.vKnot[unsigned(net.vKnot.count - c.vDegree)];
  c.uKnots = net.uKnot.data;
  c.vKnots = net.vKnot.data;
  c.points = net.points.data;
  c.weights = net.weights.data;
  // Points are stored row by row, so the last row is a run inside the list: with 5 rows of 4
  // columns it starts at 16. A column is not contiguous, hence the net's separate lists for the
  // last one.
  const int lastRow = (c.vCount - 1) * c.uCount;
  c.lastRowPoints = net.points.data + lastRow;
  c.lastRowWeights = net.weights.data + lastRow;
  c.lastColumnPoints = net.lastColumnPoints.data;
  c.lastColumnWeights = net.lastColumnWeights.data;
  context = c;
  return true;
}

bool capturePatchEvalContext(NurbsPatch& patch, PatchEvalContext& context) {
  return capturePatchEvalContext(patch.net(), context);
}

namespace {

// The point at the mapped parameters; u and v decide the border rules.
inline bool evaluateMapped(const PatchEvalContext& c, float u, float v, float uu, float vv,
                           Vec3<float>& out) {
  Vec3<float> result;
  // The test is exact and on the unmapped value. u comes first, so the corner (1, 1) is taken from
  // the last column's curve. The curve calls take the last point index, count - 1, where the
  // surface call takes the count.
  if (u == 1.0f) {
    result = nurbsCurvePoint3(c.vCount - 1, c.vDegree, c.vKnots, c.lastColumnPoints, c.lastColumnWeights, vv);
  } else if (v == 1.0f) {
    result = nurbsCurvePoint3(c.uCount - 1, c.uDegree, c.uKnots, c.lastRowPoints, c.lastRowWeights, uu);
  } else if (!nurbsSurfacePoint(c.uKnots, c.vKnots, c.uCount, c.vCount, c.uOrder, c.vOrder, c.points,
                                c.weights, uu, vv, result)) {
    return false;
  }
  if (!isFinitePoint(result)) return false;
  out = result;
  return true;
}

float pointDistance(const Vec3<float>& target, const Vec3<float>& out) {
  const float dx = target.x - out.x, dy = target.y - out.y, dz = target.z - out.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

bool evaluatePatchPoint(const PatchEvalContext& c, float u, float v, Vec3<float>& out) {
  // With a knot range of 2 to 6, u = 0.25 maps to 3.
  return evaluateMapped(c, u, v, c.uStart + (c.uEnd - c.uStart) * u, c.vStart + (c.vEnd - c.vStart) * v, out);
}

PatchPointEvaluator::PatchPointEvaluator(const PatchEvalContext& context)
    : c_(context),
      kernelDegrees_(context.uDegree >= 0 && context.uDegree <= kMaxNurbsDegree && context.vDegree >= 0 &&
                     context.vDegree <= kMaxNurbsDegree) {}

// One entry per slot: a parameter that hashes to an occupied slot replaces its basis. The key
// holds only the parameter, so a cache must serve a single direction of one context, and the knots
// must not change while the evaluator is in use.
const KnotBasis& PatchPointEvaluator::basisAt(BasisCache& cache, float t, int points, int degree,
                                              const float* knots) {
  std::uint32_t bits;
  std::memcpy(&bits, &t, sizeof bits);
  // Bit 32 keeps the key of t = 0, whose bits are all zero, apart from an empty slot.
  const std::uint64_t key = std::uint64_t(bits) | (std::uint64_t(1) << 32);
  const unsigned slot = (bits * 2654435761u) >> (32 - kSlotBits);
  KnotBasis& basis = cache.bases[slot];
  if (cache.keys[slot] != key) {
    knotBasisAt(points - 1, degree, knots, t, basis);
    cache.keys[slot] = key;
  }
  return basis;
}

// The steps of nurbsSurfacePoint and evaluateMapped in their order, the bases taken from the caches.
bool PatchPointEvaluator::surfacePointAt(float uu, float vv, Vec3<float>& out) {
  if (uu < c_.uKnots[c_.uDegree] || uu > c_.uKnots[c_.uCount] || vv < c_.vKnots[c_.vDegree] ||
      vv > c_.vKnots[c_.vCount])
    return false;
  // Both references stay valid together because u and v have separate caches.
  const KnotBasis& bu = basisAt(u_, uu, c_.uCount, c_.uDegree, c_.uKnots);
  const KnotBasis& bv = basisAt(v_, vv, c_.vCount, c_.vDegree, c_.vKnots);
  const Vec3<float> result = surfacePointFromBasis(bu, c_.uDegree, bv, c_.vDegree, c_.uCount, c_.points, c_.weights);
  if (!isFinitePoint(result)) return false;
  out = result;
  return true;
}

bool PatchPointEvaluator::evaluate(float u, float v, Vec3<float>& out) {
  if (u == 1.0f || v == 1.0f || !kernelDegrees_) return evaluatePatchPoint(c_, u, v, out);
  return surfacePointAt(c_.uStart + (c_.uEnd - c_.uStart) * u, c_.vStart + (c_.vEnd - c_.vStart) * v, out);
}

float PatchPointEvaluator::distanceAt(const Vec3<float>& target, float u, float v, Vec3<float>& out) {
  if (u == 1.0f || v == 1.0f || !kernelDegrees_) return patchPointDistanceAt(c_, target, u, v, out);
  // The unclamped u and v have already chosen the path: u = 1.2 is measured by the surface sum at
  // uEnd, whereas u = 1 takes the curve.
  surfacePointAt(std::clamp(c_.uStart + (c_.uEnd - c_.uStart) * u, c_.uStart, c_.uEnd),
                 std::clamp(c_.vStart + (c_.vEnd - c_.vStart) * v, c_.vStart, c_.vEnd), out);
  return pointDistance(target, out);
}

Vec3<float> evaluatePatchPointAt(const PatchEvalContext& context, Vec2<float> uv) {
  Vec3<float> point{0, 0, 0};
  evaluatePatchPoint(context, uv.x, uv.y, point);
  return point;
}

// Held to the knot range at both ends, so that a search stepping past a border measures the border
// point instead of the last point it evaluated.
float patchPointDistanceAt(const PatchEvalContext& c, const Vec3<float>& target, float u, float v,
                           Vec3<float>& out) {
  const float uu = std::clamp(c.uStart + (c.uEnd - c.uStart) * u, c.uStart, c.uEnd);
  const float vv = std::clamp(c.vStart + (c.vEnd - c.vStart) * v, c.vStart, c.vEnd);
  evaluateMapped(c, u, v, uu, vv, out);
  return pointDistance(target, out);
}

namespace {

Vec2<float> searchParameter(Vec2<float> point, bool northPole, bool southPole) {
  if (northPole) return northPoleUV(point);
  if (southPole) return southPoleUV(point);
  return point;
}

}  // namespace

void findNearestPatchUV(NurbsPatch& patch, const Vec3<float>& target, float& u, float& v, bool northPole,
                        bool southPole) {
  PatchEvalContext context;
  if (!capturePatchEvalContext(patch, context)) return;
  // The candidates of a step share their u or their v with the current point: the evaluator's kept
  // bases serve most of them.
  PatchPointEvaluator evaluator(context);
  Vec2<float> current{u, v};
  // Shared by all the evaluations of the search, so a refused one measures the last point that was
  // written, or the origin at first.
  Vec3<float> out{0, 0, 0};
  const auto distanceAt = [&](Vec2<float> point) {
    const Vec2<float> uv = searchParameter(point, northPole, southPole);
    return evaluator.distanceAt(target, uv.x, uv.y, out);
  };
  float step = 0.001f;
  for (int n = 0; n < 200; ++n) {
    const Vec2<float> candidates[4] = {{current.x - step, current.y},
                                       {current.x + step, current.y},
                                       {current.x, current.y - step},
                                       {current.x, current.y + step}};
    const float here = distanceAt(current);
    int best = 0;
    float bestDistance = distanceAt(candidates[0]);
    for (int k = 1; k < 4; ++k) {
      const float d = distanceAt(candidates[k]);
      // Strict, so on a tie the earlier candidate wins: u before v, minus before plus.
      if (d < bestDistance) {
        bestDistance = d;
        best = k;
      }
    }
    // An equal distance does not count as a move, so a flat stretch shrinks the step instead of
    // wandering. Two moves and a miss take the step from 0.001 to 0.002, 0.004 and back to 0.002.
    if (bestDistance < here) {
      current = candidates[best];
      step *= 2;
      continue;
    }
    step *= 0.5f;
    // Reached after about 140 halvings without a move, when the float underflows; all four
    // candidates would then equal the current point.
    if (step == 0) break;
  }
  // The search may stray past a border, where the clamped distance stops improving. Pole results
  // are disc coordinates and stay unclamped.
  if (!northPole && !southPole) {
    current.x = std::clamp(current.x, 0.0f, 1.0f);
    current.y = std::clamp(current.y, 0.0f, 1.0f);
  }
  u = current.x;
  v = current.y;
}

// ---------------------------------------------------------------------------
// The patch's own evaluations

float NurbsPatch::uKnotStart() {
  return uKnot.value[unsigned(uDegree)];
}

float NurbsPatch::vKnotStart() {
  return vKnot.value[unsigned(vDegree)];
}

Vec3<float> NurbsPatch::pointAtUV(float u, float v) {
  Vec3<float> point{0, 0, 0};
  // Only u wraps, and only once: 1.25 becomes 0.25, while exactly 1 stays and reaches the last
  // column's curve.
  if (u > 1.0f) u -= 1.0f;
  if (u < 0.0f || v < 0.0f || v > 1.0f) return point;
  PatchEvalContext context;
  if (capturePatchEvalContext(*this, context)) evaluatePatchPoint(context, u, v, point);
  return point;
}

// A refused position leaves the list entry as it was, where pointAtUV would give the origin.
void NurbsPatch::pointAtUVChecked(M_<Vec3<float>>& points, int index, float u, float v) {
  if (u > 1.0f) u -= 1.0f;
  if (u < 0.0f || v < 0.0f || v > 1.0f) return;
  PatchEvalContext context;
  if (capturePatchEvalContext(*this, context)) evaluatePatchPoint(context, u, v, points[unsigned(index)]);
}
