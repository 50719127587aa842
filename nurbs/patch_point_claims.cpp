// Which of a patch's control points the editor offers for picking and selection: claims of the shown
// points into a point-owner table (indexed by cage display index), the rubber-band picks, the points
// of one control line, and the rows from one row on.

#include "nurbs/cage_display.h"
#include "core/editor_state.h"
#include "nurbs/grid_lines.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

// Decides which control points of a patch can be picked, from its knot kinds, its u seam and
// whether it is in the model's cage. The choice is a set of rows and columns, which ends in one of
// two ways: claim writes the patch into the owner table, and select appends points to the
// selection. Claims rely on firstPointIndex already being the patch's place in that table. Some
// line and row choices also record a grid size in this global, which otherwise keeps its previous
// value.
SelectedGrid g_selectedGrid;
EDITOR_STATE(g_selectedGrid)

namespace {

// Keeps the parity of the start and excludes the end: from 3 below 8 gives 3, 5, 7. A start at or
// past the end gives an empty list.
M_<int> stepTwo(int from, int below) {
  M_<int> out;
  for (int i = from; i < below; i += 2) out.append(i);
  return out;
}

// The rows 0, odd and nV - 1 at or after n.
M_<int> shownRowsFrom(int n, int nV) {
  M_<int> out;
  for (int r : oddLines(nV, true, true))
    if (r >= n) out.append(r);
  return out;
}

KnotKind kindOf(const M_<float>& knots, int count) {
  return classifyKnotVector(knots, count);
}

// The slot is the patch's first display index plus the row-by-row point index: with first index
// 100 and 5 columns, row 2, column 3 is slot 113. A later claim on the same slot replaces the
// earlier one.
void claim(NurbsPatch& patch, M_<NurbsPatch*>& owners, int r, int c) {
  owners[unsigned(patch.firstPointIndex + r * int(patch.dim.value.x) + c)] = &patch;
}

// Both lists grow together, so entries added here stay paired. The start is the design point, not
// the weighted one.
void select(NurbsPatch& patch, int index, M_<ControlPoint>& selection, M_<Vec3<float>>& starts) {
  selection.append(ControlPoint{&patch, index});
  starts.append(patch.designPoint.value[unsigned(index)]);
}

// The points of one row (or column) line and what the line selection sets.
struct LinePoints {
  M_<int> lines;           // the grid lines across the claimed line
  bool selectFirst = false;  // the line's first point is selected, not claimed
  bool setsGrid = false;
  SelectedGrid grid;
};

// The order of the tests matters: the u seam is looked at first, then the v knots, and the u knots
// only for an open patch whose v knots are not quadratic Bezier-spline.
LinePoints rowLinePoints(NurbsPatch& patch, int k, int nU, int nV) {
  LinePoints out;
  const bool inCage = patch.inCage;
  const KnotKind v = kindOf(patch.vKnot.value, nV);
  auto withGrid = [&](int rows) {
    out.setsGrid = true;
    out.grid = {nU / 2, rows};
  };
  if (patch.uJoinEnds.value) {
    if (v == kQuadraticBezierSplineKnots) {
      out.lines = inCage ? oddLinesBelow(nU - 1) : oddLines(nU, false, true);
      out.selectFirst = !inCage;
    } else if (v == kIntegerClampedKnots) {
      out.lines = oddLinesBelow(nU - 1);
      // Counts the rows from k to the end, less the last row in the cage: nV 6 and k 2 give 4, or
      // 3 in the cage.
      withGrid(inCage ? nV - k - 1 : nV - k);
    }
    // With other v knots the line list is still empty here, so a closed patch claims nothing.
    return out;
  }
  if (v == kQuadraticBezierSplineKnots) {
    out.lines = inCage ? oddLinesBelow(nU) : oddLines(nU, true, true);
    withGrid(inCage ? nV / 2 - k / 2 - 1 : nV / 2 - k / 2);
    return out;
  }
  if (kindOf(patch.uKnot.value, nU) == kQuadraticBezierSplineKnots) {
    out.lines = inCage ? oddLinesBelow(nU - 1) : oddLines(nU, false, true);
    out.selectFirst = !inCage;
    return out;
  }
  out.lines = inCage ? gridSpan(1, nU - 2) : gridSpan(0, nU - 1);
  return out;
}

// The selection is each listed row crossed with each listed column, so leaving either list empty
// selects nothing.
struct RowSelection {
  M_<int> rows, columns;
  bool setsGrid = false;
  SelectedGrid grid;
};

RowSelection rowsFrom(NurbsPatch& patch, int n, int nU, int nV) {
  RowSelection out;
  const bool inCage = patch.inCage;
  const KnotKind v = kindOf(patch.vKnot.value, nV);
  auto withGrid = [&](int rows) {
    out.setsGrid = true;
    out.grid = {nU / 2, rows};
  };
  const M_<int> oddInner = oddLinesBelow(nU - 1);
  const M_<int> oddAndEnds = oddLines(nU, true, true);
  if (patch.uJoinEnds.value) {
    if (v == kIntegerClampedKnots) {
      // Returning before withGrid leaves both the selection and the recorded grid size as they
      // were.
      if (inCage && nV < 4) return out;
      out.rows = gridSpan(n, inCage ? nV - 2 : nV - 1);
      out.columns = oddInner;
      withGrid(inCage ? nV - n - 1 : nV - n);
    } else if (v == kQuadraticBezierSplineKnots) {
      // In the cage the rows start at n itself, so its parity decides which are taken. With nV 9
      // and n 3 the cage gives 3, 5, 7, and outside it row 8 joins them.
      out.rows = inCage ? stepTwo(n, nV - 1) : shownRowsFrom(n, nV);
      out.columns = inCage ? oddInner : oddAndEnds;
    }
    return out;
  }
  if (v == kQuadraticBezierSplineKnots) {
    if (inCage && nV < 6) return out;
    out.rows = inCage ? stepTwo(n, nV - 1) : shownRowsFrom(n, nV);
    out.columns = inCage ? oddInner : oddAndEnds;
    withGrid(inCage ? nV / 2 - n / 2 - 1 : nV / 2 - n / 2);
    return out;
  }
  if (kindOf(patch.uKnot.value, nU) == kQuadraticBezierSplineKnots) {
    if (inCage && nV < 4) return out;
    out.rows = gridSpan(n, inCage ? nV - 2 : nV - 1);
    out.columns = inCage ? oddInner : oddAndEnds;
    return out;
  }
  out.rows = gridSpan(n, inCage ? nV - 2 : nV - 1);
  out.columns = inCage ? gridSpan(1, nU - 2) : gridSpan(0, nU - 1);
  return out;
}

// A knot-net column (or row) c of a direction of count points as the point column it stands for.
int netToPoint(int c, int count) {
  // Net lines stand for point 0, the odd points and the last point. For a count of 7, c from 0 to
  // 4 gives 0, 1, 3, 5, 6.
  int point = 2 * c;
  // The last point of an odd count lies one step after the last odd point, not two, so it needs
  // this extra decrement: c 4 goes from 8 to 7, then to 6.
  if (point == count + 1) --point;
  if (point > 1) --point;
  return point;
}

}  // namespace

