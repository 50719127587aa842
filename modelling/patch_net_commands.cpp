/*
 * Edits the selected patch's net as a whole: turning it, pasting a copied one, taking over
 * selected points or resetting weights. A patch keeps its own points and weights, while cpIndex
 * ties each point to an entry the model shares among patches. The edits that go through the model
 * must keep both in step: the quarter turn compacts the shared set and then reloads every patch,
 * and the paste writes the net back into the model before regenerating.
 */
#include "model/change_path.h"
#include "modelling/patch_net_commands.h"

#include "core/global_lists.h"
#include "core/modified.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "modelling/patch_helpers.h"
#include "modelling/patch_mirroring.h"
#include "modelling/poly_edit.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_net.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"
#include "view/control_point_selection.h"

namespace {

NurbsPatch* selectedPatch() {
  return dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
}

// The quarter turn of the patch (and its twin) on a compacted set of shared points, then the model
// re-reads every patch and re-meshes.
void turnPatchQuarter(NurbsPatch& patch, Quiltex& model) {
  // The shared set gets its final numbering before the nets turn, and loadAllPatchPoints follows
  // the turn so that the patches read from that set.
  model.gatherControlPoints();
  model.unifyCageRunIndices();
  model.removeUnusedControlPoints();
  NurbsPatch* twin = patch.mirrorPartner;
  patch.turnNetRowsToColumns();
  if (twin) twin->turnNetRowsToColumns();
  model.loadAllPatchPoints();
  for (NurbsPatch* turned : {&patch, twin}) {
    if (!turned) continue;
    turned->regenerate();
    turned->syncStemCells();
  }
  model.rebuildCageVertexTable();
  for (NurbsPatch* each : model.patches) each->ensureStem();
  markCageChanged(model);
  if (model.autoJoin.value) joinCloseVerticesOfAllShownParts(model);
}

// The copied and the selected row both hold patches; the net is copied and the model's shared points
// hold it, so that a rebuild keeps it. A net of another size gets fresh shared points, so that dim,
// points, weights and cpIndex agree.
NurbsPatch* pasteCopiedNet() {
  auto* copied = dynamic_cast<NurbsPatch*>(sceneTreeClipboardNode());
  NurbsPatch* selected = selectedPatch();
  if (!copied || !selected) return nullptr;
  copyPatchControlNet(*selected, *copied);
  auto* model = dynamic_cast<Quiltex*>(selected->model);
  if (!model) return selected;
  // Set aside before allocatePatchGrid, then written back to the patch and used for the shared
  // weights below.
  const M_<float> weights = selected->weight.value;
  // The test compares counts, not dimensions: 16 points against 9 indices call for a new grid,
  // while 2 by 6 and 3 by 4 nets both have 12 and reuse the shared entries.
  if (selected->cpIndex.value.count != selected->point.value.count) {
    allocatePatchGrid(*model, *selected, wholeCount(selected->dim.value.x),
                      wholeCount(selected->dim.value.y));
    selected->weight.value = weights;
  }
  for (int i = selected->point.value.count - 1; i >= 0; --i)
    model->cw.value[unsigned(selected->cpIndex.value.data[i])] = weights.data[i];
  selected->storePointsToModel();
  selected->regenerate();
  return selected;
}

}  // namespace

void copyPatchControlNet(NurbsPatch& destination, NurbsPatch& source) {
  // Selection entries hold a patch and an index, which may not exist in the new net, so both lists
  // are emptied first, even when a patch is pasted onto itself.
  selectedControlPoints.resize(0);
  selectedCagePoints.resize(0);
  if (&destination == &source) return destination.regenerate();
  copyNetShape(destination, source);
  destination.order.value = source.order.value;
  destination.regenerate();
}

void rotateUv90Command() {
  NurbsPatch* patch = selectedPatch();
  auto* model = patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
  if (!model) return;
  turnPatchQuarter(*patch, *model);
  refreshSelectedVisualAid();
  refreshAfterFieldChange(false);
}

void pasteControlPointsCommand() {
  if (!pasteCopiedNet()) return;
  refreshAfterFieldChange(false);
  refreshSelectedVisualAid();
  markModified();
}

void pasteControlPointsMirrorCommand() {
  if (!pasteCopiedNet()) return;
  // This acts on the selected node, the same patch the paste has just filled, and does the refresh
  // and the modified mark itself.
  mirrorSelectedPatchInX();
}

void transferSelectedPointsCommand() {
  NurbsPatch* patch = selectedPatch();
  if (!patch) return;
  // Every entry is visited before any point is written, so an entry that is not on a patch ends
  // the command with nothing changed. The second pass relies on this for its static_cast and its
  // direct data access.
  for (const ControlPoint& entry : selectedControlPoints) {
    auto* from = dynamic_cast<NurbsPatch*>(entry.node);
    if (!from) return;
    from->point.at(entry.index);
    patch->point.at(entry.index);
  }
  selectedCagePoints.resize(0);
  for (int k = selectedControlPoints.count - 1; k >= 0; --k) {
    ControlPoint& entry = selectedControlPoints.data[k];
    auto* from = static_cast<NurbsPatch*>(entry.node);
    // Only the weighted point moves, not its weight. An entry for point 7 of another patch
    // overwrites point 7 here and then refers to this patch.
    patch->point.value.data[entry.index] = from->point.value.data[entry.index];
    entry.node = patch;
  }
  if (g_transformCP) g_transformCP->update();
  markModified();
}

void setAllWeightsToOneCommand() {
  NurbsPatch* patch = selectedPatch();
  if (!patch || !patch->model) return;
  patch->setAllWeightsToOne();
  patch->regenerate();
  refreshAfterFieldChange(false);
}
