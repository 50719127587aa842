/*
 * Finds, creates, shows and snaps the curve-IK track of a part in the shown animation. The menu
 * commands take the part from the selection, while the button action is handed its node. Each path
 * goes through standingAnim, so nothing happens while the animation plays. nikOf is asked before a
 * track is made, so a track it finds is used again instead of being set up twice.
 */
#include "commands/nik_commands.h"

#include "anim/anim.h"
#include "anim/nik_interpolator.h"
#include "anim/track_bindings.h"
#include "commands/panel_openers.h"
#include "core/selection.h"
#include "model/art.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "ui/control_panel.h"
#include "ui/message_window.h"
#include "ui/text_cell_commands.h"
#include "ui/window_stack.h"

namespace {

constexpr int kInformation = 0x40;

// The selected part, or none after telling the user.
Art* selectedPartOrMessage() {
  auto* part = dynamic_cast<Art*>(selectedNodeIfAny());
  if (!part) showMessage(kInformation, String("A Part node must be selected for this command"));
  return part;
}

// The shown animation while it stands still.
Anim* standingAnim() {
  Anim* anim = activeAnim();
  return anim && !anim->play.value ? anim : nullptr;
}

NikInterpolator* nikOf(Anim& anim, Art& part) {
  return dynamic_cast<NikInterpolator*>(findNikInterpolatorFor(anim, &part));
}

Art* firstChildOf(Art& part) {
  Art* first = nullptr;
  part.forEachChild([&](Art& child) {
    if (!first) first = &child;
  });
  return first;
}

}  // namespace

void addNiki() {
  Art* part = selectedPartOrMessage();
  Anim* anim = standingAnim();
  if (!part || !anim) return;
  Art* child = firstChildOf(*part);
  // The first child alone decides: a later child with ik set does not make up for a first one
  // without it.
  if (!child || !child->ik.value) return;
  if (!nikOf(*anim, *part)) {
    Ptr<NikInterpolator> track = new NikInterpolator;
    track->setup(*part, *anim);
  }
  refreshSelectedVisualAid();
}

namespace {

void showTrackInNodePanel(NikInterpolator& track) {
  showNodeInNodePanel(&track);
  if (nodeControlPanel) bringWindowToFront(nodeControlPanel.get());
}

}  // namespace

void displayNikiPanel() {
  Art* part = selectedPartOrMessage();
  Anim* anim = standingAnim();
  if (!part || !anim) return;
  if (NikInterpolator* track = nikOf(*anim, *part)) showTrackInNodePanel(*track);
}

void pushPartNik(Art& part) {
  Anim* anim = standingAnim();
  if (!anim) return;
  // The panel closes before the track is looked up, so it stays closed when setup fails.
  if (nodeControlPanel) closeWindow(nodeControlPanel.get());
  NikInterpolator* track = nikOf(*anim, part);
  if (!track) {
    Ptr<NikInterpolator> made = new NikInterpolator;
    // The pointer is used after made has gone out of scope, so it needs another owner of the track
    // by then. When setup returns false, track stays null and nothing is shown.
    if (made->setup(part, *anim)) track = made.get();
  }
  if (track) showTrackInNodePanel(*track);
}

bool runPartNikAction(Node* node, int action) {
  auto* part = dynamic_cast<Art*>(node);
  if (!part || OptionAction(action) != OptionAction::partNikPushed) return false;
  pushPartNik(*part);
  return true;
}

void snapNikiPoint() {
  Art* part = selectedPartOrMessage();
  Anim* anim = standingAnim();
  if (!part || !anim) return;
  if (NikInterpolator* track = nikOf(*anim, *part)) {
    track->snapSelectedPair();
    anim->evaluateOnce = 1;
  }
}
