/*
 * Keeps a dragged vertex on its patch by refining its (u, v) step by step rather than solving for
 * the nearest point. slideVertexOnPatch captures the patch once, runs the search, stores the place
 * in the vertex's own entry and only then tests u, and after it v, against the edges. That entry
 * is the channel to the edge search: the place goes in through it, and after a crossing the new
 * one comes back through it.
 */
#include "view/patch_vertex_slide.h"

#include "model/art.h"
#include "model/patch_neighbours.h"
#include "model/quiltex.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_evaluation.h"

namespace {

void searchNearestUV(const PatchEvalContext& context, const Vec3<float>& target, float& u, float& v) {
  auto distance = [&](float atU, float atV) {
    Vec3<float> point;
    return patchPointDistanceAt(context, target, atU, atV, point);
  };
  float step = 0.001f;
  // Halving 0.001 underflows to zero after about 140 rounds, so a settled search can end before
  // the 200th.
  for (int round = 0; round < 200 && step > 0; ++round) {
    const float here = distance(u, v);
    const float around[4] = {distance(u - step, v), distance(u + step, v), distance(u, v - step),
                             distance(u, v + step)};
    int best = 0;
    for (int k = 1; k < 4; ++k)
      if (around[k] < around[best]) best = k;  // an earlier neighbour wins a tie
    // An equal distance counts as no gain, so on a flat spot the step shrinks instead of the place
    // wandering.
    if (here <= around[best]) {
      step /= 2;
      continue;
    }
    if (best < 2)
      u += best == 0 ? -step : step;
    else
      v += best == 2 ? -step : step;
    step *= 2;
  }
}

// The place on an edge: onto the patch across it (true: the vertex was moved there), else held to
// the edge's value.
bool crossOrHold(Quiltex* model, NurbsPatch& patch, PatchEdge edge, Art& part, int vertex, float& value,
                 float edgeValue) {
  if (model && findPatchAcrossEdge(*model, patch, edge, part.uvCoord.value, part.vertexPatches, vertex))
    return true;
  value = edgeValue;
  return false;
}

}  // namespace

void slideVertexOnPatch(float& u, float& v, Art& part, int vertex, const Vec3<float>& target) {
  if (vertex < 0 || vertex >= part.vertexPatches.count || vertex >= part.uvCoord.value.count) return;
  NurbsPatch* patch = part.vertexPatches.data[vertex];
  PatchEvalContext context;
  if (!patch || !capturePatchEvalContext(*patch, context)) return;
  searchNearestUV(context, target, u, v);
  M_<Vec2<float>>& uv = part.uvCoord.value;
  Quiltex* model = part.model;
  // The searches across an edge read the place from the vertex's own entry.
  uv.data[vertex] = {u, v};
  bool crossed = false;
  if (u < kNearEdgeLow)
    crossed = crossOrHold(model, *patch, PatchEdge::uMin, part, vertex, u, 0);
  else if (u >= kNearEdgeHigh)
    crossed = crossOrHold(model, *patch, PatchEdge::uMax, part, vertex, u, 1);
  if (!crossed) {
    // A u just held to 0 or 1 must be in the entry before the search across a v edge reads it.
    uv.data[vertex] = {u, v};
    if (v < kNearEdgeLow)
      crossed = crossOrHold(model, *patch, PatchEdge::vMin, part, vertex, v, 0);
    else if (v >= kNearEdgeHigh)
      crossed = crossOrHold(model, *patch, PatchEdge::vMax, part, vertex, v, 1);
  }
  // The entry now belongs to the other patch; writing the old u and v over it would misplace the
  // vertex.
  if (crossed) {
    u = uv.data[vertex].x;
    v = uv.data[vertex].y;
    return;
  }
  uv.data[vertex] = {u, v};
}
