#include "app/patch_command_bindings.h"

#include "core/selection.h"
#include "media/sound_nodes.h"
#include "media/wave_marks.h"
#include "modelling/command_stand_ins.h"
#include "modelling/patch_commands.h"

void flipPolarity() {
  if (flipSelectedPatchPolarity()) return;
  if (auto* wave = dynamic_cast<WaveToPoly*>(selectedNodeIfAny())) return snapCurrentMark(*wave);
  showNotReadyMessage();
}
