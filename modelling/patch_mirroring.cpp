/*
 * Copies control points across x = 0 by negating x and keeping y and z, and hands the mirror flag
 * down through builds and fused patches. A morphed point goes to the same index of the twin, or
 * without a twin to the opposite column of its own row. The morph command picks the side from a
 * rest position, replays the morphs from the rest points, copies that side before the pose is
 * applied and then computes the part matrices. The commands act on the selected node and leave any
 * other kind of selection alone.
 */
#include "modelling/patch_mirroring.h"

#include "anim/anim.h"
#include "anim/morph_capture.h"
#include "anim/morph_lines.h"
#include "builds/group_build.h"
#include "core/field_by_name.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/selection.h"
#include "effects/bezier_patch.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/build.h"
#include "nodes/cp_morpher.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_net.h"
#include "ui/element_selectors.h"
#include "ui/panel_refresh.h"
#include "ui/text_cell_commands.h"
#include "view/patch_point_mirror.h"

void updateMirrorPatch(NurbsPatch& source, NurbsPatch& twin) {
  for (int i = source.point.value.count - 1; i >= 0; --i) {
    const Vec3<float> p = source.point.value.data[i];
    // Index i goes to index i, so both nets need the same layout; a source point (2, 1, 3) arrives
    // as (-2, 1, 3).
    twin.setControlPoint(i, -p.x, p.y, p.z);
  }
  twin.update();
}

namespace {

void refreshAfterMirrorEdit() {
  refreshAfterFieldChange(false);
  refreshSelectedVisualAid();
  markModified();
}

// The patches the patch's Stems fuse with take the value through the field's setter, and so on
// through their own Stems; each patch once.
void setMirrorOfFusedPatches(NurbsPatch& patch, bool value, M_<NurbsPatch*>& visited) {
  // Patches can fuse with each other in a ring, and this list is what ends the recursion. A patch
  // reached twice may have its flag set twice, but its Stems are walked once.
  for (NurbsPatch* seen : visited)
    if (seen == &patch) return;
  visited.append(&patch);
  for (const Ptr<Node>& entry : patch.stem.value) {
    Stem* stem = asStem(entry.get());
    if (!stem) continue;
    for (const Ptr<Node>& fuse : stem->fuse.value) {
      if (!fuse) continue;
      // The field is looked up by name, so a fuse entry without a "patch" field, or with one
      // holding something else, is passed over.
      auto* patchField = typedField<Ptr<Node>, Single>(fuse.get(), "patch");
      auto* fused = patchField ? dynamic_cast<NurbsPatch*>(patchField->value.get()) : nullptr;
      if (!fused) continue;
      fused->mirror.set(value);
      setMirrorOfFusedPatches(*fused, value, visited);
    }
  }
}

}  // namespace

void mirrorSelectedPatchInX() {
  auto* patch = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  if (!patch) return;
  // These points are already multiplied by their weights, so negating x mirrors the position and
  // the weights can stay as they are.
  for (Vec3<float>& p : patch->point.value) p.x = -p.x;
  patch->update();
  refreshAfterMirrorEdit();
}

void setMirrorInBuildList(M_<Ptr<Node>>& builds, bool value) {
  for (int i = builds.count - 1; i >= 0; --i) {
    auto* build = dynamic_cast<Build*>(builds.data[i].get());
    if (!build) continue;
    // This test comes before the GroupBuild one, so a group that has a primary patch takes the
    // value itself and its own list is not walked.
    if (build->primaryPatch()) {
      build->setMirror(value);
      if (auto* patch = dynamic_cast<NurbsPatch*>(build)) {
        M_<NurbsPatch*> visited;
        setMirrorOfFusedPatches(*patch, value, visited);
      }
    } else if (auto* group = dynamic_cast<GroupBuild*>(build)) {
      setMirrorInBuildList(group->build.value, value);
    }
  }
}

void mirrorBezierPatchRows(BezierPatch& patch) {
  const Vec2<float> size = patch.dim.value[0u];
  const int u = wholeCount(size.x), v = wholeCount(size.y);
  M_<Vec3<float>>& points = patch.point.value;
  for (int r = v - 1; r >= 0; --r) {
    const int row = r * u;
    // This must precede the copy below, which carries the levelled point to the left half. With u
    // = 4, point 2 takes y and z from point 3, then points 0 and 1 become the mirror images of 3
    // and 2. With an odd u the middle point is not overwritten by the copy.
    if (u >= 2) {
      const Vec3<float> last = points[unsigned(row + u - 1)];
      Vec3<float>& beforeLast = points[unsigned(row + u - 2)];
      beforeLast = {beforeLast.x, last.y, last.z};
    }
    for (int i = 0; i < u / 2; ++i) {
      const Vec3<float> right = points[unsigned(row + u - 1 - i)];
      points[unsigned(row + i)] = {-right.x, right.y, right.z};
    }
  }
}

