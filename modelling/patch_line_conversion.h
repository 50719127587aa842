#pragma once

// Curves turned into surfaces or other builds: one closed NurbsLine into a cap patch, two lines into
// the strip between them (both from "convert to patch" with control points of lines selected), all
// lines of a model into the strands of a new Hair ("convert lines to hair"), and a NurbsLathe into a
// BendyLathe ("convert to bendy"); a drawn stroke into a ribbon patch along its line.

#include "core/array.h"

class NurbsLine;
class NurbsPatch;
class Quiltex;

// The line conversion of "convert to patch": one closed line gives a cap, two lines a strip, any
// other count of selected lines nothing. False when no control point of a line is selected. A first
// line of fewer than two colours, or a second line shorter than the first, is refused and logged
// before anything changes.
bool convertSelectedLinesToPatch();
// The cap (no second line) or strip patch of the lines in the first line's place; the second line
// and its twin leave the scene; a patch facing away from the camera is turned round. False when
// there is no second line and the first is not closed, or when the lines are refused.
bool convertLinesToPatch(NurbsLine* second, NurbsLine& first);
// Whether the patch's middle control triangle faces the camera.
bool patchFacesViewer(NurbsPatch& patch);

// The half width of a stroke ribbon at each line point: `thickness`, times the point's pen pressure
// (0 to 1) when pressures are given (a point past the list keeps the whole thickness).
struct StrokeWidth {
  float thickness = 0.05f;
  const M_<float>* pressures = nullptr;
  float at(int point) const;
};
// The patch becomes the ribbon of the drawn line: a net of three rows started on the line (fresh
// shared points, quadratic spline knots), its outer rows moved half the width to either side across
// the line's direction, its points written to the model's shared list and laid into the cage. False,
// logged, with nothing changed, for a line outside a model or of fewer than three points.
bool convertStrokeToPatch(NurbsPatch& patch, NurbsLine& line, const StrokeWidth& width);
// The ribbon's steps: the three rows on the line, then the outer rows moved apart.
void fillPatchFromLine(NurbsLine& line, NurbsPatch& patch);
void offsetStrokeRows(NurbsLine& line, NurbsPatch& patch, const StrokeWidth& width);

// A Hair on the model's first part with one Strand per NurbsLine of the model; false (nothing made)
// for a model without parts.
bool convertLinesToHair(Quiltex& model);
void convertLinesToHairCommand();
// The selected NurbsLathe replaced by a BendyLathe of its part, Stem, patch and profile.
void convertToBendyCommand();
