/*
 * Steps through numbered scene snapshots for undo and redo, and handles cut and copy. Both walks
 * move g_changeCount by one through loadSnapshotKeepingView, which changes the count only after a
 * successful load. They refuse to load while a chat window is open or a snapshot is due. Copying
 * stores the selected row's details in the shared command memory and, for a part, in its model.
 */
#include "commands/undo_redo.h"

#include "builds/hair_border_points.h"
#include "commands/key_dispatch.h"
#include "commands/selection_state.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/settings.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "sceneio/load_scene.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_edits.h"
#include "ui/scene_tree_list.h"
#include "ui/tool_bar.h"
#include "ui/scene_tree_refresh.h"
#include "ui/window.h"
#include "ui/window_paint.h"
#include "view/control_point_selection.h"
#include "view/view_camera.h"

namespace {

bool walkBlocked() {
  return chatWindowOpen() || snapshotDue();
}

// Clears the control-point selection whole, even while the selection accumulates.
void dropControlPointSelection() {
  // The flag is lowered only for this call, then put back as it was.
  const bool accumulate = accumulateSelection;
  accumulateSelection = false;
  clearControlPointSelection();
  accumulateSelection = accumulate;
}

// Without the hook this gives 0, so redo finds nothing ahead.
int newestSnapshot() {
  return g_editorHooks.newestSnapshot ? g_editorHooks.newestSnapshot() : 0;
}

}  // namespace

bool snapshotDue() {
  // With the fallback of 0.4, a change at clock 10.0 is due once the clock passes 10.4.
  const double delay = settingsNode ? settingsNode->backupDelay.value : 0.4;
  return g_changedSinceSnapshot && g_clock > g_lastChangeTime + delay;
}

bool loadSnapshotKeepingView(int number) {
  if (!currentScene || !g_editorHooks.snapshotFilePath) return false;
  // Taken before the load, which replaces the open scene's own mode and camera.
  const SceneViewState kept = currentScene->viewState();
  const String path = g_editorHooks.snapshotFilePath(number);
  String error;
  if (!loadSceneFile(path, error)) {
    appendDebugLog(error);
    showMessage((String("The scene could not be restored: ") + error).text(),
                messageOk | messageIconExclamation);
    return false;
  }
  currentScene->setViewState(kept.mode, kept.zoom, kept.center, kept.orientation);
  forgetSelectionsOfReplacedScene();
  g_changeCount = number;
  // The open scene is the snapshot itself: a change not yet written is gone with the old scene, and
  // the next change starts a snapshot of its own instead of overwriting this one.
  g_changedSinceSnapshot = false;
  refreshAfterSceneReload();
  refreshViewDependentAids();
  return true;
}

void unDo() {
  if (walkBlocked()) return;
  // If there was edit state to clear, this undo stops here and loads no snapshot.
  if (clearEditState()) return refreshSelectedVisualAid();
  dropControlPointSelection();
  // At count 5 this loads snapshot 4; at 0 there is nothing earlier.
  if (g_changeCount >= 1) loadSnapshotKeepingView(g_changeCount - 1);
}

void reDo() {
  // Unlike undo, edit state is cleared even when the walk is blocked, and redo still goes on to
  // load.
  clearEditState();
  if (walkBlocked()) return;
  if (g_changeCount < newestSnapshot()) loadSnapshotKeepingView(g_changeCount + 1);
}

void cutCommand() {
  if (Window* top = topWindow()) top->copyText(true);
}

void remember() {
  if (Window* top = topWindow()) top->copyText(false);
  if (!currentScene) return;
  copySelectedRows();
  Node* selected = selectedNodeIfAny();
  if (!selected) return;
  const M_<int>* groups = selected->fieldInts();
  // Emptied first, so a node without field groups leaves none from an earlier copy.
  copiedFieldGroups.resize(0);
  if (groups)
    for (int i = 0; i < groups->count; ++i) copiedFieldGroups.append((*groups)[unsigned(i)]);
  if (auto* art = dynamic_cast<Art*>(selected)) {
    copiedPart = selected;
    if (Quiltex* model = art->model) {
      model->copiedTriangleArt = model->triangleArt;
      model->copiedTriangle = model->selectedTriangle;
      model->copiedCorner = model->selectedCorner;
      model->copiedVertex = model->selectedVertex;
    }
    return;
  }
  if (auto* patch = dynamic_cast<NurbsPatch*>(selected)) {
    if (dynamic_cast<Lock*>(patch) && (editModeBits() & kRegionModeBit)) takePendingRegionEntry();
    if (patch->editPositions.count > 0) copiedControlPointIndex = patch->editPositions[0u];
  }
}
