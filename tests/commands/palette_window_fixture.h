// A palette window open in one of its faces over the current Palette, for the commands that need
// one; everything put back when closed.
#pragma once

#include "commands/palette_window.h"
#include "core/paint_modes.h"
#include "nodes/paint_tools.h"
#include "tests/ui/ui_fixture.h"
#include "ui/window_stack.h"

struct OpenPaletteWindow {
  void open(bool ownershipFace) {
    resetUserInterface();
    savedPalette = currentPalette;
    currentPalette = new Palette();
    window = new PaletteCP();
    showWindowOnTop(window.get());
    ownershipPaletteMode = ownershipFace;
    keepTriangleSelection = !ownershipFace;
  }
  void close() {
    if (!window) return;
    clearPaletteFaceFlags();
    resetUserInterface();
    window = Ptr<PaletteCP>();
    currentPalette = savedPalette;
  }

  Ptr<PaletteCP> window;
  Ptr<Palette> savedPalette;
};
