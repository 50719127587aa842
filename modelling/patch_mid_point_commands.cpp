/*
 * Each command takes the selected patch if it belongs to a Quiltex and does nothing otherwise. The
 * row functions work along v alone, so the U commands turn the net a quarter, run the V function
 * and turn it back. Net changes run inside changeRows, and the finishing helpers then link the
 * mirror partners and refresh. makeAllPatchesBezierSplines stands apart: it walks a whole model
 * and replaces knots without touching a point.
 */
#include "model/change_path.h"
#include "modelling/patch_mid_point_commands.h"

#include "core/modified.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "nodes/visual_aid.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_mid_points.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"

namespace {

// Both pointers are set or both are null, so the commands test only patch before using model.
struct SelectedPatch {
  NurbsPatch* patch = nullptr;
  Quiltex* model = nullptr;
};

SelectedPatch selectedPatchInModel() {
  auto* patch = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  auto* model = patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
  if (!model) return {};
  return {patch, model};
}

// The rows' cage runs go with the rows: the patch's runs are taken out before and laid anew after.
template <class Change>
void changeRows(NurbsPatch& patch, Change change) {
  // The flag is read once, before the change, so runs are laid again exactly when they were taken
  // out.
  const bool caged = patch.inCage;
  if (caged) patch.collectOwnCageRuns();
  change();
  if (caged) patch.addCageVertexRuns();
}

void finishInsertion(Quiltex& model) {
  model.linkMirrorPartners();
  markPatchesRederived(model);
  markModelChanged(model);
  model.meshDirty = true;
  markModified();
  refreshSelectedVisualAid();
}

void finishMidPointItem(Quiltex& model) {
  model.linkMirrorPartners();
  refreshAfterFieldChange(false);
}

}  // namespace

void insertUMidPointsCommand() {
  const SelectedPatch selected = selectedPatchInModel();
  if (!selected.patch) return;
  NurbsPatch& patch = *selected.patch;
  // A line has its own insertion and needs neither the quarter turns nor the cage handling of
  // changeRows.
  if (auto* line = dynamic_cast<NurbsLine*>(&patch)) {
    insertLineMidPoints(*line);
  } else {
    changeRows(patch, [&] {
      // The first turn brings the u direction into the place of v for insertVMidPoints; the
      // opposite turn restores the orientation, so the two must stay paired.
      patch.turnNetRowsToColumns();
      patch.update();
      insertVMidPoints(patch);
      patch.turnNetColumnsToRows();
      patch.update();
    });
  }
  finishInsertion(*selected.model);
  finishMidPointItem(*selected.model);
}

void removeUMidPointsCommand() {
  const SelectedPatch selected = selectedPatchInModel();
  if (!selected.patch) return;
  NurbsPatch& patch = *selected.patch;
  changeRows(patch, [&] {
    patch.turnNetRowsToColumns();
    patch.regenerate();
    removeVMidPoints(patch);
    patch.turnNetColumnsToRows();
    patch.regenerate();
  });
  finishMidPointItem(*selected.model);
}

void insertVMidPointsCommand() {
  const SelectedPatch selected = selectedPatchInModel();
  if (!selected.patch) return;
  changeRows(*selected.patch, [&] { insertVMidPoints(*selected.patch); });
  finishInsertion(*selected.model);
  finishMidPointItem(*selected.model);
}

void removeVMidPointsCommand() {
  const SelectedPatch selected = selectedPatchInModel();
  if (!selected.patch) return;
  changeRows(*selected.patch, [&] { removeVMidPoints(*selected.patch); });
  finishMidPointItem(*selected.model);
}

void makeAllPatchesBezierSplines(Quiltex& model) {
  for (NurbsPatch* patch : model.patches) {
    const int u = wholeCount(patch->dim.value.x), v = wholeCount(patch->dim.value.y);
    // A quadratic curve needs three control points, so in a 5 by 2 net u gets new knots and v
    // keeps its own.
    if (u >= 3) makeQuadraticBezierSplineKnots(patch->uKnot.value, u);
    if (v >= 3) makeQuadraticBezierSplineKnots(patch->vKnot.value, v);
    patch->regenerate();
  }
  model.linkMirrorPartners();
  // The model-wide steps run once, after every patch has regenerated with its new knots.
  model.rebuildCageVertexTable();
  markCageChanged(model);
  markModelChanged(model);
  model.meshDirty = true;
  refreshSelectedVisualAid();
}

void subdividePatchesCommand() {
  if (Quiltex* model = selectedTargetModel()) makeAllPatchesBezierSplines(*model);
}
