#pragma once

// Binding control points to the surface of a patch, for the drags that slide points over it: each
// selected control point finds the (u, v) of the surface that belongs to it, either the surface
// point nearest in space or the one lying in line with it along the view direction.
//
// Both searches share one walk: a coarse 24 x 24 grid of (u, v) = (a / 24, b / 24), then at most 100
// refining passes with steps of 0.1 that turn back and halve when neither way is better, stopping
// once the distance is 0.0001 or less. The nearest search wraps u round [0, 1] (closed surfaces meet
// there); the in-view search wraps nothing.

#include "core/array.h"
#include "core/values.h"
#include "nurbs/patch_evaluation.h"

class NurbsPatch;

// One bound control point: the surface parameter, the offset from the control point to its surface
// point, the control point ({patch, index}) and the surface patch.
struct SurfaceBinding {
  Vec2<float> uv{0, 0};
  Vec3<float> offset{0, 0, 0};
  NurbsPatch* patch = nullptr;
  int index = 0;
  NurbsPatch* surface = nullptr;
};

// Where a search ended and how far from the point the surface was there.
struct SurfaceSearch {
  Vec2<float> uv{0, 0};
  float distance = 0;
};

// The distance of a surface point the surface refuses.
constexpr float kNoSurfaceDistance = 1e9f;
constexpr float kBoundDistance = 0.0001f;

// The walk, with distance(u, v) measuring the surface at (u, v) against the point.
template <class Distance>
SurfaceSearch searchSurfaceUV(Distance distance, bool wrapU) {
  SurfaceSearch best{{0, 0}, kNoSurfaceDistance};
  for (int a = 0; a < 24; ++a)
    for (int b = 0; b < 24; ++b) {
      const float u = float(a) / 24, v = float(b) / 24;
      const float d = distance(u, v);
      if (d < best.distance) best = {{u, v}, d};
    }
  auto wrapped = [wrapU](float u) {
    if (!wrapU) return u;
    if (u < 0) return u + 1;
    return u > 1 ? u - 1 : u;
  };
  // One coordinate's step: forward, else backward, else back to the first way at half the step.
  auto refine = [&](float& coordinate, float& step, bool wrap, auto at) {
    for (int turn = 0; turn < 2; ++turn) {
      const float tried = wrap ? wrapped(coordinate + step) : coordinate + step;
      const float d = at(tried);
      if (d < best.distance) {
        best.distance = d;
        coordinate = tried;
        return;
      }
      if (turn == 0) step = -step;
    }
    step *= -0.5f;
  };
  float du = 0.1f, dv = 0.1f;
  for (int pass = 0; pass < 100 && best.distance > kBoundDistance; ++pass) {
    refine(best.uv.x, du, true, [&](float u) { return distance(u, best.uv.y); });
    refine(best.uv.y, dv, false, [&](float v) { return distance(best.uv.x, v); });
  }
  return best;
}

// The distance in space from the point to the surface point at (u, v).
float surfaceDistance(const PatchEvalContext& surface, const Vec3<float>& point, float u, float v);
// The same in the view's x and y: both points turned by the view rotation, the depth left out.
float surfaceDistanceInView(const PatchEvalContext& surface, const Rotation& view, const Vec3<float>& point,
                            float u, float v);

// The control point {patch, index} bound to the surface point nearest its design point; the binding
// is appended whatever the distance, with a zero offset. False when the surface cannot be
// evaluated. An index outside the patch's points throws the list.
bool bindNearest(NurbsPatch& surface, NurbsPatch& patch, int index, M_<SurfaceBinding>& bindings);
// The control point bound to the surface point in line with it along the view (rotation `view`):
// appended only when the search ends within 0.0001 in the view's x and y, with the offset from the
// control point to that surface point.
bool bindInViewLine(NurbsPatch& surface, NurbsPatch& patch, int index, const Rotation& view,
                    M_<SurfaceBinding>& bindings);
