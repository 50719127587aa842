/*
 * Edits the control net of a NurbsPatch by whole columns and removes links from single control
 * points. The commands take their target from the current selection and quietly do nothing when it
 * doesn't fit; the turn and the lathe weighting also exist as functions on a given patch. Nets are
 * stored row by row, so point (column j, row r) has index r * u + j. Each edit of a patch ends
 * with its update and then a refresh by the command.
 */
#include "modelling/control_column_commands.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "commands/undo_redo.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "ui/panel_refresh.h"
#include "ui/scene_tree_list.h"

namespace {

int columnsOf(const NurbsPatch& p) {
  return wholeCount(p.dim.value.x);
}
int rowsOf(const NurbsPatch& p) {
  return wholeCount(p.dim.value.y);
}

// Does nothing unless the selected node is a Lock.
void emptySelectedLockRegions() {
  auto* lock = dynamic_cast<Lock*>(selectedNodeIfAny());
  if (!lock) return;
  lock->region.value.resize(0);
  lock->showAid();
}

// The last link of the model that names point i of the patch; -1 when none does.
int lastLinkOf(const Quiltex& model, const NurbsPatch& patch, int i) {
  for (int k = model.links.count - 1; k >= 0; --k)
    if (model.links.data[k].patch == &patch && model.links.data[k].point == i) return k;
  return -1;
}

// One turn: column j takes column j + 1 in every row, then the last column the new first one.
void turnRingOneColumn(NurbsPatch& patch, int u, int v) {
  M_<Vec3<float>>& points = patch.point.value;
  M_<float>& weights = patch.weight.value;
  for (int r = 0; r < v; ++r) {
    const int row = r * u;
    // Ascending order lets the shift run in place, as each column is read before it is
    // overwritten.
    for (int j = 0; j < u - 1; ++j) {
      points[unsigned(row + j)] = points[unsigned(row + j + 1)];
      weights[unsigned(row + j)] = weights[unsigned(row + j + 1)];
    }
    // Column 0 already holds the old column 1 here, so a ring whose last column repeats its first
    // stays closed: a b c d a becomes b c d a b.
    points[unsigned(row + u - 1)] = points[unsigned(row)];
    weights[unsigned(row + u - 1)] = weights[unsigned(row)];
  }
}

// The model's shared points and weights follow the patch's own (a patch without a model keeps them).
void storeInModel(NurbsPatch& patch) {
  if (patch.model) patch.copyPointsAndWeightsToModel();
}

}  // namespace

// Region mode takes the key entirely, even when no Lock is selected. Otherwise exactly one control
// point must be selected, and each press removes one link, the latest first.
void keyCommandCtrlD() {
  if (currentScene && (currentScene->mode.value & kRegionModeBit)) return emptySelectedLockRegions();
  if (selectedControlPoints.count != 1) return;
  auto* patch = dynamic_cast<NurbsPatch*>(selectedControlPoints.data[0].node);
  auto* model = patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
  if (!model) return;
  const int k = lastLinkOf(*model, *patch, selectedControlPoints.data[0].index);
  if (k < 0) return;
  model->links.erase(k);
  patch->update();
  refreshAfterFieldChange(false);
}

// The source net is read at paste time, so changes made to it since the copy are pasted too.
void pasteControlColumn() {
  auto* source = dynamic_cast<NurbsPatch*>(sceneTreeClipboardNode());
  auto* destination = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  if (!source || !destination || copiedControlPointIndex < 0) return;
  const int su = columnsOf(*source), du = columnsOf(*destination), dv = rowsOf(*destination);
  if (su <= 0 || du <= 0 || destination->editPositions.count == 0 || destination->editPositions[0u] < 0) return;
  // The remainder drops the row: index 11 in a net 4 columns wide is row 2, column 3.
  const int sc = copiedControlPointIndex % su;
  const int dc = destination->editPositions[0u] % du;
  // Destination rows beyond the source's height stay as they are.
  const int rows = std::min(dv, rowsOf(*source));
  for (int r = 0; r < rows; ++r) {
    const int i = dc + r * du;
    const Vec3<float> own = destination->point.value[unsigned(i)];
    const Vec3<float> pasted = source->point.value[unsigned(sc + r * su)];
    // The point keeps its own x; only y and z come from the source.
    destination->setControlPoint(i, own.x, pasted.y, pasted.z);
  }
  destination->update();
  refreshAfterFieldChange(false);
}

void rotateControlStaves(NurbsPatch& patch) {
  const int u = columnsOf(patch), v = rowsOf(patch);
  if (u < 2 || patch.point.value.count < u * v) return;
  turnRingOneColumn(patch, u, v);
  // Two turns keep the parity of the columns, so weights alternating between even and odd columns,
  // as calcLatheWeights sets them, still fall on the same columns.
  turnRingOneColumn(patch, u, v);
  storeInModel(patch);
  patch.update();
}

void rotateControlStavesCommand() {
  auto* patch = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  if (!patch) return;
  rotateControlStaves(*patch);
  if (patch->mirrorPartner) rotateControlStaves(*patch->mirrorPartner);
  refreshAfterFieldChange(false);
}

void calcLatheWeights(NurbsPatch& patch) {
  const int u = columnsOf(patch), v = rowsOf(patch);
  if (u < 2 || patch.designPoint.value.count < u * v) return;
  // Integer division counts the column pairs: 9 columns give 4, so c = cos(45 degrees), about
  // 0.707.
  const float c = float(std::cos(std::numbers::pi / double(u / 2)));
  patch.weight.value.resize(u * v);
  patch.point.value.resize(u * v);
  for (int r = 0; r < v; ++r)
    for (int j = 0; j < u; ++j) {
      const int i = r * u + j;
      const float w = j % 2 == 0 ? 1 : c;
      const Vec3<float> d = patch.designPoint.value.data[i];
      patch.weight.value.data[i] = w;
      // Points are stored multiplied by their weight. Starting from the unweighted design points
      // means that running this twice doesn't apply the weight twice.
      patch.point.value.data[i] = {d.x * w, d.y * w, d.z * w};
    }
  storeInModel(patch);
  patch.update();
}

void calcLatheWeightsCommand() {
  auto* patch = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  if (!patch) return;
  calcLatheWeights(*patch);
  refreshAfterFieldChange(false);
}
