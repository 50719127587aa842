#pragma once

// Copies of a patch that keep its control net, knots, flags and first Stem, and the small commands
// around a patch's Stem: synchronising the Stem's cells, re-placing stored Stem coordinates after a
// paste into a GroupBuild, rebuilding the cage table, and selecting the build whose Stem maps a part.

#include "core/array.h"
#include "core/ptr.h"

class Art;
class Node;
class NurbsPatch;

// D takes S's dim, weighted points, cpIndex, weights, knots, uJoinEnds, mirror, showAll, sync,
// insideOut, cage flag and model; a ColorPatch D takes the colours of S's ColorMapper. The name,
// design points, order and stems are not copied.
void copyPatchValues(NurbsPatch& source, NurbsPatch& destination);
// A new patch of S's kind (a NurbsLine for a line, with its colours; otherwise a NurbsPatch) with
// S's values and a new Stem like S's first one (its parts, sync and insideOut). The copy shares S's
// control points until the caller gives it its own. Not inserted anywhere.
Ptr<NurbsPatch> duplicateNurbsPatch(NurbsPatch& source);
// As duplicateNurbsPatch, but a Strand stays a Strand, the new Stem also takes xCentred and a copy of
// the first Stem's ColorSweep, no ColorMapper colours are taken, and every cpIndex value v becomes
// remap[v]; a value outside remap throws remap and the copy is dropped.
Ptr<NurbsPatch> duplicatePatchRemapped(NurbsPatch& source, const M_<int>& remap);

// "synchronize cells" of a Stem row under a patch row: the Stem's cells from the patch.
void synchronizeCellsCommand();
// Ctrl H on a GroupBuild: the stored (u, v) path of the copied patch's first Stem (when that Stem's
// store is TRUE) is laid out over the NurbsPatches of the build list, in order. Nothing happens unless
// the copied row holds a patch with such a Stem.
void placeStoredStemCoords(M_<Ptr<Node>>& builds);
// "generate raw stitch polys": the cage table of the selected model rebuilt.
void generateRawStitchPolys();
// The build whose Stem maps only the part, from a triangle at or before the given one: the rows are
// searched from the last, each build's Stems from the last. The build's row is selected and its
// handles and panel follow. False, and nothing changes, when none fits.
bool selectStemBuildOfPart(Art& part, int triangle);
