#pragma once

// Patch commands whose selection reaches past the modelling layer.

// "flip polarity": a selected patch flips its parameter directions; a selected wave analyser snaps
// its current cycle mark; anything else (a NurbsLathe among them) gets the not-ready message.
void flipPolarity();

// Alt S and "show selected cages" (command showSingleCage): on a patch, showSingleCage; an Oscillator
// takes the transform tool's pivot, scale and move on its note curve, a Track on every Oscillator of
// its sounds.
void showSingleCageOrSoundCurves();
// Alt A and "show all cages" (command showAllCages): on a patch, showAllCages; an Oscillator appends the
// note curve of the copied row's Oscillator, when that is one, and rebuilds its handles.
void showAllCagesOrAppendSoundCurve();