void mirrorMorphedPoints(Art& part, bool side) {
  M_<ControlPoint>& points = part.allottedPoints;
  for (int k = points.count - 1; k >= 0; --k) {
    auto* patch = dynamic_cast<NurbsPatch*>(points.data[k].node);
    const int i = points.data[k].index;
    if (!patch || !patch->mirror.value) continue;
    const Vec3<float> p = patch->point.at(i);
    // A point exactly on the plane counts as side false. A copy made within one patch lands on the
    // other side, so it is skipped if the loop meets it later.
    if ((p.x > 0) != side) continue;
    const Vec3<float> mirrored{-p.x, p.y, p.z};
    if (NurbsPatch* twin = patch->mirrorPartner) {
      twin->point.at(i) = mirrored;
      // The twin keeps its own weight, and designPoint is the weighted point divided by it: with
      // weight 2, (-4, 2, 0) gives (-2, 1, 0).
      const float w = twin->weight.at(i);
      twin->designPoint.at(i) = {mirrored.x / w, mirrored.y / w, mirrored.z / w};
      continue;
    }
    const int u = wholeCount(patch->dim.value.x);
    if (u <= 0) continue;
    const int r = i / u, c = i % u;
    // The column is reflected within its row: with u = 5, index 6 is row 1, column 1, and j = 10 -
    // 1 - 1 = 8, column 3. The middle column, index 7, maps to itself and is skipped.
    const int j = u * (r + 1) - c - 1;
    if (j == i) continue;
    const float w = patch->weight.at(i);
    patch->weight.at(j) = w;
    patch->point.at(j) = mirrored;
    patch->designPoint.at(j) = {mirrored.x / w, mirrored.y / w, mirrored.z / w};
  }
}

namespace {

// The point's position before the animated cage moved it (its patch's rest points), or its present
// position while the patch keeps none.
Vec3<float> restPositionOf(NurbsPatch& patch, int i) {
  if (patch.restPoints.count == patch.point.value.count) return patch.restPoints[unsigned(i)];
  return patch.point.at(i);
}

// The model's morphs evaluated again from the rest points, the part's points of one side copied
// across the plane between the morphs and the parts' poses.
void replayMorphsMirrored(Anim& anim, Quiltex& model, Art& part, bool side) {
  model.updateWorldMatrices(Matrix{});
  model.meshDirty = true;
  if (!model.bnspe.value)
    for (int i = model.flatParts.count - 1; i >= 0; --i) model.flatParts.data[i]->clearMesh();
  // The morphs start from the rest points again, so their effect does not pile up on points that
  // are already animated.
  restorePatchPoints(model.patches);
  const float t = anim.slider.value;
  forEachMorphLine(anim, [&](CPMorpher& morpher, Art& morphed) {
    if (morphed.model != &model) return;
    morpher.fraction = t;
    CPMorpherPart{&morpher, &morphed}.apply();
  });
  model.rebuildPatches();
  // The copy stands between the morphs and the pose, so x is measured on morphed but unposed
  // points; once a part is posed, its halves need no longer lie symmetrically about x = 0.
  mirrorMorphedPoints(part, side);
  model.poseControlPoints();
  model.rebuildPatches();
}

}  // namespace

void mirrorMorphedControlPointsCommand() {
  Anim* anim = activeAnim();
  Art* part = asPart(selectedNodeIfAny());
  if (!anim || !part || !part->model) return;
  // The cursor is a global index that may not fit the part selected now, so it is checked before
  // it is used.
  if (g_pointCursor < 0 || g_pointCursor >= part->allottedPoints.count) return;
  const ControlPoint current = part->allottedPoints.data[g_pointCursor];
  auto* patch = dynamic_cast<NurbsPatch*>(current.node);
  if (!patch) return;
  // Taking the rest position keeps the choice of source side steady even when the animation has
  // carried the point across the plane.
  const bool side = restPositionOf(*patch, current.index).x > 0;
  anim->slider.set(anim->slider.value);
  Quiltex& model = *part->model;
  // Without animCPActive nothing is mirrored and only the part matrices are computed.
  if (model.animCPActive) replayMorphsMirrored(*anim, model, *part, side);
  computeMorphPartMatrices(*anim, model);
}

void mirrorControlPointsCommand() {
  Node* selected = selectedNodeIfAny();
  if (dynamic_cast<NurbsPatch*>(selected)) {
    // The selected row only chooses this branch; the points come from the selection list and may
    // lie on other patches, each tested for its own mirror flag.
    for (int k = selectedControlPoints.count - 1; k >= 0; --k) {
      const ControlPoint entry = selectedControlPoints.data[k];
      auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
      if (patch && patch->mirror.value) mirrorPatchPoint(entry.index, *patch);
    }
  } else if (auto* bezier = dynamic_cast<BezierPatch*>(selected)) {
    mirrorBezierPatchRows(*bezier);
  } else {
    // Leaving here skips the refresh, so an unsuitable selection does not mark the scene modified.
    return;
  }
  refreshAfterMirrorEdit();
}

void mirrorPatchesCommand() {
  if (auto* group = dynamic_cast<GroupBuild*>(selectedNodeIfAny()))
    setMirrorInBuildList(group->build.value, true);
}

void unmirrorPatchesCommand() {
  if (auto* group = dynamic_cast<GroupBuild*>(selectedNodeIfAny()))
    setMirrorInBuildList(group->build.value, false);
}
