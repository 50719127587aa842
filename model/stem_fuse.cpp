// The Stem mode of a FuseSurface: once a Stem of patch S is built, the FuseSurfaces of its fuse list
// rebuild the Stems of their own patch T and pull the mesh of T's first Stem onto S.

#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/fuse_surface.h"
#include "nurbs/nurbs_patch.h"

namespace {

// Every Stem of t built again; the first, when it moulds, with the FuseSurface attached so that
// the FuseSurface keeps its heights and positions. Answers that Stem's first part, if any.
Art* rebuildTargetStems(FuseSurface& fusion, NurbsPatch& t) {
  Art* fused = nullptr;
  const int count = t.stem.value.count;
  for (int k = 0; k < count; ++k) {
    Ptr<Node> held = t.stem.value[unsigned(k)];
    auto* stem = dynamic_cast<Stem*>(held.get());
    if (!stem) continue;
    if (k == 0 && stem->mould.value) {
      const ScopedFuseAttachment attached(t, fusion);
      stem->buildOnPatch(t);
      if (stem->part.value.count > 0) fused = asPart(stem->part.value.data[0].get());
    } else {
      stem->buildOnPatch(t);
    }
  }
  return fused;
}

// srcMatch and dstMatch rebuilt (when in is on, or when snap turns it on for a model that joins
// automatically), then the matched points written back with snap.
void matchAndSnap(FuseSurface& fusion, Stem& stem, Quiltex* model) {
  const bool hasSources = stem.source.value.count > 0;
  if (hasSources ? !stem.source.value.data[0] : stem.coord.value.count == 0) return;
  if (fusion.in.value) fusion.buildMatches(stem);
  if (!fusion.snap.value) return;
  if (!fusion.in.value && model && model->autoIn.value) {
    fusion.in.value = true;
    fusion.buildMatches(stem);
  }
  fusion.writeMatchesBack(stem);
}

// Fits T's edge control points to the fused vertices.
void evolveTarget(FuseSurface& fusion, NurbsPatch& s, NurbsPatch& t, M_<Vec3<float>>& vertices, PoleMap map) {
  const int n = fusion.qty.value;
  if (!fusion.evolve.value || fusion.pointChange.value <= 0 || vertices.count < n || fusion.positions.count < n)
    return;
  if (!fusion.bond.value) {
    PatchEvalContext own;
    if (!capturePatchEvalContext(s, own)) return;
    for (int l = 0; l < n; ++l)
      vertices.data[l] = evaluatePatchPointAt(own, throughPoleMap(map, fusion.baseCoord.value[unsigned(l)]));
  }
  PatchEvalContext target;
  if (!capturePatchEvalContext(t, target)) return;
  float best = 0;
  for (int l = 0; l < n; ++l) {
    Vec3<float> out{0, 0, 0};
    const Vec3<float>& at = fusion.positions.data[l];
    best += patchPointDistanceAt(target, vertices.data[l], at.x, at.y, out);
  }
  fusion.evolveControlPoints(t, vertices, best);
}

void fuseStemMode(FuseSurface& fusion, NurbsPatch& s, Stem& stem) {
  fusion.sourcePatch = &s;
  fusion.sourceStem = &stem;
  auto* t = dynamic_cast<NurbsPatch*>(fusion.patch.value.get());
  if (!t || t == &s) return;
  Art* fused = rebuildTargetStems(fusion, *t);
  if (!fused || fusion.baseCoord.value.count == 0) return;
  M_<Vec3<float>>& vertices = fused->coord.value;
  const PoleMap map = poleMapOf(stem);
  if (fusion.spread.value) {
    fusion.spread.value = false;
    fusion.spreadBaseCoords(vertices, map);
  }
  if (fusion.bond.value) {
    PatchEvalContext own;
    if (capturePatchEvalContext(s, own)) {
      PatchPointEvaluator evaluator(own);
      for (int e = 0; e < fusion.heights.count; ++e) fusion.pullStep(e, evaluator, vertices, map, true);
    }
  }
  Quiltex* model = fused->model;
  matchAndSnap(fusion, stem, model ? model : dynamic_cast<Quiltex*>(s.model));
  evolveTarget(fusion, s, *t, vertices, map);
  if (model) model->meshDirty = true;
  fusion.refreshShownAid();
}

}  // namespace

void Stem::applyFuses(NurbsPatch& patch) {
  for (int i = 0; i < fuse.value.count; ++i) {
    Ptr<Node> held = fuse.value[unsigned(i)];
    auto* fusion = isFuseSurface(held.get()) ? static_cast<FuseSurface*>(held.get()) : nullptr;
    if (!fusion || fusion->fusing) continue;
    fusion->fusing = true;
    try {
      fuseStemMode(*fusion, patch, *this);
    } catch (...) {
      fusion->fusing = false;
      throw;
    }
    fusion->fusing = false;
  }
}
