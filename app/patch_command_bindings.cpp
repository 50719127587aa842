#include "app/patch_command_bindings.h"

#include "core/selection.h"
#include "media/command_stand_ins.h"
#include "media/sound_nodes.h"
#include "modelling/patch_commands.h"

void flipPolarity() {
  if (flipSelectedPatchPolarity()) return;
  if (auto* wave = dynamic_cast<WaveToPoly*>(selectedNodeIfAny())) return snapCurrentMark(*wave);
  showNotReadyMessage();
}
