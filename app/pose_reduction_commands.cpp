/*
 * Opens the options of the captured-pose reduction and carries out their button on the active
 * animation. The options node is a single global object, so the value typed in the panel is the
 * one that the button reads later.
 */
#include "app/pose_reduction_commands.h"

#include "anim/anim.h"
#include "app/global_objects.h"
#include "commands/panel_openers.h"
#include "commands/pose_reduction.h"
#include "core/modified.h"
#include "nodes/option_tools.h"
#include "ui/control_panel.h"
#include "ui/text_cell_commands.h"
#include "ui/window.h"

void openReduceCapturedPoses() {
  Node* options = globalObject(NodeTypeId::ReduceCapturedPoses);
  if (!options) return;
  if (nodeControlPanel && dynamic_cast<Anim*>(nodeControlPanel->shownNode.get())) {
    Ptr<ControlPanel> panel = new ControlPanel;
    return showNodeInPanel(*panel, options);
  }
  showNodeInNodePanel(options);
}

bool runPoseReductionAction(Node* node, int action) {
  auto* options = dynamic_cast<ReduceCapturedPoses*>(node);
  if (!options || OptionAction(action) != OptionAction::reduceCapturedPoses) return false;
  if (Anim* anim = activeAnim()) {
    reduceCapturedPoses(*anim, options->keepCaptureForEvery.value);
    markModified();
  }
  // Reports the action as handled even with no active animation, so the caller does not offer it
  // to other handlers.
  return true;
}
