// Sharing the control points of a build's generated patches where the surface closes (the seam, the
// poles, caps against the body, the box's twelve edges), and taking the transform tool's drag into a
// build's own transform: the two operations every primitive build answers for itself.

#include "builds/cage_linking.h"

#include "builds/bezier_lathe_build.h"
#include "builds/box_rectangle_builds.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/nurbs_lathe.h"
#include "builds/sphere_torus_builds.h"
#include "model/cage_table.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/option_tools.h"
#include "nurbs/nurbs_patch.h"

namespace {

int columnsOf(const NurbsPatch& patch) {
  return int(patch.dim.value.x);
}

int rowsOf(const NurbsPatch& patch) {
  return int(patch.dim.value.y);
}

Quiltex& modelOf(NurbsPatch& patch) {
  auto* model = dynamic_cast<Quiltex*>(patch.model);
  if (!model) throw &patch;
  return *model;
}

void poleFirstRow(NurbsPatch& patch) {
  const int u = columnsOf(patch);
  const int pole = patch.cpIndex.value[0u];
  for (int c = 1; c < u; ++c) patch.cpIndex.value[unsigned(c)] = pole;
}

void closeRowsRound(NurbsPatch& patch) {
  const int u = columnsOf(patch), last = (rowsOf(patch) - 1) * u;
  for (int c = 0; c < u; ++c) patch.cpIndex.value[unsigned(c)] = patch.cpIndex.value[unsigned(last + c)];
}

// A surface of revolution whose seam and (optionally) poles close: the patch's own flags stop
// closing it, since shared indices now do.
void shareRevolvedPatchIndices(NurbsPatch& patch, bool firstPole, bool lastPole) {
  patch.beginSP.value = false;
  patch.endSP.value = false;
  patch.uJoinEnds.value = false;
  patch.collectOwnCageRuns();
  patch.wrapSeamIndices();
  if (firstPole) poleFirstRow(patch);
  if (lastPole) patch.collapseLastRowIndices();
}

// The shared indices, then the patch's border faces laid into the cage.
void closeRevolvedPatch(NurbsPatch& patch, bool firstPole, bool lastPole) {
  shareRevolvedPatchIndices(patch, firstPole, lastPole);
  patch.addCageVertexRuns();
}

// ---- Box edges

// An edge of a face: the point indices along one of its columns or rows.
struct Edge {
  NurbsPatch* face;
  M_<int> points;
};

Edge column(NurbsPatch& face, bool last) {
  const int u = columnsOf(face), v = rowsOf(face);
  Edge edge{&face, {}};
  for (int r = 0; r < v; ++r) edge.points.append(r * u + (last ? u - 1 : 0));
  return edge;
}

Edge row(NurbsPatch& face, bool last) {
  const int u = columnsOf(face), v = rowsOf(face);
  Edge edge{&face, {}};
  for (int c = 0; c < u; ++c) edge.points.append((last ? v - 1 : 0) * u + c);
  return edge;
}

// target <- source over the target's length; reversed pairs the first of one with the last of the
// other. A source shorter than the target throws its list.
void stitch(const Edge& target, const Edge& source, bool reversed = false) {
  const int n = target.points.count;
  for (int i = 0; i < n; ++i) {
    const int from = reversed ? source.points.count - 1 - i : i;
    const int sourceIndex = source.face->cpIndex.value[unsigned(source.points[unsigned(from)])];
    target.face->cpIndex.value[unsigned(target.points[unsigned(i)])] = sourceIndex;
  }
}

void stitchBoxEdges(M_<Ptr<NurbsPatch>>& faces, bool selfMirrored) {
  if (faces.count < BoxBuild::kFaces) throw &faces;
  NurbsPatch &f0 = *faces[0u], &f1 = *faces[1u], &f2 = *faces[2u];
  NurbsPatch &f3 = *faces[3u], &f4 = *faces[4u], &f5 = *faces[5u];
  constexpr bool first = false, last = true, reversed = true;
  if (selfMirrored) {
    stitch(column(f0, last), column(f2, last));
    stitch(column(f2, first), column(f3, first));
    stitch(row(f2, first), column(f4, last));
    stitch(row(f2, last), column(f5, first));
  } else {
    stitch(column(f0, last), column(f2, first));
    stitch(column(f2, last), column(f3, first));
    stitch(row(f2, first), column(f4, last), reversed);
    stitch(row(f2, last), column(f5, first), reversed);
  }
  stitch(column(f3, last), column(f1, first));
  stitch(column(f0, first), column(f1, last));
  stitch(row(f0, first), row(f4, last));
  stitch(row(f1, first), column(f4, first));
  stitch(row(f3, first), row(f4, first), reversed);
  stitch(row(f0, last), row(f5, last), reversed);
  stitch(row(f1, last), column(f5, last));
  stitch(row(f3, last), row(f5, first));
}

// ---- The tool transform

// The build's new rotation and translation from its saved ones and the tool: the saved rotation
// followed by the tool's, and the saved translation as a Transform with centre C moves a point.
struct MovedTransform {
  Rotation rotation;
  Vec3<float> translation;
};

MovedTransform movedByTool(const ToolTransform& tool, const Rotation& savedRotation,
                           const Vec3<float>& savedTranslation) {
  const Vec3<float>& c = tool.pivotPoint;
  Vec3<float> v{savedTranslation.x - c.x, savedTranslation.y - c.y, savedTranslation.z - c.z};
  v = tool.scaleOrientation.inverse().rotateVector(v);
  v = {v.x * tool.scale.x, v.y * tool.scale.y, v.z * tool.scale.z};
  v = tool.rotation.rotateVector(tool.scaleOrientation.rotateVector(v));
  return {savedRotation * tool.rotation,
          {v.x + tool.translation.x + c.x, v.y + tool.translation.y + c.y, v.z + tool.translation.z + c.z}};
}

Rotation twinRotation(Rotation r) {
  r.y = -r.y;
  r.z = -r.z;
  return r;
}

}  // namespace

