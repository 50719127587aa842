#include "nurbs/patch_grid.h"

#include <algorithm>

#include "nurbs/point_math.h"

namespace {

// The design points, weights and indices of a grid before an edit rebuilds them.
struct GridCopy {
  M_<Vec3<float>> design;
  M_<float> weights;
  M_<int> indices;

  explicit GridCopy(const PatchNet& net)
      : design(net.designPoints), weights(net.weights), indices(net.cpIndex) {}
};

void sizeGrid(PatchNet& net, int count) {
  net.designPoints.resize(count);
  net.weights.resize(count);
  net.cpIndex.resize(count);
}

void copyEntry(PatchNet& net, const GridCopy& old, int to, int from) {
  net.designPoints[unsigned(to)] = old.design[unsigned(from)];
  net.weights[unsigned(to)] = old.weights[unsigned(from)];
  net.cpIndex[unsigned(to)] = old.indices[unsigned(from)];
}

// A new entry between two old neighbours: the point a fraction t of the way, the weight halfway.
void blendEntry(PatchNet& net, const GridCopy& old, int to, int from, int next, float t, int modelIndex) {
  net.designPoints[unsigned(to)] = lerp(old.design[unsigned(from)], old.design[unsigned(next)], t);
  net.weights[unsigned(to)] = lerp(old.weights[unsigned(from)], old.weights[unsigned(next)], 0.5f);
  net.cpIndex[unsigned(to)] = modelIndex;
}

// A new entry between two entries that share one model point (a pole) shares it too.
void sharePole(M_<int>& indices, int before, int inserted, int after) {
  if (indices[unsigned(before)] == indices[unsigned(after)])
    indices[unsigned(inserted)] = indices[unsigned(before)];
}

// A line (column or row) index must name an existing line, and a new line needs two neighbours.
void requireLine(PatchNet& net, int line, int lineCount, int minimumLines) {
  if (lineCount < minimumLines || line < 0 || line >= lineCount) throw &net.designPoints;
}

// Reverses every row of a per-point list: new (r, nU - 1 - j) = old (r, j).
template <class T>
void reverseEachRow(M_<T>& list, int nU, int nV) {
  const M_<T> old(list);
  for (int r = nV - 1; r >= 0; --r)
    for (int j = nU - 1; j >= 0; --j) list[unsigned(r * nU + nU - 1 - j)] = old[unsigned(r * nU + j)];
}

// The grid seen as a sequence of lines (its columns or its rows), each `length` entries long, so
// that one routine inserts or removes either.
struct GridLines {
  bool areColumns;
  int lines;
  int length;

  static GridLines ofColumns(const PatchNet& net) { return {true, net.columns(), net.rows()}; }
  static GridLines ofRows(const PatchNet& net) { return {false, net.rows(), net.columns()}; }

  // The list index of entry `position` of `line` in a grid of `lineCount` lines.
  int index(int line, int position, int lineCount) const {
    return areColumns ? position * lineCount + line : line * length + position;
  }
  void setLineCount(PatchNet& net, int lineCount) const {
    (areColumns ? net.dim.x : net.dim.y) = static_cast<float>(lineCount);
  }
};

// One line after line k, or before the last line when k is the last.
void insertLineAt(PatchNet& net, const GridLines& grid, ModelControlPoints model, int k, float t) {
  requireLine(net, k, grid.lines, 2);
  const int a = std::min(k, grid.lines - 2);
  const int newLines = grid.lines + 1;
  const GridCopy old(net);
  const int firstNew = model.cp.count;
  model.cp.grow(grid.length);
  model.cw.grow(grid.length);
  sizeGrid(net, newLines * grid.length);
  for (int line = 0; line < grid.lines; ++line)
    for (int pos = 0; pos < grid.length; ++pos)
      copyEntry(net, old, grid.index(line + (line > a ? 1 : 0), pos, newLines),
                grid.index(line, pos, grid.lines));
  for (int pos = 0; pos < grid.length; ++pos)
    blendEntry(net, old, grid.index(a + 1, pos, newLines), grid.index(a, pos, grid.lines),
               grid.index(a + 1, pos, grid.lines), t, firstNew + pos);
  grid.setLineCount(net, newLines);
  for (int pos : {0, grid.length - 1})
    sharePole(net.cpIndex, grid.index(a, pos, newLines), grid.index(a + 1, pos, newLines),
              grid.index(a + 2, pos, newLines));
}

void removeLine(PatchNet& net, const GridLines& grid, int removed) {
  requireLine(net, removed, grid.lines, 2);
  const GridCopy old(net);
  const int newLines = grid.lines - 1;
  sizeGrid(net, newLines * grid.length);
  for (int line = 0; line < grid.lines; ++line) {
    if (line == removed) continue;
    for (int pos = 0; pos < grid.length; ++pos)
      copyEntry(net, old, grid.index(line - (line > removed ? 1 : 0), pos, newLines),
                grid.index(line, pos, grid.lines));
  }
  grid.setLineCount(net, newLines);
}

}  // namespace

void insertColumnAt(PatchNet& net, ModelControlPoints model, int k, float t) {
  insertLineAt(net, GridLines::ofColumns(net), model, k, t);
}

void insertRowAt(PatchNet& net, ModelControlPoints model, int k, float t) {
  insertLineAt(net, GridLines::ofRows(net), model, k, t);
}

