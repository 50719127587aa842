/*
 * Puts a new row or column into a patch where a press meets a segment of its cage.
 * insertLineAtClick goes through the patches, insertLineAtClickOnPatch through the segments of one
 * patch, and insertControlLineAtClick tests a segment and changes the patch. The search stops at
 * the first insert, because the dimensions and point numbers it was using no longer hold after
 * that.
 */
#include "view/control_line_inserts.h"

#include <algorithm>

#include "core/global_lists.h"
#include "model/quiltex.h"
#include "nodes/viewpoint.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "ui/panel_refresh.h"
#include "view/curve_point_inserts.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"

namespace {

// A spline kind is kept only if the new count fits it: odd for quadratic, one more than a multiple
// of 3 for cubic. A count of 7 fits both; 6 fits neither and gets integer clamped knots.
void remakeKnots(M_<float>& knots, KnotKind kind, int count) {
  knots.resize(0);
  if (kind == kQuadraticBezierSplineKnots && count % 2 == 1)
    makeQuadraticBezierSplineKnots(knots, count);
  else if (kind == kCubicBezierSplineKnots && count % 3 == 1)
    makeCubicBezierSplineKnots(knots, count);
  else
    makeIntegerClampedKnots(count, knots);
}

// A second line at parameter 0 keeps the lines of a quadratic spline direction in pairs; it goes two
// lines back from the new one where there is room.
int pairedLineStart(int newLine) {
  return newLine >= 2 ? newLine - 2 : newLine;
}

}  // namespace

bool cageSegmentUnderMouse(NurbsPatch& patch, const Matrix& toView, int i, int j) {
  const M_<Vec3<float>>& points = patch.designPoint.value;
  if (i < 0 || j < 0 || i >= points.count || j >= points.count) throw &patch.designPoint.value;
  const bool perspective = perspectiveView != 0;
  Vec2<float> foot;
  return projectPointOntoSegment2D(foot, pickProjection(mouseViewPosition, perspective),
                                   pickProjection(carried(toView, points.data[i]), perspective),
                                   pickProjection(carried(toView, points.data[j]), perspective));
}

bool insertControlLineAtClick(NurbsPatch& patch, const Matrix& toView, int i, int j) {
  if (!cageSegmentUnderMouse(patch, toView, i, j)) return false;
  const int columns = int(patch.dim.value.x), rows = int(patch.dim.value.y);
  if (columns < 1 || rows < 1) return false;
  // The kinds are read before the insert, while the knot vectors still match the line counts.
  const KnotKind uKind = classifyKnotVector(patch.uKnot.value, columns);
  const KnotKind vKind = classifyKnotVector(patch.vKnot.value, rows);
  const int low = std::min(i, j), high = std::max(i, j);
  // Consecutive numbers are not enough: with 5 columns, points 4 and 5 lie in different rows.
  // Points 6 and 7 add a column after column 1, and points 6 and 11 a row after row 1.
  const bool alongRow = high - low == 1 && low / columns == high / columns;
  if (alongRow) {
    const int column = low % columns;
    patch.insertColumnAt(column, 0.5f);
    if (uKind == kQuadraticBezierSplineKnots) patch.insertColumnAt(pairedLineStart(column + 1), 0);
  } else if (high - low == columns) {
    const int row = low / columns;
    patch.insertRowAt(row, 0.5f);
    if (vKind == kQuadraticBezierSplineKnots) patch.insertRowAt(pairedLineStart(row + 1), 0);
  } else {
    return false;
  }
  remakeKnots(patch.uKnot.value, uKind, int(patch.dim.value.x));
  remakeKnots(patch.vKnot.value, vKind, int(patch.dim.value.y));
  patch.weightPoints();
  if (patch.editPositions.count > 0 && patch.editPositions.data[0] >= patch.designPoint.value.count)
    patch.editPositions.data[0] = 0;
  patch.update();
  selectedControlPoints.resize(0);
  patch.showAid();
  return true;
}

bool insertLineAtClickOnPatch(NurbsPatch& patch) {
  if (!patch.cage.value) return false;
  const int columns = int(patch.dim.value.x), rows = int(patch.dim.value.y);
  // Keeps the indices below inside the point list, where cageSegmentUnderMouse would otherwise
  // throw.
  if (columns * rows > patch.designPoint.value.count) return false;
  const Matrix toView = patchViewMatrix(patch);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c + 1 < columns; ++c)
      if (insertControlLineAtClick(patch, toView, r * columns + c, r * columns + c + 1)) return true;
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r + 1 < rows; ++r)
      if (insertControlLineAtClick(patch, toView, r * columns + c, (r + 1) * columns + c)) return true;
  return false;
}

bool insertLineAtClick(Quiltex& model) {
  bool inserted = false;
  for (int k = 0; k < model.patches.count && !inserted; ++k)
    inserted = insertLineAtClickOnPatch(*model.patches.data[k]);
  refreshAfterFieldChange(true);
  return inserted;
}

// Line a stands for the segment from a to a + 1, and the lower end of the mirrored segment is
// returned. With 5 columns, column 1 covers 1 and 2, whose images are 3 and 2, so the result is 2.
// Row 1 gives points 9 and 14, and 9 / 5 = 1: rows keep their number.
int mirroredLineIndex(int a, const NurbsPatch& patch, int step, bool isColumn) {
  const int w = std::max(int(patch.dim.value.x), 1);
  int e1 = a, e2 = a + 1;
  if (!isColumn) {
    e1 *= step;
    e2 *= step;
  }
  if (a % 2 == 1) std::swap(e1, e2);
  const auto mirrored = [w](int x) { return w * (x / w + 1) - (x % w) - 1; };
  const int m = std::min(mirrored(e1), mirrored(e2));
  if (step == 0) return m;
  return isColumn ? m % step : m / step;
}
