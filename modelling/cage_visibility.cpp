/*
 * Sets the cage flag on patches chosen by model, by selected control points, by scene tree group
 * or by build list, then brings the display up to date. The key and tool bar commands start from
 * the model of the selected patch and do nothing without one; the single and group variants first
 * hide every cage, then show the chosen ones. They read the shared point selection, so it may be
 * emptied only after the flags are set. While g_hidePolysInHiddenPatches is on the flags also
 * affect the triangles, which is why several paths mark all models changed.
 */
#include "modelling/cage_visibility.h"

#include "builds/group_build.h"
#include "builds/hair.h"
#include "commands/selection_state.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/visual_aid.h"
#include "nurbs/fuse_surface.h"
#include "nurbs/nurbs_patch.h"
#include "render/model_mesh.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/window.h"
#include "ui/window_paint.h"
#include "view/control_point_selection.h"

namespace {

Quiltex* modelOfSelectedPatch() {
  auto* patch = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  return patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
}

void setCage(NurbsPatch& patch, bool shown) {
  patch.cage.set(shown);
}

void hideEveryCage(Quiltex& model) {
  for (int i = model.patches.count - 1; i >= 0; --i) setCage(*model.patches.data[i], false);
}

void setCagesOfSelectedPoints(bool shown) {
  // Several points of one patch just set the same flag again; points whose node is no patch are
  // passed over.
  for (int i = selectedControlPoints.count - 1; i >= 0; --i)
    if (auto* patch = dynamic_cast<NurbsPatch*>(selectedControlPoints.data[i].node)) setCage(*patch, shown);
}

void finishCageChange() {
  if (g_hidePolysInHiddenPatches) markAllModelsChanged();
  refreshSelectedVisualAid();
  paintWindow(sceneTreeWindow.get());
}

// The patches of the subtree of the row's parent.
void setGroupCages(int row, bool shown) {
  // Row 0 counts as its own parent, so for it the whole tree below is covered.
  const int parent = row == 0 ? 0 : sceneTreeRows[unsigned(row)].parentRow;
  const int depth = sceneTreeRows[unsigned(parent)].depth;
  // The subtree ends at the first row that is no deeper than the parent: with the parent at depth
  // 2, rows of depth 3 and more are visited and the next row of depth 2 stops the walk. The
  // parent's own flag is not touched.
  for (int r = parent + 1; r < sceneTreeRows.count && sceneTreeRows[unsigned(r)].depth > depth; ++r)
    if (auto* patch = dynamic_cast<NurbsPatch*>(sceneTreeRows[unsigned(r)].node.get()))
      setCage(*patch, shown);
  if (g_hidePolysInHiddenPatches) markAllModelsChanged();
}

void setSelectedGroupCages(bool shown) {
  Node* previous = nullptr;
  for (int i = selectedControlPoints.count - 1; i >= 0; --i) {
    Node* node = selectedControlPoints.data[i].node;
    // Drops repeats that stand next to each other, which saves a tree search per point. A patch
    // met again later only sets the same flags once more.
    if (node == previous) continue;
    previous = node;
    const int row = findSceneTreeItemIndex(node);
    if (row >= 0) setGroupCages(row, shown);
  }
  clearControlPointSelection();
  refreshSelectedVisualAid();
  paintWindow(sceneTreeWindow.get());
}

// Follows the fuses of the patch's Stems downwards, so a patch fused onto a fused patch gets the
// flag too.
void setFusedCages(NurbsPatch& patch, bool shown) {
  for (const Ptr<Node>& node : patch.stem.value) {
    auto* stem = dynamic_cast<Stem*>(node.get());
    if (!stem) continue;
    for (const Ptr<Node>& entry : stem->fuse.value) {
      auto* fuse = dynamic_cast<FuseSurface*>(entry.get());
      auto* fused = fuse ? dynamic_cast<NurbsPatch*>(fuse->patch.value.get()) : nullptr;
      if (!fused || fused == &patch) continue;
      setCage(*fused, shown);
      setFusedCages(*fused, shown);
    }
  }
}

void setSelectedBuildCages(bool shown) {
  Node* node = selectedNodeIfAny();
  if (auto* group = dynamic_cast<GroupBuild*>(node)) {
    setCageInBuildList(group->build.value, shown);
  } else if (auto* hair = dynamic_cast<Hair*>(node)) {
    for (const Ptr<Node>& strand : hair->strand.value) static_cast<Build&>(*strand).setCageShown(shown);
    for (const Ptr<Node>& lock : hair->lock.value)
      if (auto* build = dynamic_cast<Build*>(lock.get())) build->setCageShown(shown);
  } else {
    return;
  }
  paintWindow(sceneTreeWindow.get());
}

}  // namespace

void showAllCages() {
  Quiltex* model = modelOfSelectedPatch();
  if (!model) return;
  for (int i = 0; i < model->patches.count; ++i) {
    NurbsPatch& patch = *model->patches.data[i];
    setCage(patch, true);
    // With a Strand at index 4, entry 5 keeps the flag it had and the loop goes on at 6.
    if (dynamic_cast<Strand*>(&patch)) ++i;  // the strand's tube follows it
  }
  finishCageChange();
}

void showSingleCage() {
  Quiltex* model = modelOfSelectedPatch();
  if (!model) return;
  hideEveryCage(*model);
  setCagesOfSelectedPoints(true);
  finishCageChange();
}

void hideSelectedCages() {
  if (!modelOfSelectedPatch()) return;
  setCagesOfSelectedPoints(false);
  // Emptied only now, because the call above finds the patches through this list.
  selectedControlPoints.resize(0);
  finishCageChange();
}

void showSelectedGroups() {
  Quiltex* model = modelOfSelectedPatch();
  if (!model) return;
  hideEveryCage(*model);
  setSelectedGroupCages(true);
}

void hideSelectedGroups() {
  if (!modelOfSelectedPatch()) return;
  setSelectedGroupCages(false);
}

void setCageInBuildList(const M_<Ptr<Node>>& builds, bool shown) {
  for (int i = builds.count - 1; i >= 0; --i) {
    auto* build = dynamic_cast<Build*>(builds.data[i].get());
    if (!build) continue;
    // A build with a primary patch takes the flag itself; a GroupBuild is descended into only when
    // it has none.
    if (build->primaryPatch()) {
      build->setCageShown(shown);
      if (auto* patch = dynamic_cast<NurbsPatch*>(build)) setFusedCages(*patch, shown);
    } else if (auto* group = dynamic_cast<GroupBuild*>(build)) {
      setCageInBuildList(group->build.value, shown);
    }
  }
  if (g_hidePolysInHiddenPatches) markAllModelsChanged();
}

void showCagesCommand() {
  setSelectedBuildCages(true);
}

void hideCagesCommand() {
  setSelectedBuildCages(false);
}

void rebuildCageOfTargetModel() {
  Quiltex* model = selectedTargetModel();
  if (!model) return;
  model->rebuildCageVertexTable();
  refreshSelectedVisualAid();
}
