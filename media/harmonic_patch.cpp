// The harmonic surface of a HarmonicPatch: its update, regridding when dim changes, and the
// tracking step that moves its coord rows onto the harmonics of the oscillator's note.

#include <algorithm>
#include <cmath>

#include "media/control_curves.h"
#include "media/curve_walker.h"
#include "media/sound_nodes.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"

namespace {

int columnsOf(const HarmonicPatch& patch) {
  return int(patch.dim.value.x);
}
int rowsOf(const HarmonicPatch& patch) {
  return int(patch.dim.value.y);
}

Vec3<float> midpoint(Vec3<float> a, Vec3<float> b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// The design points and weights as a grid being regridded, row by row.
struct DesignGrid {
  M_<Vec3<float>>& points;
  M_<float>& weights;
  int columns;
  int rows;

  int at(int row, int column) const { return row * columns + column; }

  // A column after `column` (before the last when the last is chosen) in every row: the midpoint
  // of its neighbours with their mean weight.
  void insertColumnAfter(int column) {
    // The edge columns stay in place: with 4 columns and column 3 chosen, left is 2 and the new
    // column lands between 2 and 3.
    const int left = std::min(column, columns - 2);
    // Rows are taken last to first, because an insert shifts everything behind it and the indices
    // of the rows before it must still hold.
    for (int r = rows - 1; r >= 0; --r) {
      const int i = at(r, left);
      points.insert(i + 1, midpoint(points[unsigned(i)], points[unsigned(i + 1)]));
      weights.insert(i + 1, (weights[unsigned(i)] + weights[unsigned(i + 1)]) / 2);
    }
    // The count changes after the loop, since at() needs the old row length while rows are still
    // being edited.
    ++columns;
  }

  void removeColumn(int column) {
    // Last row first here too: an erase moves the elements behind it, which by then are finished.
    for (int r = rows - 1; r >= 0; --r) {
      points.erase(at(r, column));
      weights.erase(at(r, column));
    }
    --columns;
  }

  // Averages two neighbouring rows into a new one between them. The averages are gathered before
  // anything is inserted, since an insert would move the points they are read from.
  void insertRowAfter(int row) {
    const int upper = std::min(row, rows - 2);
    M_<Vec3<float>> newPoints;
    M_<float> newWeights;
    for (int c = 0; c < columns; ++c) {
      const int a = at(upper, c), b = at(upper + 1, c);
      newPoints.append(midpoint(points[unsigned(a)], points[unsigned(b)]));
      newWeights.append((weights[unsigned(a)] + weights[unsigned(b)]) / 2);
    }
    // Each value goes in at the same index and pushes the earlier ones back, so inserting columns
    // 2, 1, 0 leaves them in the order 0, 1, 2.
    for (int c = columns - 1; c >= 0; --c) {
      points.insert(at(upper + 1, 0), newPoints[unsigned(c)]);
      weights.insert(at(upper + 1, 0), newWeights[unsigned(c)]);
    }
    ++rows;
  }

  void removeRow(int row) {
    points.eraseRange(at(row, 0), columns);
    weights.eraseRange(at(row, 0), columns);
    --rows;
  }
};

}  // namespace

// Brings the derived lists in line with the fields: degrees, coord sizes, design points and the
// copy of the last column. The knots are not touched, so a caller that changes the grid must make
// them itself, as setDim does.
void HarmonicPatch::update() {
  uDegree = int(order.value.x - 1);
  vDegree = int(order.value.y - 1);
  // A row has one sample at each end of every stave: 8 staves and 3 harmonics give 3 rows of 9, or
  // 27 entries.
  const int rowLength = std::max(0, staves.value + 1);
  const int entries = rowLength * std::max(0, harmonics.value);
  coord.value.resize(entries);
  vCoord.value.resize(entries);
  unweightCurvePoints(point.value, weight.value, designPoint.value);
  const int nu = columnsOf(*this), nv = rowsOf(*this);
  if (nu < 2 || nv < 2) return;  // no surface: nothing to grid or evaluate
  // A count that does not fit dim is replaced by a flat grid, x from -0.5 to 0.5 and y from 0 to
  // 1. The check for 2 x 2 above keeps both divisors from being 0.
  if (nu * nv != point.value.count) {
    point.value.resize(nu * nv);
    for (int r = 0; r < nv; ++r)
      for (int c = 0; c < nu; ++c)
        point.value[unsigned(r * nu + c)] = {float(c) / float(nu - 1) - 0.5f, float(r) / float(nv - 1), 0};
    // The weights and design points follow the new grid, so the surface stays evaluable.
    weight.value.resize(nu * nv);
    for (float& w : weight.value) w = 1;
    designPoint.value = point.value;
  }
  // The last column lies nu apart in the point list, so it is copied into contiguous lists that
  // surfaceAt can hand to the curve evaluator.
  lastColumnPoints.resize(nv);
  lastColumnWeights.resize(nv);
  for (int r = 0; r < nv; ++r) {
    lastColumnPoints[unsigned(r)] = point.value[unsigned(r * nu + nu - 1)];
    lastColumnWeights[unsigned(r)] = weight.value.count > 0 ? weight.value[unsigned(r * nu + nu - 1)] : 1.0f;
  }
}

// Grows or shrinks the grid by at most one column and one row a call, at the selected element. If
// the resulting count does not fit newDim, update() lays out a flat grid instead.
void HarmonicPatch::setDim(const Vec2<float>& newDim) {
  const int oldColumns = columnsOf(*this), oldRows = rowsOf(*this);
  const bool regriddable = point.value.count > 0 && oldColumns >= 2 && oldRows >= 2 &&
                           designPoint.value.count == oldColumns * oldRows &&
                           weight.value.count == designPoint.value.count;
  if (!regriddable) {
    dim.value = newDim;
    update();
    return;
  }
  // Elements are numbered row by row: in a grid 5 columns wide, element 7 is column 2 of row 1.
  const int selected = std::clamp(elementIndices[0], 0, oldColumns * oldRows - 1);
  int column = selected % oldColumns;
  int row = selected / oldColumns;
  // The grid edits both lists in place and keeps its own size, so the row step below works with
  // the column count the column step left.
  DesignGrid grid{designPoint.value, weight.value, oldColumns, oldRows};
  if (int(newDim.x) > oldColumns)
    grid.insertColumnAfter(column);
  else if (int(newDim.x) < oldColumns && oldColumns > 2)
    grid.removeColumn(column);
  if (int(newDim.y) > oldRows)
    grid.insertRowAfter(row);
  else if (int(newDim.y) < oldRows && oldRows > 2)
    grid.removeRow(row);
  dim.value = newDim;
  const int columns = int(newDim.x), rows = int(newDim.y);
  // Removing the last column or row leaves the selection outside the grid, so it steps back by
  // one.
  if (columns <= column) --column;
  if (rows <= row) --row;
  elementIndices[0] = std::max(0, row) * columns + std::max(0, column);
  makeIntegerClampedKnots(columns, uKnot.value);
  makeIntegerClampedKnots(rows, vKnot.value);
  // The edits were made on unweighted design points; the stored points are those times their
  // weights, and must be rebuilt before update() derives the design points from them again.
  point.value.resize(designPoint.value.count);
  for (int i = 0; i < designPoint.value.count; ++i) {
    const Vec3<float> d = designPoint.value[unsigned(i)];
    const float w = weight.value[unsigned(i)];
    point.value[unsigned(i)] = {d.x * w, d.y * w, d.z * w};
  }
  update();
}

// Maps fractions from 0 to 1 onto the knot ranges: 0.5 of a range from 0 to 3 is 1.5. The upper
// edges are evaluated as curves of the last column or last row.
Vec3<float> HarmonicPatch::surfaceAt(float uFraction, float vFraction) {
  const int nu = columnsOf(*this), nv = rowsOf(*this);
  float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  knotRangeOf(uKnot.value, uDegree, u0, u1);
  knotRangeOf(vKnot.value, vDegree, v0, v1);
  const float u = u0 + uFraction * (u1 - u0);
  const float v = v0 + vFraction * (v1 - v0);
  const float* weights = weight.value.count > 0 ? weight.value.data : nullptr;
  if (uFraction == 1)
    return nurbsCurvePoint3(nv - 1, vDegree, vKnot.value.data, lastColumnPoints.data, lastColumnWeights.data,
                            v);
  if (vFraction == 1)
    return nurbsCurvePoint3(nu - 1, uDegree, uKnot.value.data, point.value.data + (nv - 1) * nu,
                            weights ? weights + (nv - 1) * nu : nullptr, u);
  Vec3<float> result{0, 0, 0};
  nurbsSurfacePoint(uKnot.value.data, vKnot.value.data, nu, nv, uDegree + 1, vDegree + 1, point.value.data,
                    weights, u, v, result);
  return result;
}

namespace {

// The surface must hold its grid, one weight per point, fitting knots and its work lists.
void checkHarmonicSurface(HarmonicPatch& patch) {
  const int nu = int(patch.dim.value.x), nv = int(patch.dim.value.y);
  if (nu < 2 || nv < 2 || patch.point.value.count != nu * nv)
    throw SoundCurveFault{"a HarmonicPatch needs a grid of at least 2 x 2 points that fits its dim"};
  if (checkSplineDirection(float(patch.uDegree + 1), nu, patch.uKnot.value.data, patch.uKnot.value.count) !=
          SplineFault::none ||
      checkSplineDirection(float(patch.vDegree + 1), nv, patch.vKnot.value.data, patch.vKnot.value.count) !=
          SplineFault::none)
    throw SoundCurveFault{"the knots of a HarmonicPatch do not fit its grid"};
  if ((patch.weight.value.count > 0 &&
       checkSplineWeights(nu * nv, patch.weight.value.data, patch.weight.value.count) != SplineFault::none) ||
      patch.lastColumnPoints.count != nv)
    throw SoundCurveFault{"a HarmonicPatch needs one positive weight per point"};
}

}  // namespace

// Each call moves a sample by at most 0.0001 in v, so rows close in on their harmonics over
// repeated calls. Row h follows h + 1 times the note's frequency.
void HarmonicPatch::trackPitch(Oscillator& oscillator) {
  checkHarmonicSurface(*this);
  const int rowLength = staves.value + 1;
  if (staves.value < 1 || coord.value.count < rowLength * harmonics.value ||
      vCoord.value.count < coord.value.count)
    throw SoundCurveFault{"a HarmonicPatch needs at least one stave and its coord rows"};
  for (int h = 0; h < harmonics.value; ++h) {
    CurveStepper note(oscillator.noteCurve(), 1.0f / float(staves.value));
    for (int s = 0; s <= staves.value; ++s) {
      const int i = h * rowLength + s;
      const Vec3<float> p = coord.value[unsigned(i)];
      // The cap leaves room for one step up, which then ends at about 1.
      float v = std::min(vCoord.value[unsigned(i)], 0.9999f);
      note.advanceTo(p.x, 10);
      const float pitch = note.valueAt(p.x);
      // Depth is minus the frequency over 10000, with pitch in semitones above 220 Hz: pitch 12 in
      // row 1 gives 880 Hz, so -0.088.
      const float target = -220.0f * std::exp2(pitch * 100 / 1200) * float(h + 1) / 10000;
      // The direction rests on the depth growing along v: a target no deeper than the sample moves
      // v down.
      v = std::fabs(target) <= std::fabs(p.z) ? std::max(0.0f, v - 0.0001f) : v + 0.0001f;
      const Vec3<float> q = surfaceAt(float(s) / float(staves.value), v);
      // Only a strictly nearer point is taken, so a sample that has arrived stays put instead of
      // swinging around its target.
      if (std::fabs(q.z - target) < std::fabs(p.z - target)) {
        coord.value[unsigned(i)] = q;
        vCoord.value[unsigned(i)] = v;
      }
    }
  }
}
