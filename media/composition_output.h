#pragma once

// Writing a Composition to a wav file named after the open scene file, and playing it.

#include "core/file_names.h"
#include "core/string.h"

class Anim;
class Composition;
class Node;
class Oscillator;

// Renders every Track of the composition into its sample buffer. Throws WavDurationFault for a
// duration no wav file can hold, and whatever a render throws.
void renderComposition(Composition& composition);

// Sums the formant files "f0.wav", "f1.wav" ... of the working folder, up to the first one
// missing, into the composition's 16-bit samples and writes them under the scene's wav name.
void mixFormantFiles(Composition& composition);

// Re-render and replay after a formant patch was reshaped.
void rerenderForPatch(Composition& composition, Anim& anim, Node* patchNode);
void rerenderOscillatorPatch(Composition& composition, Anim& anim, Oscillator& oscillator);

// Plays the wav file named after the open scene file without waiting; without sound output it
// only logs.
void playCompositionWav();
