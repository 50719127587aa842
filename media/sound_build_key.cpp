#include "media/sound_build_key.h"

#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "media/partial_row_paths.h"
#include "media/sound_nodes.h"
#include "modelling/command_stand_ins.h"
#include "nurbs/nurbs_patch.h"

namespace {

// The node of the selected row's parent row, or none.
Node* selectedParentNode() {
  if (!currentScene) return nullptr;
  const int row = currentScene->selLine.value;
  if (row < 0 || row >= sceneTreeRows.count) return nullptr;
  const int parent = sceneTreeRows[unsigned(row)].parentRow;
  if (parent < 0 || parent >= sceneTreeRows.count || parent == row) return nullptr;
  return sceneTreeRows[unsigned(parent)].node.get();
}

}  // namespace

void doBuildKey() {
  Node* selected = selectedNodeIfAny();
  if (auto* patch = dynamic_cast<HarmonicPatch*>(selected)) {
    auto* oscillator = dynamic_cast<Oscillator*>(selectedParentNode());
    if (!oscillator) return;
    patch->trackPitch(*oscillator);
    patch->update();
    patch->showHandles();
    return;
  }
  if (auto* oscillator = dynamic_cast<Oscillator*>(selected)) {
    for (const Ptr<Node>& entry : oscillator->filter.value)
      if (auto* patch = dynamic_cast<NurbsPatch*>(entry.get())) computePartialRows(*oscillator, patch);
    return;
  }
  doBuild();
}
