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

}  // namespace

void insertColumnAt(PatchNet& net, ModelControlPoints model, int k, float t) {
  const int nU = net.columns(), nV = net.rows();
  requireLine(net, k, nU, 2);
  // After the last column the new one goes before it instead.
  const int a = std::min(k, nU - 2);
  const GridCopy old(net);
  const int firstNew = model.cp.count;
  model.cp.grow(nV);
  model.cw.grow(nV);
  const int newU = nU + 1;
  sizeGrid(net, newU * nV);
  for (int r = 0; r < nV; ++r) {
    for (int c = 0; c < nU; ++c) copyEntry(net, old, r * newU + c + (c > a ? 1 : 0), r * nU + c);
    blendEntry(net, old, r * newU + a + 1, r * nU + a, r * nU + a + 1, t, firstNew + r);
  }
  net.dim.x = static_cast<float>(newU);
  sharePole(net.cpIndex, a, a + 1, a + 2);
  const int lastRow = (nV - 1) * newU;
  sharePole(net.cpIndex, lastRow + a, lastRow + a + 1, lastRow + a + 2);
}

void insertRowAt(PatchNet& net, ModelControlPoints model, int k, float t) {
  const int nU = net.columns(), nV = net.rows();
  requireLine(net, k, nV, 2);
  const int a = std::min(k, nV - 2);
  const GridCopy old(net);
  const int firstNew = model.cp.count;
  model.cp.grow(nU);
  model.cw.grow(nU);
  sizeGrid(net, nU * (nV + 1));
  for (int r = 0; r < nV; ++r)
    for (int c = 0; c < nU; ++c) copyEntry(net, old, (r + (r > a ? 1 : 0)) * nU + c, r * nU + c);
  for (int c = 0; c < nU; ++c)
    blendEntry(net, old, (a + 1) * nU + c, a * nU + c, (a + 1) * nU + c, t, firstNew + c);
  net.dim.y = static_cast<float>(nV + 1);
  sharePole(net.cpIndex, a * nU, (a + 1) * nU, (a + 2) * nU);
  sharePole(net.cpIndex, a * nU + nU - 1, (a + 1) * nU + nU - 1, (a + 2) * nU + nU - 1);
}

void removeColumn(PatchNet& net, int column) {
  const int nU = net.columns(), nV = net.rows();
  requireLine(net, column, nU, 2);
  const GridCopy old(net);
  sizeGrid(net, (nU - 1) * nV);
  for (int r = 0; r < nV; ++r)
    for (int c = 0; c < nU; ++c)
      if (c != column) copyEntry(net, old, r * (nU - 1) + c - (c > column ? 1 : 0), r * nU + c);
  net.dim.x = static_cast<float>(nU - 1);
}

void removeRow(PatchNet& net, int row) {
  const int nU = net.columns(), nV = net.rows();
  requireLine(net, row, nV, 2);
  const GridCopy old(net);
  sizeGrid(net, nU * (nV - 1));
  for (int r = 0; r < nV; ++r)
    if (r != row)
      for (int c = 0; c < nU; ++c) copyEntry(net, old, (r - (r > row ? 1 : 0)) * nU + c, r * nU + c);
  net.dim.y = static_cast<float>(nV - 1);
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
