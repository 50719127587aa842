#pragma once

// The do-build key (F9) for sound nodes: a selected HarmonicPatch under an Oscillator takes one
// tracking step toward its harmonics, a selected Oscillator recomputes the partial rows of its
// first filter (a patch, or the patches of a Filter's Formants); any other selection runs the mesh and patch
// do-build.
void doBuildKey();
