#pragma once

// The colour-code editing commands of the palette window. Each works on the
// colour-code lists of the part that owns the open palette window and answers
// false, changing nothing, when no palette window is open.

#include "core/values.h"

bool insertPaletteColorCode();
bool deletePaletteColorCode();
bool setPaletteColorCodeCoords(int coords);
bool setPaletteColorCodeWeight(float weight);
bool setPaletteColorCodeColor(const Color3f& color);

// Shows the colour codes of the selected part again when a palette window is
// open and the selected scene-tree row holds a part.
void refreshPaletteWindowForSelectedPart();
