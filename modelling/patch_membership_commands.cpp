/*
 * Works on the patches behind the selected control points or on the selected node: meshes them,
 * deletes their triangles, removes them, moves them into a GroupBuild, turns them into Locks of a
 * Hair, or cuts one control point loose. The point selection is first reduced to distinct patches,
 * and rows are then deleted by node. Since the lists hold bare pointers, patches that are still
 * needed are kept in a list of Ptr while their rows go. The scene tree is refreshed after such
 * edits, because rows and selection depend on it.
 */
#include "model/change_path.h"
#include "modelling/patch_membership_commands.h"

#include <unordered_set>

#include "builds/group_build.h"
#include "builds/hair.h"
#include "commands/patch_removal.h"
#include "core/control_point.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "modelling/complete_line_tool.h"
#include "modelling/patch_copies.h"
#include "modelling/poly_edit.h"
#include "nurbs/nurbs_patch.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "view/control_line_deletion.h"
#include "view/control_point_selection.h"

namespace {

// The patches of the selected control points, each once, in the model's patch order; with twins,
// the mirror twin of each as well.
M_<NurbsPatch*> patchesOfSelectedPoints(bool withTwins) {
  M_<NurbsPatch*> patches;
  std::unordered_set<const NurbsPatch*> listed;
  auto add = [&](NurbsPatch* patch) {
    // insert reports false for a patch already listed, so several points of one patch add it once.
    // Points on other kinds of node arrive as null and are passed over.
    if (patch && listed.insert(patch).second) patches.append(patch);
  };
  for (const ControlPoint& point : selectedControlPoints) {
    auto* patch = dynamic_cast<NurbsPatch*>(point.node);
    add(patch);
    if (withTwins && patch) add(patch->mirrorPartner);
  }
  sortPatchesByOrder(patches);
  return patches;
}

std::unordered_set<const Node*> nodeSet(const M_<NurbsPatch*>& patches) {
  std::unordered_set<const Node*> nodes;
  for (NurbsPatch* patch : patches) nodes.insert(patch);
  return nodes;
}

int rowOfNode(const Node* node) {
  for (int row = 0; row < sceneTreeRows.count; ++row)
    if (sceneTreeRows.data[row].node.get() == node) return row;
  return -1;
}

// The build's patches are taken as one run in the model's list: a start of 5 and a count of 3 mesh
// patches 5, 6 and 7. The second limit keeps a run from passing the end of the list.
void ensureStemsOfBuild(Build& build, NurbsPatch& first) {
  auto* model = dynamic_cast<Quiltex*>(first.model);
  if (!model) return;
  const int start = first.patchListIndex, count = build.patchCount();
  for (int k = start; k < start + count && k < model->patches.count; ++k) model->patches.data[k]->ensureStem();
}

void addPatchesToGroup(GroupBuild& group) {
  M_<NurbsPatch*> patches = patchesOfSelectedPoints(false);
  std::unordered_set<const Node*> inGroup;
  for (const Ptr<Node>& build : group.build.value) inGroup.insert(build.get());
  // Moves the patches not yet in the group to the front, in order, and cuts off the rest: of A, B,
  // C with B in the group, A and C remain. Those already in the group keep their place.
  int kept = 0;
  for (NurbsPatch* patch : patches)
    if (!inGroup.contains(patch)) patches.data[kept++] = patch;
  patches.resize(kept);
  // Held while their rows go, so that the move does not destroy them.
  M_<Ptr<Node>> held;
  for (NurbsPatch* patch : patches) held.append(Ptr<Node>(patch));
  // The old rows go before the append; a deletion by node afterwards could take the new entries as
  // well.
  deleteBuildRowsOf(nodeSet(patches));
  for (NurbsPatch* patch : patches) group.build.value.append(Ptr<Node>(patch));
  refreshAfterSceneEdit(true);
}

void addPatchesToHair(Hair& hair) {
  M_<NurbsPatch*> removed;
  for (const ControlPoint& point : selectedControlPoints)
    if (auto* patch = dynamic_cast<NurbsPatch*>(point.node)) makeLockFromPatch(hair.lock.value, *patch, removed);
  sortPatchesByOrder(removed);
  M_<Ptr<Node>> held;
  for (NurbsPatch* patch : removed) held.append(Ptr<Node>(patch));
  refreshAfterSceneEdit(true);
  hair.update();
  relinkMirrorPartsOfAllModels();
  // The old patches leave the scene only after the Hair has updated with its Locks and the mirror
  // links are renewed.
  deleteBuildRowsOf(nodeSet(removed));
  refreshAfterSceneEdit(true);
}

}  // namespace

void generatePolysForSelectedPoints() {
  // Collected before the selection is cleared, as the selection is the source.
  const M_<NurbsPatch*> patches = patchesOfSelectedPoints(false);
  clearControlPointSelection();
  for (NurbsPatch* patch : patches) patch->ensureStem();
}

