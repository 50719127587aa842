#pragma once

// The file dialogs of the media nodes and of the colour bake: a png sequence for the shown Video, a
// wave file for the selected Audio or the shown wave analyser, and the selected Stem's colours
// exported as a png texture.

#include "core/string.h"

// "Open png file sequence": the Video's open button.
void openPngSequenceCommand();
// "Open wave file": the open buttons of Audio and WaveToPoly.
void openWaveFileCommand();
// "Export Color To Texture": the Stem's colour bake into a png file.
void exportColorToTextureCommand();

// The dialog actions.
// The topmost control panel's Video takes the file.
void openChosenPngSequence(const String& chosen);
// The selected Audio takes the file; otherwise the topmost control panel's WaveToPoly.
void openChosenWaveFile(const String& chosen);
// Bakes the selected Stem into the file, asking before an existing file is replaced.
void exportChosenColorTexture(const String& chosen);