void removeColumn(PatchNet& net, int column) {
  removeLine(net, GridLines::ofColumns(net), column);
}

void removeRow(PatchNet& net, int row) {
  removeLine(net, GridLines::ofRows(net), row);
}

int insertColumn(PatchNet& net, PatchNet* partner, bool mirror, ModelControlPoints model, int k, float t,
                 bool single) {
  if (!mirror || single) {
    insertColumnAt(net, model, k, t);
  } else if (partner) {
    insertColumnAt(net, model, k, t);
    insertColumnAt(*partner, model, k, t);
  } else {
    // The patch is its own mirror image: the column mirrored about the middle goes in as well,
    // counted in the grid that the first insertion grew.
    const int m = net.columns() - 1 - k;
    insertColumnAt(net, model, std::min(k, m), t);
    insertColumnAt(net, model, std::max(k, m), t);
  }
  return net.columns();
}

int insertRow(PatchNet& net, PatchNet* partner, ModelControlPoints model, int k, float t) {
  insertRowAt(net, model, k, t);
  if (partner) insertRowAt(*partner, model, k, t);
  return net.rows();
}

void stepGridToDims(PatchNet& net, PatchNet* partner, bool mirror, ModelControlPoints model, float t,
                    Vec2<float>& currentDims, int& currentIndex, Vec2<float> newDims) {
  int nU = net.columns(), nV = net.rows();
  if (nU <= 0) throw &net.designPoints;
  int column = currentIndex % nU;
  int row = currentIndex / nU;
  if (currentDims.x < newDims.x) {
    nU = insertColumn(net, partner, mirror, model, column, t, false);
    ++column;
  } else if (currentDims.x > newDims.x) {
    removeColumn(net, column);
    --nU;
  } else if (currentDims.y < newDims.y) {
    nV = insertRow(net, partner, model, row, t);
    ++row;
  } else if (currentDims.y > newDims.y) {
    removeRow(net, row);
    --nV;
  }
  currentDims = {static_cast<float>(nU), static_cast<float>(nV)};
  if (column >= nU) --column;
  currentIndex = row * nU + column;
}

M_<int> reverseRows(PatchNet& net) {
  const int nU = net.columns(), nV = net.rows();
  reverseEachRow(net.points, nU, nV);
  reverseEachRow(net.weights, nU, nV);
  reverseEachRow(net.cpIndex, nU, nV);
  M_<int> map;
  map.resize(nU * nV);
  for (int r = 0; r < nV; ++r)
    for (int j = 0; j < nU; ++j) map[unsigned(r * nU + nU - 1 - j)] = r * nU + j;
  return map;
}

void reverseRowPointsAndWeights(PatchNet& net) {
  const int nU = net.columns(), nV = net.rows();
  reverseEachRow(net.points, nU, nV);
  reverseEachRow(net.weights, nU, nV);
}

void copyPointsToModelCp(const PatchNet& net, ModelControlPoints model) {
  for (int i = net.points.count - 1; i >= 0; --i)
    model.cp[unsigned(net.cpIndex[unsigned(i)])] = net.points[unsigned(i)];
}

void copyPointsAndWeightsToModel(const PatchNet& net, ModelControlPoints model) {
  for (int i = net.points.count - 1; i >= 0; --i) {
    const unsigned target = unsigned(net.cpIndex[unsigned(i)]);
    model.cp[target] = net.points[unsigned(i)];
    model.cw[target] = net.weights[unsigned(i)];
  }
}

void wrapSeamIndices(PatchNet& net) {
  const int nU = net.columns(), nV = net.rows();
  for (int r = 0; r < nV; ++r) net.cpIndex[unsigned(r * nU)] = net.cpIndex[unsigned(r * nU + nU - 1)];
}

void collapseLastRowIndices(PatchNet& net) {
  const int nU = net.columns(), nV = net.rows();
  const int start = (nV - 1) * nU;
  const int pole = net.cpIndex[unsigned(start)];
  for (int c = 0; c < nU; ++c) net.cpIndex[unsigned(start + c)] = pole;
}

void joinSideColumnIndices(PatchNet& net, const PatchNet& other) {
  const int nU = net.columns(), nV = net.rows();
  const int otherU = other.columns();
  for (int r = nV - 1; r >= 0; --r) {
    net.cpIndex[unsigned(r * nU)] = other.cpIndex[unsigned(r * otherU + otherU - 1)];
    net.cpIndex[unsigned(r * nU + nU - 1)] = other.cpIndex[unsigned(r * otherU)];
  }
}

void bridgeColumnIndices(const PatchNet& net, int column, const ReplaceCpIndex& replace) {
  const int nU = net.columns(), nV = net.rows();
  for (int r = nV - 1; r >= 0; --r)
    replace(net.cpIndex[unsigned(r * nU + column + 1)], net.cpIndex[unsigned(r * nU + column - 1)]);
}

void bridgeRowIndices(const PatchNet& net, int row, const ReplaceCpIndex& replace) {
  const int nU = net.columns();
  for (int c = nU - 1; c >= 0; --c)
    replace(net.cpIndex[unsigned((row + 1) * nU + c)], net.cpIndex[unsigned((row - 1) * nU + c)]);
}
