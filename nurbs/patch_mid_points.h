#pragma once

// Refining a patch direction from the uniform clamped form to the quadratic Bezier-spline form:
// mid-point rows go between the interior rows, so every second row becomes a span junction, and
// the knots are rebuilt. The quarter turns of the control net let the same insertion serve u.
// New control points are fresh entries of the model's shared lists, each at the midpoint of the
// two rows it separates with weight 1; the model's cage entries of the patch follow their points.

class NurbsLine;
class NurbsPatch;

// Inserts the c - 3 mid-point rows of a patch of c rows (2c - 3 rows after), and sets vKnot to the
// quadratic Bezier-spline form; a patch of fewer than three rows is left as it is. Also named
// insertMidPointRows.
void insertVMidPoints(NurbsPatch& patch);

// The way back: of a patch of c rows, row 0, the rows 1, 3, 5, ... below c - 1 and row c - 1 are kept
// (moved up in the points, weights and cpIndex alike); the lists are cut to the rows kept and vKnot
// takes the integer clamped form for that count; then the patch updates. The shared points of the
// removed rows stay in the model's lists. A patch of fewer than three rows is left as it is.
void removeVMidPoints(NurbsPatch& patch);

// The same along a NurbsLine's single row; each new point is coloured (1, 0, 0). Also named
// NurbsLine::refineMidPoints.
void insertLineMidPoints(NurbsLine& line);
