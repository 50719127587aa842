#pragma once

// Patch commands whose selection reaches past the modelling layer.

// "flip polarity": a selected patch flips its parameter directions; a selected wave analyser snaps
// its current cycle mark; anything else (a NurbsLathe among them) gets the not-ready message.
void flipPolarity();
