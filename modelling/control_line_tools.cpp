/*
 * Puts the view into one of four control-line modes by resetting the edit state, filling the
 * shared cutInsertTool or lineDeletion record and choosing a cursor. The reset has to come first,
 * since it ends every tool and would undo what was just armed.
 */
#include "modelling/control_line_tools.h"

#include "commands/selection_state.h"
#include "model/quiltex.h"
#include "nodes/visual_aid.h"
#include "ui/scene_tree_list.h"
#include "view/control_line_deletion.h"
#include "view/control_point_selection.h"
#include "view/edit_drag_state.h"
#include "view/view_cursor.h"

namespace {

constexpr int kInsertCursor = 105;
constexpr int kCutCursor = 116;
constexpr int kDeleteLineCursor = 106;
constexpr int kSelectRingCursor = 109;

void armCutInsertTool(bool cut) {
  clearEditState();
  cutInsertTool.mode = 1;
  cutInsertTool.cutMode = cut;
  armedTools.insertControlLine = true;
  chooseViewCursor(cut ? kCutCursor : kInsertCursor);
  clearControlPointSelection();
  refreshSelectedVisualAid();
}

// The target model is taken from the selection at arming time. The point selection is left to the
// callers, because selecting a ring keeps it.
void armLineDeletion(bool select) {
  clearEditState();
  lineDeletion.state = 1;
  lineDeletion.selectLinesInstead = select;
  lineDeletion.model = selectedTargetModel();
  chooseViewCursor(select ? kSelectRingCursor : kDeleteLineCursor);
}

}  // namespace

void insertControlPoint() {
  armCutInsertTool(false);
}

void cutPatches() {
  armCutInsertTool(true);
}

void deleteControlPoint() {
  armLineDeletion(false);
  clearControlPointSelection();
  refreshSelectedVisualAid();
}

void selectRing() {
  armLineDeletion(true);
}
