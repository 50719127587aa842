/*
 * Routes a click or press to the control line tool or to a point insertion on the selected curve.
 * The tests run in a fixed order and the first that applies consumes the click, which the true
 * result reports. The shared cutInsertTool.mode carries the state between clicks: inserting or
 * cutting on a curve clears it, while opening the completion panel sets it to 4.
 */
#include "view/control_line_click.h"

#include "anim/path_tracks.h"
#include "builds/nurbs_lathe.h"
#include "core/held_keys.h"
#include "core/ptr.h"
#include "core/selection.h"
#include "model/line_plan.h"
#include "model/quiltex.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_refresh.h"
#include "ui/window.h"
#include "ui/window_stack.h"
#include "view/complete_line_preview.h"
#include "view/control_line_deletion.h"
#include "view/control_line_inserts.h"
#include "view/curve_point_inserts.h"
#include "view/node_selection.h"
#include "view/pointer_state.h"
#include "view/view_drag_state.h"

namespace {

bool held(int key) {
  return heldKeys().isDown(key);
}

bool enterHeld() {
  return held(vkReturn) && !held(vkRightShift);
}

// Enter alone is enough, even with no pending record; otherwise a chain must be waiting in mode 1
// or 2.
bool linePending() {
  const int mode = cutInsertTool.mode;
  return enterHeld() || (cutInsertTool.pending.count > 0 && (mode == 1 || mode == 2));
}

// The model's lines from the last to the first: the first that takes the point is selected.
void insertIntoModelLines(Quiltex& model) {
  for (int k = model.patches.count - 1; k >= 0; --k) {
    auto* line = dynamic_cast<NurbsLine*>(model.patches.data[k]);
    // The point may land on another line than the selected one; if none takes it, the selection
    // stays as it was.
    if (!line || !insertLinePointAtClick(*line)) continue;
    selectBuildShowInPanel(line, sceneTreeWindow.get());
    line->showAid();
    return;
  }
}

void showCompletionPanel() {
  // Mode 4 keeps the arrow in the preview, and it is set even when there is no panel to show.
  cutInsertTool.mode = 4;
  editDragState.previewFound = false;
  g_rowColumnPreviewRunning = true;  // the refreshes keep the completion panel shown
  if (!nodeControlPanel) return;
  nodeControlPanel->showNode(controlLineCompletionNode(cutInsertTool.cutMode));
  showWindowOnTop(nodeControlPanel.get());
}

}  // namespace

bool clickPendingControlLine(Quiltex& model) {
  if (held(vkDelete)) {
    insertLineAtClick(model);
    return true;
  }
  if (clickChosenLines()) return true;
  // A click on the frozen row or column preview takes the line the control-net preview found.
  if (cutInsertTool.mode == 3 && editDragState.previewFound) {
    editDragState.takeNetPreview();
    drawControlLineInsertPreview(cutInsertTool);
    return true;
  }
  if (!linePending()) return false;
  // With nothing selected both casts give null, so the click ends at the completion panel.
  Node* selected = selectedNodeIfAny();
  if (auto* line = dynamic_cast<NurbsLine*>(selected)) {
    if (cutInsertTool.cutMode)
      cutLineAtClick(*line);
    else
      insertIntoModelLines(model);
    cutInsertTool.mode = 0;
    return true;
  }
  if (auto* strand = dynamic_cast<Strand*>(selected)) {
    cutInsertTool.mode = 0;
    insertStrandPointAtClick(*strand);
    return true;
  }
  showCompletionPanel();
  return true;
}

bool insertCurvePointOnPress() {
  pointJustInserted = false;
  Node* selected = selectedNodeIfAny();
  if (auto* lathe = dynamic_cast<NurbsLathe*>(selected)) {
    // Mode 1 is used up by one press, whereas a held Enter inserts on every press.
    if (cutInsertTool.mode == 1) {
      cutInsertTool.mode = 0;
    } else if (!held(vkReturn)) {
      return false;
    }
    insertLatheProfilePointAtClick(*lathe);
    return true;
  }
  if (auto* track = dynamic_cast<NurbsTrack*>(selected); track && held(vkRightControl))
    return insertTrackPointAtClick(*track), true;
  return false;
}
