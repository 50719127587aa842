// Mid-point rows of a patch direction and the quarter turns of a control net.

#include "nurbs/patch_mid_points.h"

#include <vector>

#include "nurbs/nurbs_patch.h"
#include "nurbs/point_math.h"

namespace {

// Where each point of the new net comes from: an old point, or (fresh) the midpoint of two.
struct NewPoint {
  int old = -1;
  int a = -1;
  int b = -1;
};

Vec3<float> designOfPoint(NurbsPatch& patch, int i) {
  const float w = patch.weight.value[unsigned(i)];
  const Vec3<float> p = patch.point.value[unsigned(i)];
  return w != 0 ? scaled(p, 1 / w) : p;
}

// Lays the patch's points, weights and cpIndex out anew; fresh points get new shared entries,
// numbered upwards from the model's count in the order of the layout. The patch's cage entries are
// renumbered to the new places of their points.
void relayOut(NurbsPatch& patch, ModelControlPoints shared, PatchOwner& owner,
              const std::vector<NewPoint>& layout) {
  const int oldCount = patch.point.value.count;
  if (patch.weight.value.count < oldCount || patch.cpIndex.value.count < oldCount) throw &patch.cpIndex;
  M_<Vec3<float>> points;
  M_<float> weights;
  M_<int> indices;
  M_<int> oldToNew;
  oldToNew.resize(oldCount);
  for (int& entry : oldToNew) entry = 0;
  for (const NewPoint& from : layout) {
    if (from.old >= 0) {
      oldToNew[unsigned(from.old)] = points.count;
      points.append(patch.point.value[unsigned(from.old)]);
      weights.append(patch.weight.value[unsigned(from.old)]);
      indices.append(patch.cpIndex.value[unsigned(from.old)]);
      continue;
    }
    const Vec3<float> middle = midpoint(designOfPoint(patch, from.a), designOfPoint(patch, from.b));
    indices.append(shared.cp.count);
    shared.cp.append(middle);
    shared.cw.append(1);
    points.append(middle);
    weights.append(1);
  }
  patch.point.value = points;
  patch.weight.value = weights;
  patch.cpIndex.value = indices;
  owner.remapCageRunPointIndices(patch, oldToNew);
}

// The new net of a net of u columns and c rows with mid-point rows between rows 1 and 2, 2 and 3,
// ..., c - 3 and c - 2.
std::vector<NewPoint> midPointRows(int u, int c) {
  std::vector<NewPoint> layout;
  for (int column = 0; column < u; ++column) layout.push_back({column});
  for (int j = 1; j < c; ++j) {
    for (int column = 0; column < u; ++column) layout.push_back({j * u + column});
    if (j < c - 2)
      for (int column = 0; column < u; ++column) layout.push_back({-1, j * u + column, (j + 1) * u + column});
  }
  return layout;
}

// Moves the point, weight and index at every old place o to place oldToNew[o], along the cycles of
// the permutation, in place.
void permuteNetInPlace(NurbsPatch& patch, const M_<int>& oldToNew) {
  const int n = oldToNew.count;
  Vec3<float>* points = patch.point.value.data;
  float* weights = patch.weight.value.data;
  int* indices = patch.cpIndex.value.data;
  std::vector<bool> placed(std::size_t(n), false);
  for (int start = 0; start < n; ++start) {
    if (placed[std::size_t(start)]) continue;
    Vec3<float> point = points[start];
    float weight = weights[start];
    int index = indices[start];
    for (int to = oldToNew.data[start];; to = oldToNew.data[to]) {
      placed[std::size_t(to)] = true;
      std::swap(point, points[to]);
      std::swap(weight, weights[to]);
      std::swap(index, indices[to]);
      if (to == start) break;
    }
  }
}

// The net turned: new (row r', column c') of a net whose rows hold `rows` points is old index
// source(r', c'). A turn only moves points: the lists are permuted in place, so a turn of a large
// net copies none of them (a merge turns nets of many thousand points).
template <class Source>
void turnNet(NurbsPatch& patch, PatchOwner& owner, Source source) {
  const int u = wholeCount(patch.dim.value.x), v = wholeCount(patch.dim.value.y);
  const int n = u * v;
  if (patch.point.value.count != n) throw &patch.point;
  if (patch.weight.value.count < n || patch.cpIndex.value.count < n) throw &patch.cpIndex;
  M_<int> oldToNew;
  oldToNew.resize(n);
  for (int r = 0, k = 0; r < u; ++r)
    for (int c = 0; c < v; ++c, ++k) oldToNew.data[source(r, c, u, v)] = k;
  permuteNetInPlace(patch, oldToNew);
  patch.weight.value.resize(n);
  patch.cpIndex.value.resize(n);
  owner.remapCageRunPointIndices(patch, oldToNew);
  patch.dim.value = {patch.dim.value.y, patch.dim.value.x};
  std::swap(patch.uKnot.value, patch.vKnot.value);
}

}  // namespace

