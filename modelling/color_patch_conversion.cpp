/*
 * Swaps plain patches for ColorPatch objects that carry on in their place. The command gathers the
 * patches below the selected row first, converts them one by one and refreshes the scene once at
 * the end. A conversion copies the values and the net, updates the new patch, redirects the node
 * references and finally the plain pointers held in the model's lists.
 */
#include "modelling/color_patch_conversion.h"

#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "modelling/patch_copies.h"
#include "nurbs/nurbs_patch.h"
#include "script/node_references.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"

namespace {

void convertPatch(NurbsPatch& patch, Quiltex& model) {
  // Keeps the old patch alive while its references are redirected, since replacePatchInModel still
  // reads its indices and compares its address afterwards.
  Ptr<NurbsPatch> keep = &patch;
  Ptr<ColorPatch> colored = new ColorPatch();
  colored->name = patch.name;
  copyPatchValues(patch, *colored);
  colored->designPoint.value = patch.designPoint.value;
  colored->order.value = patch.order.value;
  colored->stem.value = patch.stem.value;
  colored->ownerBuild = colored.get();
  colored->update();
  replaceNodeReferences(*colored, patch);
  replacePatchInModel(model, patch, *colored);
}

}  // namespace

void replacePatchInModel(Quiltex& model, NurbsPatch& oldPatch, NurbsPatch& newPatch) {
  for (NurbsPatch*& listed : model.patches)
    if (listed == &oldPatch) listed = &newPatch;
  // The new patch takes over the old numbering, so point indices stored elsewhere keep their
  // meaning; this relies on both nets having the same number of points.
  newPatch.patchListIndex = oldPatch.patchListIndex;
  newPatch.firstPointIndex = oldPatch.firstPointIndex;
  newPatch.inCage = oldPatch.inCage;
  for (int i = model.cageTable.count - 1; i >= 0; --i)
    if (model.cageTable.data[i].patch == &oldPatch) model.cageTable.data[i].patch = &newPatch;
  for (int p = model.flatParts.count - 1; p >= 0; --p) {
    Art& part = *model.flatParts.data[p];
    for (NurbsPatch*& owner : part.vertexPatches)
      if (owner == &oldPatch) owner = &newPatch;
    for (ControlPoint& point : part.allottedPoints)
      if (point.node == &oldPatch) point.node = &newPatch;
  }
}

void convertToColorPatchesCommand() {
  Quiltex* model = selectedTargetModel();
  if (!model) return;
  const int selected = currentScene->selLine.value;
  if (selected < 0 || selected >= sceneTreeRows.count) return;
  const int depth = sceneTreeRows[unsigned(selected)].depth;
  M_<Ptr<NurbsPatch>> plain;
  for (int row = selected + 1; row < sceneTreeRows.count && sceneTreeRows[unsigned(row)].depth > depth;
       ++row) {
    Node* node = sceneTreeRows[unsigned(row)].node.get();
    // Compares the exact type, so a derived patch such as a ColorPatch is left alone and a second
    // run does not convert it again.
    if (node && node->typeId() == NurbsPatch::classTypeId) plain.append(static_cast<NurbsPatch*>(node));
  }
  for (const Ptr<NurbsPatch>& patch : plain) convertPatch(*patch, *model);
  refreshAfterSceneEdit(false);
}