void generatePoliesForSelectedPatches() {
  Node* selected = selectedNodeIfAny();
  Quiltex* model = selectedTargetModel();
  if (auto* hair = dynamic_cast<Hair*>(selected)) {
    if (model) model->meshDirty = true;
    // There is no return here, so selected points or the selected build are still handled below.
    hair->doBuild();
  }
  // Selected points take precedence over the selected build, and over the cut tool.
  if (selectedControlPoints.count > 0 && model) {
    generatePolysForSelectedPoints();
    return;
  }
  auto* build = dynamic_cast<Build*>(selected);
  NurbsPatch* first = build ? build->primaryPatch() : nullptr;
  if (!first) return;
  auto* patchModel = dynamic_cast<Quiltex*>(first->model);
  // While the cut tool is active the command splits the model's patches at the pending inserts and
  // does not go on to mesh the build.
  if (cutInsertTool.mode != 0 && patchModel) {
    M_<MirrorPatch> touched;
    splitForInserts(*patchModel, touched, cutInsertTool.pending);
    return;
  }
  ensureStemsOfBuild(*build, *first);
}

void deletePolysForSelectedPatches() {
  Node* selected = selectedNodeIfAny();
  if (auto* strand = dynamic_cast<Strand*>(selected)) {
    auto* model = dynamic_cast<Quiltex*>(strand->model);
    // A strand without a companion has no tube whose triangles could go.
    if (!model || !strand->companion) return;
    model->deletePatchTriangles(strand->tube());
    model->meshDirty = true;
    return;
  }
  auto* patch = dynamic_cast<NurbsPatch*>(selected);
  auto* model = patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
  if (!model) return;
  // The edge vertices are handed over while the patch still has its triangles; the seam triangles
  // are deleted separately from the patch's own.
  model->handOverPatchEdgeVertices(*patch);
  model->deletePatchTriangles(*patch);
  model->deleteSeamTriangles(*patch);
  model->meshDirty = true;
}

void deleteSelectedPatches() {
  Quiltex* model = selectedTargetModel();
  if (!model) return;
  // Deleting rows may drop the scene's last reference to the model, which is used until the end.
  Ptr<Node> keepModel(model);
  M_<Ptr<Node>> held;
  const M_<NurbsPatch*> patches = patchesOfSelectedPoints(true);
  beginPatchRemoval(model, held);
  deleteBuildRowsOf(nodeSet(patches));
  clearControlPointSelection();
  rebuildSceneTreeList();
  // If the deletion moved the selection off this model, it goes back to the row of the first
  // remaining patch. The build lists are renewed first so that the patch list is current, and the
  // tree list was rebuilt above because rowOfNode searches it. With no patches left the selection
  // stays as it is.
  if (selectedTargetModel() != model && currentScene) {
    model->rebuildBuildLists();
    const int row = model->patches.count ? rowOfNode(model->patches.data[0]) : -1;
    if (model->patches.count) currentScene->selLine.set(row);
  }
  finishPatchRemoval(model);
  refreshAfterSceneEdit(true);
  releaseSelectedModelIn();
}

void addSelectedPatches() {
  Node* selected = selectedNodeIfAny();
  if (auto* group = dynamic_cast<GroupBuild*>(selected))
    addPatchesToGroup(*group);
  else if (auto* hair = dynamic_cast<Hair*>(selected))
    addPatchesToHair(*hair);
}

// Appends a Lock with the patch's net and records the patch in removed; deleting its row is left
// to the caller. A patch already converted, or itself an entry of locks, is skipped.
void makeLockFromPatch(M_<Ptr<Node>>& locks, NurbsPatch& patch, M_<NurbsPatch*>& removed) {
  for (NurbsPatch* each : removed)
    if (each == &patch) return;
  for (const Ptr<Node>& each : locks)
    if (each.get() == &patch) return;
  Ptr<Lock> lock = new Lock();
  lock->point.value = patch.point.value;
  // The indices are copied without renumbering, so the Lock refers to the same shared control
  // points as the patch.
  lock->cpIndex.value = patch.cpIndex.value;
  lock->weight.value = patch.weight.value;
  lock->uKnot.value = patch.uKnot.value;
  lock->vKnot.value = patch.vKnot.value;
  lock->order.value = patch.order.value;
  lock->endSP.value = patch.endSP.value;
  lock->uJoinEnds.value = patch.uJoinEnds.value;
  lock->beginSP.value = patch.beginSP.value;
  lock->dim.value = patch.dim.value;
  lock->model = patch.model;
  locks.append(Ptr<Node>(lock.get()));
  removed.append(&patch);
}

void detachControlPoint(int i, NurbsPatch& patch) {
  auto* model = dynamic_cast<Quiltex*>(patch.model);
  // The index must be valid in both lists, which may differ in length.
  if (!model || i < 0 || i >= patch.cpIndex.value.count || i >= patch.point.value.count) return;
  unstitchControlPoint(i, patch, model->cp.value, model->cw.value);
  // Runs after the unstitching, which can leave a shared point without a user, and before the
  // patch updates from the shared list.
  model->removeUnusedControlPoints();
  patch.update();
  if (model->autoStitch.value) {
    generateRawStitchPolys();
    markCageChanged(*model);
    joinCloseVerticesOfAllShownParts(*model);
  }
  // Marked before the rebuild, so that the rebuild finds the marks.
  markPatchesRederived(*model);
  if (currentScene) currentScene->rebuildModels();
  markModified();
  model->refreshSelectedPartAid();
  patch.showAid();
  patch.doBuild();
}
