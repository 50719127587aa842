/*
 * Maps (u, v) parameter points onto rational Bezier surfaces and edits their control grids. update
 * checks dim and zone against the point list, then derives the lookup tables: zoneMap leads from a
 * cell to its patch, patchStart from the patch to its first control point. apply follows that path
 * and has surfacePoint evaluate the patch, but does nothing while isValid is false. setDim copies
 * one patch into a Grid, edits it, writes it back and ends in update, since the tables follow the
 * fields only when update runs.
 */
#include "effects/bezier_patch.h"

#include <algorithm>
#include <cmath>

#include "core/debug_log.h"
#include "model/art.h"

namespace {

// The largest grid side and cell count a zone list may ask for.
constexpr int kMaxGridSide = 4096;
constexpr int kMaxGridCells = 1 << 20;

struct Weighted {
  Vec3<float> point;
  float weight;
};

// The rational de Casteljau evaluation of work[0 .. n - 1] at t; points are stored unweighted.
Weighted rationalDeCasteljau(M_<Weighted>& work, int n, float t) {
  // Pass j leaves j blended entries at the front, so the list is consumed. Points at x 0 and 1
  // with weights 1 and 3 at t = 0.5 give wa 0.5, wb 1.5, w 2 and x 0.75; with n = 1 the single
  // point comes back unchanged.
  for (int j = n - 1; j > 0; --j)
    for (int k = 0; k < j; ++k) {
      const Weighted& a = work.data[k];
      const Weighted& b = work.data[k + 1];
      const float wa = (1 - t) * a.weight, wb = t * b.weight;
      const float w = wa + wb;
      work.data[k] = {{(wa * a.point.x + wb * b.point.x) / w, (wa * a.point.y + wb * b.point.y) / w,
                       (wa * a.point.z + wb * b.point.z) / w},
                      w};
    }
  return work[0u];
}

// The work lists of the rows and of the column, reused between calls.
M_<Weighted>& rowWork() {
  static thread_local M_<Weighted> work;
  return work;
}
M_<Weighted>& columnWork() {
  static thread_local M_<Weighted> work;
  return work;
}

Vec3<float> midpoint(const Vec3<float>& a, const Vec3<float>& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// A patch's control grid: du columns by dv rows, points with their weights.
struct Grid {
  int du = 0, dv = 0;
  M_<Vec3<float>> points;
  M_<float> weights;

  Vec3<float>& p(int r, int c) { return points.data[r * du + c]; }
  float& w(int r, int c) { return weights.data[r * du + c]; }

  // A column of midpoints of columns a and b goes in at column `at`.
  Grid withColumn(int at, int a, int b) {
    Grid g{du + 1, dv, {}, {}};
    g.points.resize(g.du * dv);
    g.weights.resize(g.du * dv);
    for (int r = 0; r < dv; ++r)
      for (int c = 0; c < g.du; ++c) {
        const bool inserted = c == at;
        const int from = c < at ? c : c - 1;
        g.p(r, c) = inserted ? midpoint(p(r, a), p(r, b)) : p(r, from);
        g.w(r, c) = inserted ? (w(r, a) + w(r, b)) / 2 : w(r, from);
      }
    return g;
  }

  Grid withoutColumn(int removed) {
    Grid g{du - 1, dv, {}, {}};
    g.points.resize(g.du * dv);
    g.weights.resize(g.du * dv);
    for (int r = 0; r < dv; ++r)
      for (int c = 0; c < g.du; ++c) {
        const int from = c < removed ? c : c + 1;
        g.p(r, c) = p(r, from);
        g.w(r, c) = w(r, from);
      }
    return g;
  }

  // The transposed grid, so that rows can be edited as columns.
  Grid transposed() {
    Grid g{dv, du, {}, {}};
    g.points.resize(du * dv);
    g.weights.resize(du * dv);
    for (int r = 0; r < dv; ++r)
      for (int c = 0; c < du; ++c) {
        g.p(c, r) = p(r, c);
        g.w(c, r) = w(r, c);
      }
    return g;
  }
};

// The column (or, on a transposed grid, the row) of midpoints added after the selected one, or
// before the last when the last is selected.
Grid addedAfter(Grid grid, int selected) {
  const int n = grid.du;
  if (selected < n - 1) return grid.withColumn(selected + 1, selected, selected + 1);
  // With the last of 3 columns selected, the midpoint of 1 and 2 goes in at 2 and the old edge
  // moves to 3, so the patch keeps its boundary. A single column has no neighbour: a is 0 and the
  // column is doubled.
  const int a = std::max(0, n - 2);
  return grid.withColumn(n - 1, a, n - 1);
}

}  // namespace

BezierPatch::BezierPatch() {
  setFields(&point, &weight, &link, &dim, &zone);
  point.value = {{-0.5f, 0, 0}, {0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}};
  weight.value = {1, 1, 1, 1};
  dim.value = {{2, 2}};
  zone.value = {{0, 0}};
  update();
}

bool BezierPatch::checkLayout(String& fault) const {
  const M_<Vec2<float>>& d = dim.value;
  const M_<Vec2<float>>& z = zone.value;
  if (z.count < d.count) {
    fault = "fewer zones than patches";
    return false;
  }
  // Two sides of 2^20 multiply to 2^40, beyond a 32-bit int, hence the wide sum.
  long long points = 0;
  for (int i = 0; i < d.count; ++i) {
    const Vec2<float> size = d.data[i], cell = z.data[i];
    // Written as a negated test so that a NaN, which fails these comparisons, is refused too.
    if (!(size.x >= 0 && size.y >= 0 && size.x <= kMaxGridCells && size.y <= kMaxGridCells)) {
      fault = "a negative or too large patch dimension";
      return false;
    }
    if (!(cell.x >= 0 && cell.y >= 0 && cell.x < kMaxGridSide && cell.y < kMaxGridSide)) {
      fault = "a zone outside the grid";
      return false;
    }
    points += (long long)size.x * (long long)size.y;
  }
  if (points > point.value.count) {
    fault = "more control points in the patches than in the point list";
    return false;
  }
  return true;
}

void BezierPatch::update() {
  M_<float>& w = weight.value;
  if (w.count != point.value.count) {
    w.resize(point.value.count);
    for (float& each : w) each = 1;
  }
  String fault;
  isValid = checkLayout(fault);
  if (!isValid) {
    appendDebugLog(String("BezierPatch ") + name + ": " + fault + "; the patch maps nothing");
    return;
  }
  const M_<Vec2<float>>& d = dim.value;
  const M_<Vec2<float>>& z = zone.value;
  gridWidth = 1;
  gridHeight = 1;
  for (int i = 0; i < d.count; ++i) {
    gridWidth = std::max(gridWidth, 1 + int(z.data[i].x));
    gridHeight = std::max(gridHeight, 1 + int(z.data[i].y));
  }
  // After checkLayout both sides are at most 4096, so the product stays within 2^24 and cannot
  // overflow.
  if (gridWidth * gridHeight > kMaxGridCells) {
    isValid = false;
    appendDebugLog(String("BezierPatch ") + name + ": the zone grid is too large; the patch maps nothing");
    return;
  }
  zoneMap.resize(gridWidth * gridHeight);
  for (int& cell : zoneMap) cell = -1;
  patchStart.resize(d.count);
  int start = 0;
  for (int i = 0; i < d.count; ++i) {
    // When two patches name the same cell, the later one takes it.
    zoneMap.data[int(z.data[i].y * float(gridWidth) + z.data[i].x)] = i;
    patchStart.data[i] = start;
    start += int(d.data[i].x) * int(d.data[i].y);
  }
  linkPatch.resize(link.value.count);
  for (int j = 0; j < link.value.count; ++j) {
    // Counts the starts not above the link. With starts 0, 4 and 10, link 5 passes two and belongs
    // to patch 1; a negative link passes none and gets -1.
    int p = 0;
    while (p < patchStart.count && link.value.data[j] >= patchStart.data[p]) ++p;
    linkPatch.data[j] = p - 1;
  }
}

Vec3<float> BezierPatch::surfacePoint(int patch, float fu, float fv) const {
  const int du = int(dim.value[unsigned(patch)].x), dv = int(dim.value[unsigned(patch)].y);
  const int s = patchStart[unsigned(patch)];
  M_<Weighted>& row = rowWork();
  M_<Weighted>& column = columnWork();
  row.resize(du);
  column.resize(dv);
  for (int r = 0; r < dv; ++r) {
    for (int c = 0; c < du; ++c) {
      const unsigned i = unsigned(s + r * du + c);
      row.data[c] = {point.value[i], weight.value[i]};
    }
    // The row's blended weight goes on into the column; without it the second pass would not give
    // the rational surface. The evaluation overwrites row, which is why it is refilled for the
    // next r.
    column.data[r] = rationalDeCasteljau(row, du, fu);
  }
  return rationalDeCasteljau(column, dv, fv).point;
}

void BezierPatch::apply(M_<Vec3<float>>& list, int) {
  if (!isValid) return;
  const float width = float(gridWidth), height = float(gridHeight);
  for (int k = list.count - 1; k >= 0; --k) {
    Vec3<float>& p = list.data[k];
    float x = p.x, y = p.y;
    // A parameter at or past the far edge (or none at all) takes the edge; one far below the grid
    // takes the cell before it, which is no cell.
    int i, j;
    // The negated test also catches NaN. With a width of 2, x = 2.5 gives cell 1 and fu 1.
    if (!(x < width)) {
      i = gridWidth - 1;
      x = width;
    } else {
      // The bound keeps large negative values out of the int conversion, which is undefined beyond
      // int's range.
      i = x > -2 ? int(x) : -1;
    }
    if (!(y < height)) {
      j = gridHeight - 1;
      y = height;
    } else {
      j = y > -2 ? int(y) : -1;
    }
    float fu = x - float(i), fv = y - float(j);
    const auto patchAt = [&](int ci, int cj) { return zoneMap[unsigned(ci + gridWidth * cj)]; };
    int patch = patchAt(i, j);
    if (patch < 0) {
      // A corner looks left first, then below that: (1, 1) on an empty cell tries cell (0, 1) with
      // fu 1, then (0, 0) with both fractions 1.
      if (fu == 0) {
        --i;
        fu = 1;
        patch = patchAt(i, j);
        if (patch < 0 && fv == 0) {
          --j;
          fv = 1;
          patch = patchAt(i, j);
        }
      } else if (fv == 0) {
        --j;
        fv = 1;
        patch = patchAt(i, j);
      }
    }
    // The loop runs backwards, so the points after this one are already mapped when the throw
    // leaves the list.
    if (patch < 0) throw &patchStart;
    p = surfacePoint(patch, fu, fv);
  }
}

void BezierPatch::setDim(const M_<Vec2<float>>& newDim) {
  if (point.value.count == 0) {
    dim.value = newDim;
    update();
    return;
  }
  M_<int>& edit = elementIndices;
  const int selected = edit[3u];
  const Vec2<float> old = dim.value[unsigned(selected)];
  const Vec2<float> wanted = newDim[unsigned(selected)];
  Grid grid{int(old.x), int(old.y), {}, {}};
  if (grid.du < 1 || grid.dv < 1) throw &dim.value;
  // Summed from dim rather than read from patchStart, which is out of date if the last update
  // refused the layout.
  int start = 0;
  for (int i = 0; i < selected; ++i) start += int(dim.value.data[i].x) * int(dim.value.data[i].y);
  const int count = grid.du * grid.dv;
  if (start + count > point.value.count || start + count > weight.value.count) throw &point.value;
  grid.points.assignRange(point.value, start, count);
  grid.weights.assignRange(weight.value, start, count);

  int selRow = edit[0u] / grid.du, selCol = edit[0u] % grid.du;
  // Stays the unedited grid when neither size differs or a side of 1 would shrink. The edit is a
  // single step whatever the request: asking for 5 columns from 2 gives 3.
  Grid edited = grid;
  if (wanted.x > float(grid.du))
    edited = addedAfter(grid, selCol);
  else if (wanted.x < float(grid.du) && grid.du > 1)
    edited = grid.withoutColumn(selCol);
  else if (wanted.y > float(grid.dv))
    edited = addedAfter(grid.transposed(), selRow).transposed();
  else if (wanted.y < float(grid.dv) && grid.dv > 1)
    edited = grid.transposed().withoutColumn(selRow).transposed();

  // Both lists must change before update runs; if their counts differed there, it would reset the
  // weights to 1.
  point.value.replaceRange(count, start, edited.points);
  weight.value.replaceRange(count, start, edited.weights);
  dim.value.data[selected] = {float(edited.du), float(edited.dv)};
  selCol = std::min(selCol, edited.du - 1);
  selRow = std::min(selRow, edited.dv - 1);
  // The index is rebuilt for the new width: with du 3, point 5 is row 1, column 2; removing that
  // column leaves du 2 and selects point 3.
  edit.data[0] = selRow * edited.du + selCol;
  update();
}

Art* Feedback::sourcePart() const {
  return asPart(source.value.get());
}
