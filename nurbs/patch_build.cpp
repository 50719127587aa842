// The build of a patch and the sampling of its surface at (u, v) positions, for the Stems that
// mould triangles onto it and for the Generator interface.

#include "core/debug_log.h"
#include "nurbs/fuse_surface.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_stem.h"

void NurbsPatch::doBuild() {
  // The count is taken once; each entry is read through the list's own check, so a Stem build that
  // shrinks the list makes the next read throw the list.
  const int count = stem.value.count;
  for (int i = 0; i < count; ++i) {
    Ptr<Node> held = stem.value[unsigned(i)];  // alive while it builds, whatever it does to the list
    if (PatchStem* entry = asPatchStem(held.get())) entry->buildOnPatch(*this);
  }
}

PatchStem* asPatchStem(Node* node) {
  return dynamic_cast<PatchStem*>(node);
}

namespace {

// The FuseSurface that keeps the heights and positions of the points the patch is about to mould:
// its own, or the one a Stem-mode fuse attached while it rebuilds the patch's Stems.
Node* keepFuseInputs(const NurbsPatch& patch, Node* own, const M_<Vec3<float>>& list) {
  Node* keeper = own ? own : attachedFuseSurface(patch);
  if (keeper) {
    snapFuseSurfaceUV(*keeper, list);
    storeFuseUnitHeights(*keeper, list);
  }
  return keeper;
}

}  // namespace

void NurbsPatch::evaluateUVList(M_<Vec3<float>>& list, int first) {
  Node* fusion = fuse();
  keepFuseInputs(*this, fusion, list);
  noteSampleReport(::evaluateUVList(net(), list, first));
  if (fusion) fuseSurfacePoints(*this, list, *fusion);
}

void NurbsPatch::apply(M_<Vec3<float>>& list, int first) {
  Node* fusion = fuse();
  keepFuseInputs(*this, fusion, list);
  noteSampleReport(generateUVList(net(), list, first, transformOrNull()));
  if (fusion) fuseSurfacePoints(*this, list, *fusion);
}

void NurbsPatch::evaluateUVListWithNormals(M_<Vec3<float>>& points, M_<Vec3<float>>& normals, int first) {
  Node* fusion = fuse();
  keepFuseInputs(*this, fusion, points);
  noteSampleReport(::evaluateUVListWithNormals(net(), points, normals, first, transformOrNull()));
  if (fusion) fuseSurfacePoints(*this, points, *fusion);
}

Vec3<float> NurbsPatch::normalAtUV(float u, float v) {
  return ::normalAtUV(net(), u, v);
}

void NurbsPatch::ringRowsOnSurface(NurbsPatch& surface, int& next, const M_<Vec2<float>>& path,
                                   NurbsPatch& target) {
  PatchNet targetNet = target.net();
  surface.noteSampleReport(::ringRowsOnSurface(surface.net(), next, path, targetNet));
}

const Matrix* NurbsPatch::transformOrNull() const {
  const bool identity = scale.value == Vec3<float>{1, 1, 1} && rotation.value == Rotation{0, 0, 1, 0} &&
                        translation.value == Vec3<float>{0, 0, 0};
  return identity ? nullptr : &matrix;
}

Node* NurbsPatch::fuse() const {
  Node* node = fuseSurface.value;
  return isFuseSurface(node) ? node : nullptr;
}

void NurbsPatch::noteSampleReport(const SampleReport& report) {
  lastSampleReport = report;
  if (report.refusal != SplineFault::none) {
    String line("NurbsPatch ");
    line.append(name).append(String(" not sampled: ")).append(String(splineFaultText(report.refusal)));
    appendDebugLog(line);
  }
  if (report.notFinite > 0) {
    String line("NurbsPatch ");
    line.append(name)
        .append(String(" skipped "))
        .appendInt(report.notFinite)
        .append(String(" points that are not finite"));
    appendDebugLog(line);
  }
}
