/*
 * Routes the build key by the selected node's type: to a HarmonicPatch, an Oscillator or the
 * general doBuild. A SoundCurveFault thrown in the sound branches ends in report; doBuild runs
 * outside that try block.
 */
#include "media/sound_build_key.h"

#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "media/partial_row_paths.h"
#include "media/sound_nodes.h"
#include "modelling/poly_edit_commands.h"
#include "platform/message_box.h"

namespace {

// The node of the selected row's parent row, or none.
Node* selectedParentNode() {
  if (!currentScene) return nullptr;
  const int row = currentScene->selLine.value;
  if (row < 0 || row >= sceneTreeRows.count) return nullptr;
  const int parent = sceneTreeRows[unsigned(row)].parentRow;
  // A row that names itself as parent counts as having none.
  if (parent < 0 || parent >= sceneTreeRows.count || parent == row) return nullptr;
  return sceneTreeRows[unsigned(parent)].node.get();
}

void report(const SoundCurveFault& fault) {
  const String text = String("The sound build was stopped: ") + fault.reason;
  appendDebugLog(text);
  showMessage(text.text(), messageOk | messageIconExclamation);
}

}  // namespace

void doBuildKey() {
  Node* selected = selectedNodeIfAny();
  auto* patch = dynamic_cast<HarmonicPatch*>(selected);
  // For a patch this is its parent row's node; when that is no Oscillator the key does nothing,
  // not even doBuild.
  auto* oscillator = dynamic_cast<Oscillator*>(patch ? selectedParentNode() : selected);
  if (!patch && !oscillator) {
    doBuild();
    return;
  }
  try {
    if (!patch) {
      computeFirstFilterRows(*oscillator);
    } else if (oscillator) {
      patch->trackPitch(*oscillator);
      patch->update();
      patch->showAid();
    }
  } catch (const SoundCurveFault& fault) {
    report(fault);
  }
}
