#pragma once

// Control lines (whole rows or columns of a patch's control net) put in where a cage segment is
// clicked: the direct insert of a line halfway along the clicked segment (the Delete key held), and
// the planned inserts of the row and column tool, which follow the line from the clicked segment
// across the patch.

#include "core/array.h"
#include "core/values.h"

class NurbsPatch;
class Quiltex;

// One planned control-line insert into a patch.
struct Insert {
  NurbsPatch* patch = nullptr;  // not owned
  int line = 0;                 // the column of a column insert, the row of a row insert
  int flag = 0;
  float parameter = 0;    // where the new line lies between line and line + 1
  bool reversed = false;  // the parameter was flipped (an odd segment)
  bool side = false;      // the half of the patch the insert started in
  int from = 0, to = 0;   // the cross lines the new line spans on this patch
};

// Whether the list holds the same insert (searched from the last record to the first).
bool findInsertRecord(const M_<Insert>& list, const NurbsPatch* patch, int line, int flag, float parameter,
                      bool reversed, int from, int to);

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
