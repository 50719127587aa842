/*
 * Brings the row selection, node panel, text cell and window title into line with one picked node.
 * The three public functions share one path and differ in when the node panel is left alone and in
 * what they do afterwards.
 */
#include "view/node_selection.h"

#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "nodes/visual_aid.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_panel.h"
#include "ui/window_paint.h"
#include "view/tool_seams.h"
#include "view/transform_handles.h"

namespace {

void showInNodePanel(Node* node) {
  if (!nodeControlPanel) return;
  nodeControlPanel->showNode(node);
  paintWindow(nodeControlPanel.get());
}

// The row, the panel (unless showPanel is false), the text cell and the title.
void selectAndShow(Node* node, SceneTree* panel, bool showPanel) {
  if (!node) return;
  if (panel) {
    selectNodeInSceneTree(panel, node);
    // Falls back to selecting the row directly when the call above did not leave this node
    // selected.
    if (selectedNodeIfAny() != node) selectSceneTreeRowOf(node);
    if (currentScene) panel->lastSelectedRow = currentScene->selLine.value;
  } else {
    selectSceneTreeRowOf(node);
  }
  if (showPanel) showInNodePanel(node);
  if (panel) {
    // The name comes from the node that is now selected, which need not be the requested one.
    if (Node* selected = selectedNodeIfAny()) panel->textCell.text = selected->name;
    removeTextCellCallBacks();
    panel->textCell.active = false;
    panel->textCell.caret = 0;
    paintWindow(panel);
  }
  refreshWindowTitle();
}

}  // namespace

void selectNodeShowInPanel(Node* node, SceneTree* panel) {
  selectAndShow(node, panel, true);
}

void selectPartShowInPanel(Art* part, SceneTree* panel) {
  // Read once before selecting, so the panel and the lever reset follow the same answer.
  const bool showPanel = addBoneToolState() == 0;
  selectAndShow(part, panel, showPanel);
  if (showPanel && currentScene && (currentScene->mode.value & kAnimationModeBit)) resetAnimLever();
}

void selectBuildShowInPanel(Node* build, SceneTree* panel) {
  selectAndShow(build, panel, drawNurbsLineToolState() != 2);
  refreshSelectedVisualAid();
}
