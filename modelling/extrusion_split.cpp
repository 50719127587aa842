#include "modelling/extrusion_split.h"

#include "core/control_point.h"
#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/string.h"
#include "model/quiltex.h"
#include "modelling/hair_region_commands.h"
#include "modelling/patch_helpers.h"
#include "modelling/patch_split.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_net.h"
#include "ui/scene_tree_refresh.h"
#include "view/control_point_selection.h"

namespace {

// Throws the list that does not match dim, or the knot vector of no known kind, before any change.
void checkNetBeforeCut(NurbsPatch& patch) {
  const int u = wholeCount(patch.dim.value.x), v = wholeCount(patch.dim.value.y);
  const int n = u * v;
  if (patch.point.value.count != n) throw &patch.point.value;
  if (patch.weight.value.count != n) throw &patch.weight.value;
  if (patch.cpIndex.value.count != n) throw &patch.cpIndex.value;
  classifyKnotVector(patch.uKnot.value, u);
}

}  // namespace

Ptr<NurbsPatch> splitPatchForExtrusion(NurbsPatch& patch, int n, M_<Ptr<Node>>* list, int position,
                                       bool insert) {
  checkNetBeforeCut(patch);
  M_<ControlPoint> remap;
  Ptr<NurbsPatch> copy = splitPatchAtColumnShared(patch, n, list, position, insert, remap);
  if (auto* model = dynamic_cast<Quiltex*>(patch.model)) model->retargetCageRunPoints(patch, remap);
  return copy;
}

void extrudePatch() {
  if (extrudeSelectedLock()) return;
  if (selectedControlPoints.count != 1) return;
  const ControlPoint picked = selectedControlPoints.data[0];
  auto* patch = dynamic_cast<NurbsPatch*>(picked.node);
  auto* model = patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
  M_<Ptr<Node>>* list = patch ? parentBuildList(*patch) : nullptr;
  if (!model || !list) return;
  const int u = wholeCount(patch->dim.value.x);
  const int column = u > 0 ? picked.index % u : 0;
  if (column <= 0 || column >= u - 1) return;
  clearControlPointSelection();
  splitPatchForExtrusion(*patch, column, list, indexOfNode(*list, patch) + 1, true);
  model->rebuildBuildLists();
  model->rebuildCageVertexTable();
  model->rebuildPatches();
  refreshAfterSceneEditKeepPanels();
  markModified();
  appendDebugLog("extrudePatch: the patch is cut at the point's column; the tube is not grown yet");
}
