#pragma once

// Patch commands whose selection reaches past the modelling layer.

// "flip polarity": a selected patch flips its parameter directions; a selected wave analyser snaps
// its current cycle mark; anything else (a NurbsLathe among them) gets the not-ready message.
void flipPolarity();

// Ctrl F: a selected Composition fits its voices to its sampled sound one step; anything else runs
// the modelling command of the key.
void keyCommandCtrlF();
