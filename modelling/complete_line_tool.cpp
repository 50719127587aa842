// The apply of the complete line tool, run by the Done buttons of CutComplete and InsertComplete.

#include "model/change_path.h"
#include "modelling/complete_line_tool.h"

#include <unordered_set>

#include "core/selection.h"
#include "model/build_cycle_report.h"
#include "model/quiltex.h"
#include "modelling/mesh_tool_options.h"
#include "modelling/patch_helpers.h"
#include "modelling/poly_edit.h"
#include "nurbs/nurbs_patch.h"

namespace {

// A cut without continue takes the anchor record alone.
void keepAnchorRecordOnly(CompleteLineState& tool) {
  tool.findAnchor();
  const Insert anchor = tool.pending[unsigned(tool.anchorIndex)];
  tool.pending.resize(0);
  tool.pending.append(anchor);
  tool.anchorIndex = 0;
  tool.alternative.resize(0);
}

void runCut(Quiltex& model, CompleteLineState& tool) {
  M_<MirrorPatch> touched;
  cutAlongInserts(tool.pending, model, touched);
  if (!cutCompleteOptions().unstitch.value) return;
  unstitchCutLines(tool.pending, model);
  model.rebuildCageVertexTable();
  markCageChanged(model);
}

void runInsert(Quiltex& model, CompleteLineState& tool) {
  M_<MirrorPatch> touched;
  splitForInserts(model, touched, tool.pending);
  insertCompleteLines(model, touched, tool.pending);
}

// Records whose patch has left the model are skipped; an end or turn on such a patch is forgotten.
void dropRecordsOfRemovedPatches(Quiltex& model, M_<Insert>& list) {
  model.linkMirrorPartners();  // the patch list anew, with the twins paired again
  const std::unordered_set<const NurbsPatch*> live(model.patches.begin(), model.patches.end());
  int kept = 0;
  for (int i = 0; i < list.count; ++i) {
    Insert& record = list.data[i];
    if (!live.contains(record.patch)) continue;
    if (record.endPatch && !live.contains(record.endPatch)) record.endPatch = nullptr;
    if (record.otherPatch && !live.contains(record.otherPatch)) record.otherPatch = nullptr;
    if (kept != i) list.data[kept] = record;
    ++kept;
  }
  list.resize(kept);
}

void applyChain(Quiltex& model, CompleteLineState& tool) {
  const bool cut = tool.cutMode;
  tool.mode = 0;
  dropRecordsOfRemovedPatches(model, tool.pending);
  model.gatherControlPoints();
  model.unifyCageRunIndices();
  model.removeUnusedControlPoints();
  if (cut)
    runCut(model, tool);
  else
    runInsert(model, tool);
  model.loadAllPatchPoints();
  markPatchesRederived(model);
  tool.pending.resize(0);
  tool.alternative.resize(0);
  tool.mode = 0;
  model.clearSyncedPatchParts();
  tessellateModelPatches(model);
  if (model.autoJoin.value && !(cut && cutCompleteOptions().unstitch.value)) joinCloseVerticesOfAllShownParts(model);
}

}  // namespace

void addTouchedPatch(M_<MirrorPatch>& touched, NurbsPatch* patch, bool side) {
  for (int i = touched.count - 1; i >= 0; --i)
    if (touched.data[i].patch == patch) return;
  touched.append(MirrorPatch{patch, side});
}

void completeRowColumnCutInsert() {
  CompleteLineState& tool = cutInsertTool;
  if (!tool.pending.count) return;
  if (tool.cutMode && !cutCompleteOptions().continueCut.value) keepAnchorRecordOnly(tool);
  if (!tool.onPrimarySide) {
    mirrorPendingInserts(tool.pending);
    tool.onPrimarySide = true;
  }
  auto* patch = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  auto* model = patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
  if (!model) return;
  if (tool.mode != 0) applyChain(*model, tool);
  // The cage is shown as the model's rebuild leaves it: a grown net's table is laid anew cell by
  // cell and stitched only by that rebuild, after which nothing would draw the cage again.
  markModelChanged(*model);
  reportingBuildFailures([&] { flushModelChanges(*model); });
  patch->showAid();
}
