#include "modelling/control_line_tools.h"

#include "commands/selection_state.h"
#include "nodes/visual_aid.h"
#include "view/control_point_selection.h"
#include "view/edit_drag_state.h"
#include "view/view_cursor.h"

namespace {

constexpr int kInsertCursor = 105;
constexpr int kCutCursor = 116;

void armCutInsertTool(bool cut) {
  clearEditState();
  editDragState.insertMode = 1;
  editDragState.cutInsteadOfInsert = cut;
  armedTools.insertControlLine = true;
  chooseViewCursor(cut ? kCutCursor : kInsertCursor);
  clearControlPointSelection();
  refreshSelectedVisualAid();
}

}  // namespace

void insertControlPoint() {
  armCutInsertTool(false);
}

void cutPatches() {
  armCutInsertTool(true);
}