void relinkPatchCage(M_<Ptr<NurbsPatch>>& patches, int count) {
  if (count <= 0) return;
  Quiltex& model = modelOf(*patches[0u]);
  const int first = patches[0u]->patchListIndex;
  for (int i = 0; i < count; ++i) {
    if (first + i >= model.patches.count) throw &model.patches;
    NurbsPatch& patch = *model.patches.data[first + i];
    if (Stem* stem = firstStem(patch)) stem->sync.value = true;
    patch.syncStemCells();
    patch.remeshFromStem();
    patch.collectOwnCageRuns();
    patch.addCageVertexRuns();
  }
}

void applyTransformToModel(Quiltex& model, const ToolTransform& tool) {
  const MovedTransform moved = movedByTool(tool, model.savedRotation, model.savedTranslation);
  model.rotation.set(moved.rotation);
  model.translation.set(moved.translation);
}

// ---- Build::applyAidTransform

void ShapeBuild::applyAidTransform() {
  NurbsPatch* gate = cagePatch();
  if (!gate) throw &patchList;
  if (!gate->object.value || !g_transformCP) return;
  const MovedTransform moved = movedByTool(g_transformCP->transform(), savedRotation, savedTranslation);
  rotation.value = moved.rotation;
  if (auto* twin = dynamic_cast<ShapeBuild*>(mirrorPartner()))
    twin->rotation.value = twinRotation(moved.rotation);
  translation.set(moved.translation);
}

void BezierLatheBuild::applyAidTransform() {
  if (!patches[0u]->object.value || !g_transformCP) return;
  const MovedTransform moved = movedByTool(g_transformCP->transform(), savedRotation, savedTranslation);
  rotation.value = moved.rotation;
  translation.set(moved.translation);
}

// ---- Build::linkCage

void NurbsLathe::linkCage() {
  closeRevolvedPatch(patch(), beginSP.value, endSP.value);
}

void SphereBuild::linkCage() {
  closeRevolvedPatch(patch(), true, true);
}

void shareSpherePatchIndices(SphereBuild& sphere) {
  shareRevolvedPatchIndices(sphere.patch(), true, true);
}

void TorusBuild::linkCage() {
  NurbsPatch& net = patch();
  net.collectOwnCageRuns();
  net.wrapSeamIndices();
  closeRowsRound(net);
  net.addCageVertexRuns();
}

void RectangleBuild::linkCage() {
  patch().collectOwnCageRuns();
  patch().addCageVertexRuns();
}

namespace {

bool listed(const M_<Ptr<NurbsPatch>>& patches, const NurbsPatch* patch) {
  for (const Ptr<NurbsPatch>& entry : patches)
    if (entry.get() == patch) return true;
  return false;
}

// A cap is linked while it is on and generated: a cone's cap of no radius is neither listed nor made.
template <class CappedBuild>
void linkCappedCage(CappedBuild& build) {
  build.sidePatch->wrapSeamIndices();
  if (build.topCap.value && listed(build.patchList, build.topPatch.get())) {
    build.topPatch->wrapSeamIndices();
    build.topPatch->collapseLastRowIndices();
  }
  if (build.baseCap.value && listed(build.patchList, build.basePatch.get())) {
    build.basePatch->wrapSeamIndices();
    poleFirstRow(*build.basePatch);
  }
  relinkPatchCage(build.patchList, build.patchList.count);
}

}  // namespace

void CylinderBuild::linkCage() {
  linkCappedCage(*this);
}

void ConeBuild::linkCage() {
  linkCappedCage(*this);
}

void BoxBuild::linkCage() {
  stitchBoxEdges(patchList, isSelfMirrored());
  relinkPatchCage(patchList, patchList.count);
}
