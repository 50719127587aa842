#pragma once

// J and Alt M on a selected patch: each selected control point goes to the nearest border control
// point, on the screen, of another patch or another place of the same patch. J stitches the two (both
// then use one shared control point of the model, so the surfaces stay joined); Alt M only moves the
// point there. The selection is used up.

#include "core/array.h"

class NurbsPatch;
class Quiltex;

// join true for J, false for Alt M.
void stitchSelectedPatchPoints(Quiltex& model, bool join);


// The mirror partners of two points when both patches are mirrored: the same index in the twin patch,
// or the point mirrored within its own row. False (no partners) unless both patches have mirror on.
struct PatchPoint {
  NurbsPatch* patch = nullptr;
  int index = 0;
};
bool mirrorPartnerPoints(const PatchPoint& a, const PatchPoint& b, PatchPoint& partnerA,
                         PatchPoint& partnerB);

// Along the border of a u x v grid from a border point: the points one and two steps away in each of
// its two directions (along the row on the first and last row, along the column on the first and
// last column; at a corner one direction along each edge), -1 where a step leaves the grid. Order:
// {one step, two steps} of the first direction, then of the second. A point off the border has none:
// all -1.
struct BorderSteps {
  int one[2] = {-1, -1};
  int two[2] = {-1, -1};
};
BorderSteps borderNeighbours(int u, int index, int v);

// Every entry {patch, index} leaves the selected control points.
void dropSelectedControlPoint(const NurbsPatch* patch, int index);
