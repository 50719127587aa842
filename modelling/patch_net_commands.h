#pragma once

// Commands that rewrite a patch's control net as a whole: the quarter turn of the selected patch
// ("rotate UV 90"), pasting the copied patch's net onto it (plain or mirrored in x), moving the
// selected control points into it, and resetting all its weights to 1. A selection that does not fit
// changes nothing.

class NurbsPatch;

// The destination takes the source's weighted points, weights, knots, dim, order and uJoinEnds (not
// its cpIndex or design points) and regenerates; the selected control points and cage points are
// emptied first.
void copyPatchControlNet(NurbsPatch& destination, NurbsPatch& source);

void rotateUv90Command();
// The pastes: a copied net of another size than the selected patch's gets fresh shared points.
void pasteControlPointsCommand();
void pasteControlPointsMirrorCommand();
void transferSelectedPointsCommand();
void setAllWeightsToOneCommand();
