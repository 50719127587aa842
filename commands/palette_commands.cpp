#include "commands/palette_commands.h"

// The palette window is not part of the program yet, so none is ever open.

bool insertPaletteColorCode() {
  return false;
}

bool deletePaletteColorCode() {
  return false;
}

bool setPaletteColorCodeCoords(int) {
  return false;
}

bool setPaletteColorCodeWeight(float) {
  return false;
}

bool setPaletteColorCodeColor(const Color3f&) {
  return false;
}

void refreshPaletteWindowForSelectedPart() {}
