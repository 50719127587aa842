/*
 * Carries out the pose buttons in two stages. A button of an animation first shows the global
 * PasteOptions or DeleteOptions node in the node control panel; that node's own buttons then come
 * back through runPoseSectionAction and change the active animation. The options nodes hold the
 * settings between the two stages, and the timeline filter and the selected node are looked up at
 * the moment of use.
 */
#include "app/pose_section_commands.h"

#include "anim/anim.h"
#include "anim/pose_paste.h"
#include "app/option_nodes.h"
#include "commands/panel_openers.h"
#include "core/selection.h"
#include "nodes/option_tools.h"
#include "nodes/timeline_filter.h"
#include "ui/button.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "ui/text_cell_commands.h"

namespace {

// Null when the global holds no TimelineFilter; pastePose and deletePose are handed that null as
// it is.
const TimelineFilter* timelineFilter() {
  return dynamic_cast<const TimelineFilter*>(g_timelineFilter.get());
}

// After a paste or delete changed the tracks: no button stays hovered, the tree and panels follow.
void refreshAfterPoseEdit() {
  removeButtonsFromLiveCallBacks();
  refreshAfterSceneEdit(false);
}

// The options are prepared from the animation, the selection and the clipboard before they are
// shown, so the panel opens with current values.
void showPasteOptions(Anim& anim) {
  auto* options = dynamic_cast<PasteOptions*>(g_pasteOptions.get());
  if (!options) return;
  preparePasteOptions(*options, anim, selectedNodeIfAny(), sceneTreeClipboardNode());
  showNodeInNodePanel(options);
}

// With no active animation the ok buttons only closed the options.
void pasteIntoActiveAnim(PasteOptions& options) {
  Anim* anim = activeAnim();
  if (!anim) return;
  anim->pastePose(options, timelineFilter(), selectedNodeIfAny());
  refreshAfterPoseEdit();
}

void deleteFromActiveAnim(const DeleteOptions& options) {
  // A selected node other than an animation takes the panel back from the options. This comes
  // before the test for an active animation, so it happens even when nothing is deleted.
  if (Node* selected = selectedNodeIfAny(); selected && !dynamic_cast<Anim*>(selected))
    showNodeInNodePanel(selected);
  Anim* anim = activeAnim();
  if (!anim) return;
  anim->deletePose(options, timelineFilter());
  refreshAfterPoseEdit();
}

bool runAnimPoseButton(Anim& anim, OptionAction action) {
  if (action == OptionAction::showPasteOptions) {
    showPasteOptions(anim);
    return true;
  }
  if (action == OptionAction::showDeleteOptions) {
    showNodeInNodePanel(g_deleteOptions.get());
    return true;
  }
  return false;
}

bool runPasteOption(PasteOptions& options, OptionAction action) {
  switch (action) {
    case OptionAction::pasteKeys:
      pasteIntoActiveAnim(options);
      return true;
    case OptionAction::pasteTransformFromPart:
      applyCalcRot(options, selectedNodeIfAny(), options.calcRot.value);
      return true;
    case OptionAction::pasteCurveDistance:
      applyCurveOption(options, selectedNodeIfAny(), sceneTreeClipboardNode(), options.curve.value);
      return true;
    default:
      return false;
  }
}

}  // namespace

// The type of the node decides which actions are tried. An Anim or PasteOptions node returns its
// own helper's answer, so an action unknown there gives false and is not tried as a delete.
bool runPoseSectionAction(Node* node, int action) {
  if (auto* anim = dynamic_cast<Anim*>(node)) return runAnimPoseButton(*anim, OptionAction(action));
  if (auto* options = dynamic_cast<PasteOptions*>(node)) return runPasteOption(*options, OptionAction(action));
  auto* options = dynamic_cast<DeleteOptions*>(node);
  if (!options || OptionAction(action) != OptionAction::deleteKeys) return false;
  deleteFromActiveAnim(*options);
  return true;
}
