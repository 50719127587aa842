#pragma once

// Control lines (whole rows or columns of a patch's control net) put in where a cage segment is
// clicked: the direct insert of a line halfway along the clicked segment (the Delete key held), and
// the planned inserts of the row and column tool, which follow the line from the clicked segment
// across the patch.

#include "core/array.h"
#include "core/values.h"
#include "model/line_plan.h"  // Insert

class NurbsPatch;
class Quiltex;

// Whether the segment between points i and j of the patch's design points, carried by toView, lies
// under the mouse (indices outside the points throw the list).
bool cageSegmentUnderMouse(NurbsPatch& patch, const Matrix& toView, int i, int j);
// The segment between points i and j of the patch's design points, carried by toView, under the
// mouse: a control line goes in halfway between the two lines it joins (in a quadratic spline
// direction a second one, so the lines stay in pairs); the knots keep their kinds. False on a miss.
bool insertControlLineAtClick(NurbsPatch& patch, const Matrix& toView, int i, int j);
// The first segment of a shown cage of the patch (along the rows first, then along the columns)
// that takes the insert.
bool insertLineAtClickOnPatch(NurbsPatch& patch);
// Every patch of the model in list order until one takes the insert; the panels refresh.
bool insertLineAtClick(Quiltex& model);

// The index of the mirror image of line a in a patch that mirrors onto itself, with `step` the
// column count (rows are numbered by step).
int mirroredLineIndex(int a, const NurbsPatch& patch, int step, bool isColumn);