void selectAsObject(NurbsPatch& patch, M_<NurbsPatch*>& owners) {
  patch.object.set(true);
  // claimShownPoints does not test the cage flag itself, so the test has to be made here.
  if (patch.cage.value) claimShownPoints(patch, owners);
}

void claimShownPoints(NurbsPatch& patch, M_<NurbsPatch*>& owners) {
  const ShownGrid shown = shownControlPoints(patch);
  for (int r : shown.rows)
    for (int c : shown.columns) claim(patch, owners, r, c);
}

void forEachShownPointInside(NurbsPatch& patch, const PointTest& inside, const std::function<void(int index)>& action) {
  if (!patch.cage.value) return;
  forEachShownPointPassing(shownControlPoints(patch), int(patch.dim.value.x), patch.designPoint.value, inside, action);
}

void claimNetNodesInRectangle(NurbsPatch& patch, M_<NurbsPatch*>& owners, const M_<Vec3<float>>& netPoints,
                              int offset, const ScreenTest& inside) {
  const int nU = int(patch.dim.value.x), nV = int(patch.dim.value.y);
  // Width of one row of netPoints: 7 point columns make 5 net nodes, matching the range of
  // netToPoint.
  const int perRow = nU / 2 + 2;
  // Two net lines at each end are left out, so nU 9 tries columns 2 and 3, which are points 3 and
  // 5. Fewer than 6 points in either direction claims nothing.
  for (int row = 2; row <= nV / 2 - 1; ++row)
    for (int column = 2; column <= nU / 2 - 1; ++column) {
      const Vec2<float> s = projectWithCachedViewMatrix(netPoints[unsigned(offset + row * perRow + column)]);
      if (inside(s.x, s.y)) claim(patch, owners, netToPoint(row, nV), netToPoint(column, nU));
    }
}

// nU must equal the patch's own column count, because the selected point is indexed with nU while
// claim uses dim.
void claimRowLine(int k, int nU, int nV, M_<NurbsPatch*>& owners, NurbsPatch& patch, M_<ControlPoint>& selection,
                  M_<Vec3<float>>& starts) {
  const LinePoints line = rowLinePoints(patch, k, nU, nV);
  if (line.selectFirst) select(patch, k * nU, selection, starts);
  for (int c : line.lines) claim(patch, owners, k, c);
  if (line.setsGrid) g_selectedGrid = line.grid;
}

void claimColumnLine(int k, int nU, int nV, NurbsPatch& patch, M_<NurbsPatch*>& owners) {
  const bool quadratic = kindOf(patch.uKnot.value, nU) == kQuadraticBezierSplineKnots;
  M_<int> rows;
  if (quadratic)
    rows = patch.inCage ? oddLinesBelow(nV - 1) : oddLines(nV, true, true);
  else
    rows = patch.inCage ? gridSpan(1, nV - 2) : gridSpan(0, nV - 1);
  for (int r : rows) claim(patch, owners, r, k);
}

// Appends without clearing, so the caller empties the lists first if it wants a fresh selection. A
// patch with its cage flag off changes nothing.
void selectControlPointRows(int nU, NurbsPatch& patch, int n, int nV, M_<ControlPoint>& selection,
                            M_<Vec3<float>>& starts) {
  if (!patch.cage.value) return;
  const RowSelection rows = rowsFrom(patch, n, nU, nV);
  for (int r : rows.rows)
    for (int c : rows.columns) select(patch, r * nU + c, selection, starts);
  if (rows.setsGrid) g_selectedGrid = rows.grid;
}
