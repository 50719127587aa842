/*
 * Each command picks its action from the selected node's type, so one command serves both patch
 * modelling and sound editing.
 */
#include "app/patch_command_bindings.h"

#include "core/selection.h"
#include "media/oscillator_edits.h"
#include "media/sound_nodes.h"
#include "media/wave_marks.h"
#include "modelling/cage_visibility.h"
#include "modelling/editing_commands.h"
#include "modelling/patch_commands.h"
#include "nodes/visual_aid.h"
#include "ui/scene_tree_list.h"

void flipPolarity() {
  // The patch flip is tried first; the wave mark is snapped only when it reports false.
  if (flipSelectedPatchPolarity()) return;
  if (auto* wave = dynamic_cast<WaveToPoly*>(selectedNodeIfAny())) return snapCurrentMark(*wave);
  showNotReadyMessage();
}

void showSingleCageOrSoundCurves() {
  Node* selected = selectedNodeIfAny();
  if (auto* oscillator = dynamic_cast<Oscillator*>(selected)) {
    transformOscillatorPoints(*oscillator);
  } else if (auto* track = dynamic_cast<Track*>(selected)) {
    // Sounds of the track that are not Oscillators are skipped.
    for (const Ptr<Node>& sound : track->sound.value)
      if (auto* each = dynamic_cast<Oscillator*>(sound.get())) transformOscillatorPoints(*each);
  } else {
    return showSingleCage();
  }
  // Reached only after the sound branches; the cage branch has already returned.
  refreshSelectedVisualAid();
}

void showAllCagesOrAppendSoundCurve() {
  auto* oscillator = dynamic_cast<Oscillator*>(selectedNodeIfAny());
  if (!oscillator) return showAllCages();
  // Without a copied Oscillator nothing is pasted, but the aid is still shown.
  if (auto* copied = dynamic_cast<Oscillator*>(sceneTreeClipboardNode()))
    pasteOscillatorWaveform(*oscillator, *copied);
  oscillator->showAid();
}
