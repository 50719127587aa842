/*
 * Colours the selected Art from its own model's patches; an Art without a model is left alone.
 */
#include "commands/key_commands.h"

#include "core/selection.h"
#include "model/art.h"
#include "view/color_from_patches.h"

void colorSelectedArtFromPatches() {
  auto* art = dynamic_cast<Art*>(selectedNodeIfAny());
  if (art && art->model) colorFromColorPatches(*art, *art->model);
}
