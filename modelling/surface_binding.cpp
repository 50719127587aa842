/*
 * Measures how far a patch's surface is from a control point and records the (u, v) where a search
 * found it closest. The two binders differ in the measure they hand to searchSurfaceUV, in space
 * or across the view, and in whether a poor result is accepted. The surface is captured once into
 * a context, which then serves all the evaluations of a search.
 */
#include "modelling/surface_binding.h"

#include <cmath>

#include "nurbs/nurbs_patch.h"

namespace {

float distanceBetween(const Vec3<float>& s, const Vec3<float>& point) {
  const float dx = s.x - point.x, dy = s.y - point.y, dz = s.z - point.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Turning both points by the view rotation leaves depth in z, which is then ignored; points one
// behind the other have distance 0.
float distanceInView(const Rotation& view, const Vec3<float>& s, const Vec3<float>& point) {
  const Vec3<float> a = view.rotateVector(s), b = view.rotateVector(point);
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

float surfaceDistance(const PatchEvalContext& surface, const Vec3<float>& point, float u, float v) {
  Vec3<float> s;
  if (!evaluatePatchPoint(surface, u, v, s)) return kNoSurfaceDistance;
  return distanceBetween(s, point);
}

float surfaceDistanceInView(const PatchEvalContext& surface, const Rotation& view, const Vec3<float>& point,
                            float u, float v) {
  Vec3<float> s;
  if (!evaluatePatchPoint(surface, u, v, s)) return kNoSurfaceDistance;
  return distanceInView(view, s, point);
}

namespace {

// The cast turns a negative index into a very large one, so it fails the list's range check as
// well.
Vec3<float> designPointOf(NurbsPatch& patch, int index) {
  return patch.designPoint.value[unsigned(index)];
}

}  // namespace

bool bindNearest(NurbsPatch& surface, NurbsPatch& patch, int index, M_<SurfaceBinding>& bindings) {
  const Vec3<float> p = designPointOf(patch, index);
  PatchEvalContext context;
  if (!capturePatchEvalContext(surface, context)) return false;
  PatchPointEvaluator evaluator(context);
  const SurfaceSearch found = searchSurfaceUV(
      [&](float u, float v) {
        Vec3<float> s;
        // A refused point scores the search's starting distance and can never become the best. If
        // all are refused, uv stays (0, 0).
        return evaluator.evaluate(u, v, s) ? distanceBetween(s, p) : kNoSurfaceDistance;
      },
      true);
  bindings.append(SurfaceBinding{found.uv, {0, 0, 0}, &patch, index, &surface});
  return true;
}

bool bindInViewLine(NurbsPatch& surface, NurbsPatch& patch, int index, const Rotation& view,
                    M_<SurfaceBinding>& bindings) {
  const Vec3<float> p = designPointOf(patch, index);
  PatchEvalContext context;
  if (!capturePatchEvalContext(surface, context)) return false;
  PatchPointEvaluator evaluator(context);
  const SurfaceSearch found = searchSurfaceUV(
      [&](float u, float v) {
        Vec3<float> s;
        return evaluator.evaluate(u, v, s) ? distanceInView(view, s, p) : kNoSurfaceDistance;
      },
      false);
  if (found.distance > kBoundDistance) return false;
  // The offset is taken between the unrotated points, so it is not in view axes: s (1, 2, 5) and p
  // (1, 2, 3) give (0, 0, 2).
  const Vec3<float> s = evaluatePatchPointAt(context, found.uv);
  bindings.append(SurfaceBinding{found.uv, {s.x - p.x, s.y - p.y, s.z - p.z}, &patch, index, &surface});
  return true;
}