void NurbsPatch::turnNetRowsToColumns() {
  turnNet(*this, owningModel(), [](int r, int c, int u, int) { return c * u + (u - 1 - r); });
}

void NurbsPatch::turnNetColumnsToRows() {
  turnNet(*this, owningModel(), [](int r, int c, int u, int v) { return (v - 1 - c) * u + r; });
}

void NurbsPatch::turnNetHalf() {
  const int n = point.value.count;
  if (weight.value.count != n || cpIndex.value.count != n) throw &point;
  std::vector<NewPoint> layout;
  for (int i = n - 1; i >= 0; --i) layout.push_back({i});
  if (model)
    relayOut(*this, modelPoints(), owningModel(), layout);
  else
    for (int i = 0; i < n / 2; ++i) {
      std::swap(point.value.data[i], point.value.data[n - 1 - i]);
      std::swap(weight.value.data[i], weight.value.data[n - 1 - i]);
      std::swap(cpIndex.value.data[i], cpIndex.value.data[n - 1 - i]);
    }
}

void NurbsPatch::setAllWeightsToOne() {
  const int n = point.value.count;
  if (designPoint.value.count != n || weight.value.count != n) throw &point;
  ModelControlPoints shared = modelPoints();
  for (int i = n - 1; i >= 0; --i) {
    const unsigned target = unsigned(cpIndex.at(i));
    weight.value.data[i] = 1;
    shared.cw[target] = 1;
    point.value.data[i] = designPoint.value.data[i];
    shared.cp[target] = designPoint.value.data[i];
  }
}

void insertVMidPoints(NurbsPatch& patch) {
  const int u = wholeCount(patch.dim.value.x), c = wholeCount(patch.dim.value.y);
  if (c < 3 || u < 1) return;
  if (patch.point.value.count != u * c) throw &patch.point;
  relayOut(patch, patch.modelPoints(), patch.owningModel(), midPointRows(u, c));
  patch.dim.value.y = static_cast<float>(2 * c - 3);
  makeQuadraticBezierSplineKnots(patch.vKnot.value, 2 * c - 3);
  patch.regenerate();
}

void removeVMidPoints(NurbsPatch& patch) {
  const int u = wholeCount(patch.dim.value.x), c = wholeCount(patch.dim.value.y);
  if (c < 3 || u < 1) return;
  if (patch.point.value.count != u * c || patch.weight.value.count < u * c ||
      patch.cpIndex.value.count < u * c)
    throw &patch.point;
  int kept = 1;
  const auto keepRow = [&](int row) {
    if (row != kept)
      for (int i = 0; i < u; ++i) {
        const unsigned to = unsigned(kept * u + i), from = unsigned(row * u + i);
        patch.point.value[to] = patch.point.value[from];
        patch.weight.value[to] = patch.weight.value[from];
        patch.cpIndex.value[to] = patch.cpIndex.value[from];
      }
    ++kept;
  };
  for (int row = 1; row < c - 1; row += 2) keepRow(row);
  keepRow(c - 1);
  patch.point.value.resize(kept * u);
  patch.weight.value.resize(kept * u);
  patch.cpIndex.value.resize(kept * u);
  patch.designPoint.value.resize(kept * u);
  patch.dim.value.y = float(kept);
  makeIntegerClampedKnots(kept, patch.vKnot.value);
  patch.unweightPoints();
  patch.update();
}

void insertLineMidPoints(NurbsLine& line) {
  const int c = wholeCount(line.dim.value.x);
  if (c < 3 || line.point.value.count != c) return;
  // Along the single row the layout is that of a one-column net of c rows.
  const std::vector<NewPoint> layout = midPointRows(1, c);
  M_<Color3f> colours;
  for (const NewPoint& from : layout) {
    const bool kept = from.old >= 0 && from.old < line.color.value.count;
    colours.append(kept ? line.color.value[unsigned(from.old)] : Color3f{1, 0, 0});
  }
  relayOut(line, line.modelPoints(), line.owningModel(), layout);
  if (line.color.value.count > 0) line.color.value = colours;
  line.dim.value.x = static_cast<float>(2 * c - 3);
  makeQuadraticBezierSplineKnots(line.uKnot.value, 2 * c - 3);
  line.regenerate();
}
