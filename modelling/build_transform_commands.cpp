/*
 * Carries out two commands on the selected scene tree row. One gathers a NurbsPatch and the
 * surfaces fused to its stems into a single Subdivision, which replaces the patch. The other moves
 * a model's transform into the builds below the selected row: a NurbsPatch without a translation
 * of its own takes scale, rotation and translation, while the other shapes handled take the
 * translation. The model's transform is reset only after the rows have read it, and then the parts
 * are rebuilt.
 */
#include "model/change_path.h"
#include "modelling/build_transform_commands.h"

#include <algorithm>

#include "builds/bendy_lathe.h"
#include "builds/bezier_lathe_build.h"
#include "builds/color_sweep.h"
#include "builds/cylinder_cone_builds.h"
#include "builds/nurbs_lathe.h"
#include "builds/sphere_torus_builds.h"
#include "builds/subdivision_build.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/patch_conversion.h"
#include "nurbs/fuse_surface.h"
#include "nurbs/nurbs_patch.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"

namespace {

// Calls back into appendPatchQuads, so surfaces fused to a fused surface are gathered too. The
// base is shared by reference and has moved past the points already added before each call.
// Entries that are not a FuseSurface holding a NurbsPatch are skipped.
void appendStemFusedQuads(Stem& stem, int& base, M_<Vec3<float>>& points, M_<int>& indices) {
  for (int i = stem.fuse.value.count - 1; i >= 0; --i) {
    auto* fuse = dynamic_cast<FuseSurface*>(stem.fuse.value.data[i].get());
    auto* surface = fuse ? dynamic_cast<NurbsPatch*>(fuse->patch.value.get()) : nullptr;
    if (surface) appendPatchQuads(*surface, points, indices, base);
  }
}

Vec3<float> sum(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// The point as a row vector through S x R x T.
Vec3<float> transformed(const Vec3<float>& p, const Vec3<float>& s, const Rotation& r, const Vec3<float>& t) {
  return sum(r.rotateVector({p.x * s.x, p.y * s.y, p.z * s.z}), t);
}

void compilePatch(NurbsPatch& patch, const Quiltex& model) {
  const Vec3<float> t = model.translation.value;
  // A patch with its own translation keeps its points and only shifts: (1, 0, 0) under a model
  // translation of (0, 2, 0) becomes (1, 2, 0).
  if (!(patch.translation.value == Vec3<float>{0, 0, 0})) {
    patch.translation.value = sum(patch.translation.value, t);
    patch.regenerate();
    return;
  }
  // The shorter length keeps both lists in range, and the point list may grow to it but is never
  // cut.
  const int n = std::min(patch.designPoint.value.count, patch.weight.value.count);
  patch.point.value.resize(std::max(patch.point.value.count, n));
  for (int i = n - 1; i >= 0; --i) {
    const float w = patch.weight.value.data[i];
    const Vec3<float> p =
        transformed(patch.designPoint.value.data[i], model.scale.value, model.rotation.value, t);
    // Points are stored multiplied by their weight: a transformed point (1, 2, 3) of weight 2 is
    // kept as (2, 4, 6). The weight has to come after the transform, or the translation would go
    // in unweighted.
    patch.point.value.data[i] = {p.x * w, p.y * w, p.z * w};
  }
  // The model's copy is written only when the patch has a model and a control point index for each
  // of the n points.
  if (patch.model && patch.cpIndex.value.count >= n) patch.copyPointsAndWeightsToModel();
  patch.scale.value = {1, 1, 1};
  patch.rotation.value = Rotation{};
  patch.translation.value = {0, 0, 0};
  patch.regenerate();
}

// Answers whether the node was of this Shape, so that the caller's chain of tries stops at the
// first match and the translation is added once.
template <class Shape>
bool moveBuild(Node& node, const Vec3<float>& t) {
  auto* build = dynamic_cast<Shape*>(&node);
  if (!build) return false;
  build->translation.value = sum(build->translation.value, t);
  build->update();
  return true;
}

void compileRow(int row, const Quiltex& model) {
  Node& node = *sceneTreeRows[unsigned(row)].node;
  const Vec3<float> t = model.translation.value;
  if (auto* patch = dynamic_cast<NurbsPatch*>(&node)) return compilePatch(*patch, model);
  if (moveBuild<NurbsLathe>(node, t) || moveBuild<BendyLathe>(node, t) ||
      moveBuild<BezierLatheBuild>(node, t) || moveBuild<TorusBuild>(node, t) ||
      moveBuild<SphereBuild>(node, t) || moveBuild<CylinderBuild>(node, t) || moveBuild<ConeBuild>(node, t))
    return;
  auto* sweep = dynamic_cast<ColorSweep*>(&node);
  if (!sweep) return;
  const int parentRow = sceneTreeRows[unsigned(row)].parentRow;
  // A sweep held by a Stem keeps its location; under another parent it moves with the model.
  if (dynamic_cast<Stem*>(sceneTreeRows[unsigned(parentRow)].node.get())) return;
  sweep->location.value = sum(sweep->location.value, t);
}

}  // namespace

// Expects base to equal the number of points already in the list, since the indices are written as
// base plus the place in designPoint. A patch below 2 x 2 adds its points but no quads, and base
// still moves on.
void appendPatchQuads(NurbsPatch& patch, M_<Vec3<float>>& points, M_<int>& indices, int& base) {
  points.appendArray(patch.designPoint.value);
  const int n = int(patch.dim.value.x), m = int(patch.dim.value.y);
  if (m >= 2 && n >= 2)
    for (int r = 0; r + 1 < m; ++r)
      for (int i = 0; i < n - 1; i += 2) {
        // Quads span two columns but one row, with the last one clamped to the edge: six columns
        // give 0-2, 2-4 and 4-5. With five columns and base 10, the first quad is 10, 12, 17, 15.
        const int right = std::min(i + 2, n - 1);
        for (int k : {r * n + i, r * n + right, (r + 1) * n + right, (r + 1) * n + i})
          indices.append(base + k);
      }
  // Must come before the stems, whose surfaces append their points behind this patch's.
  base += patch.designPoint.value.count;
  for (int s = patch.stem.value.count - 1; s >= 0; --s)
    if (auto* stem = dynamic_cast<Stem*>(patch.stem.value.data[s].get()))
      appendStemFusedQuads(*stem, base, points, indices);
}

void convertToSubdivCommand() {
  auto* patch = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  if (!patch) return;
  // Holds a reference so that the patch outlives its removal from the tree during the replacement.
  Ptr<NurbsPatch> keep = patch;
  Ptr<Subdivision> subdivision = new Subdivision();
  // Both lists must be empty to match the base of 0, or the quads would name points the
  // Subdivision started with.
  subdivision->point.value.resize(0);
  subdivision->coordIndex.value.resize(0);
  int base = 0;
  appendPatchQuads(*patch, subdivision->point.value, subdivision->coordIndex.value, base);
  subdivision->update();
  replaceRowNode(*patch, M_<Ptr<Node>>{subdivision.get()});
  refreshAfterSceneEdit(false);
}

void compileBuildTransformCommand() {
  Quiltex* model = selectedTargetModel();
  if (!model) return;
  const int selected = currentScene->selLine.value;
  if (selected < 0 || selected >= sceneTreeRows.count) return;
  const int depth = sceneTreeRows[unsigned(selected)].depth;
  // Only the parts at the top of the skeleton have their pivot shifted here, and by the
  // translation alone.
  for (const Ptr<Node>& top : model->skeleton.value)
    if (auto* part = dynamic_cast<Art*>(top.get()))
      part->pivotPoint.value = sum(part->pivotPoint.value, model->translation.value);
  // The rows below the selected one end at the first that is no deeper: with the selection at
  // depth 1, following depths 2, 3, 2, 1 mean three rows are handled.
  for (int row = selected + 1; row < sceneTreeRows.count && sceneTreeRows[unsigned(row)].depth > depth; ++row)
    compileRow(row, *model);
  // Resetting any earlier would hand the rows above a zero translation and a unit scale.
  model->scale.set({1, 1, 1});
  model->rotation.set(Rotation{});
  model->translation.set({0, 0, 0});
  model->rebuildParts();
  markModelChanged(*model);
  model->meshDirty = true;
  markModified();
}
