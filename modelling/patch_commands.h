#pragma once

// Small commands on the selected patch, the selected control points and the scene's DEF names:
// reversing a patch's parameter directions ("flip polarity"), turning it inside out, spacing selected
// points evenly on a line, copying one half of a self-mirrored patch onto the other, and making every
// DEF name a C identifier.

class NurbsPatch;

// "flip polarity" on a selected patch: its cpIndex (and its twin's) reversed end for end on a
// compacted set of shared points, every patch re-read and re-meshed. False when no patch is selected.
bool flipSelectedPatchPolarity();
// The message a command that is not ready gives.
void showNotReadyMessage();
// "inside out" on a selected patch: every row reversed.
void insideOutPatchCommand();
// "align selected points": the selected control points, ordered along the wider screen extent, are
// spaced evenly between the first and the last; the selection is emptied. Needs a patch row.
void alignSelectedPoints();
// "convert to C names": every character of a DEF name outside a-z, A-Z, 0-9 and "_" becomes "_", a
// name starting with a digit gets a leading "_", and a changed name is made unique by a number.
void convertToCNames();

// The left half of every row (columns below u / 2) from the right half with x negated, and the middle
// column's x set to 0; the other way round for the second. Neither updates the patch.
void mirrorLeftHalfFromRight(NurbsPatch& patch);
void mirrorRightHalfFromLeft(NurbsPatch& patch);
