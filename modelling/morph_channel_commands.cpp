// The Part edit menu's "morpher channels for selected points".

#include "anim/anim.h"
#include "anim/morph_lines.h"
#include "commands/selection_state.h"
#include "core/modified.h"
#include "modelling/poly_edit.h"
#include "modelling/poly_edit_commands.h"
#include "ui/text_cell_commands.h"

void morpherChannelsForSelectedPoints() {
  if (!selectedArt()) return msgPartMustBeSelected();
  Anim* anim = activeAnim();
  if (!anim) return;
  updateMorpherChannelsForSelection(*anim);
  markModified();
}
