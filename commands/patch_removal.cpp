#include "commands/patch_removal.h"

#include <unordered_set>

#include "anim/anim.h"
#include "anim/morph_point_pruning.h"
#include "commands/selection_state.h"
#include "core/global_lists.h"
#include "model/change_path.h"
#include "model/line_plan.h"
#include "model/quiltex.h"
#include "model/removed_patches.h"
#include "nurbs/nurbs_patch.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"

namespace {

// Every model of the scene tree's rows (a USE row once), last first row first. The nodes are those
// the last rebuild listed, so a removal since then does not change which models are visited.
template <class Visit>
void forEachModelRow(Visit visit) {
  const M_<Node*> nodes = sceneTreeNodes();
  for (int i = nodes.count - 1; i >= 0; --i)
    if (Quiltex* model = asModel(nodes.data[i])) visit(*model);
}

// The selected control points keep only the points of patches that some model still lists.
void dropSelectedPointsOfRemovedPatches() {
  if (selectedControlPoints.count == 0) return;
  std::unordered_set<const Node*> live;
  forEachModelRow([&](Quiltex& each) {
    for (NurbsPatch* patch : each.patches) live.insert(patch);
  });
  int kept = 0;
  for (int i = 0; i < selectedControlPoints.count; ++i)
    if (live.contains(selectedControlPoints.data[i].node))
      selectedControlPoints.data[kept++] = selectedControlPoints.data[i];
  selectedControlPoints.resize(kept);
}

}  // namespace

void beginPatchRemoval(Quiltex* model, M_<Ptr<Node>>& keep) {
  // The complete line tool's records point at patches: none may outlive its patch.
  cutInsertTool.dropChains();
  if (nodeControlPanel && nodeControlPanel->shownNode) nodeControlPanel->showNode(nullptr);
  if (model) {
    model->meshDirty = true;
    model->in.value = true;
    setInFlagInBuildList(model->build.value, true);
    if (model->animCPActive) model->commitPatchPoints();
    for (NurbsPatch* patch : model->patches) patch->model = nullptr;
  }
  forEachModelRow([&](Quiltex& each) {
    for (NurbsPatch* patch : each.patches) keep.append(Ptr<Node>(patch));
  });
}

void finishPatchRemoval(Quiltex* model) {
  forEachModelRow([](Quiltex& each) {
    each.rebuildBuildLists();
    forgetRemovedPatches(each);
  });
  dropSelectedPointsOfRemovedPatches();
  if (model) {
    model->linkMirrorPartners();
    for (Anim* anim : animList) pruneStaleMorphPoints(*anim, *model);
    // A model that replays its build list (bnspe FALSE) makes its parts' meshes anew in the cycle
    // below, so only one that keeps them has triangles of removed patches to delete.
    if (model->bnspe.value) model->deleteOrphanPatchTriangles();
    model->rebuildCageVertexTable();
    markCageChanged(*model);
    markModelChanged(*model);
  }
  editedBuild = nullptr;
  editedArt = nullptr;
}
