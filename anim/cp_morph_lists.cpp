// The lists of a control-point morph kept in step: a point added to every key's block, a point taken
// out of them, and the points the user's vertex or control-point selection takes out.

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/vertex_index.h"
#include "model/art.h"
#include "nodes/cp_morpher.h"

namespace {

// Searching from the end finds the latest entry when a value occurs more than once.
int lastIndexOf(const M_<int>& list, int value) {
  for (int i = list.count - 1; i >= 0; --i)
    if (list.data[i] == value) return i;
  return -1;
}

// Two references match when they name the same node object and the same index in it.
int lastReferenceTo(const M_<ControlPoint>& references, const ControlPoint& point) {
  for (int i = references.count - 1; i >= 0; --i)
    if (references.data[i].node == point.node && references.data[i].index == point.index) return i;
  return -1;
}

}  // namespace

void CPMorpher::insertPointSlot(int& position, int index, M_<int>& cpIndex, int& valuesPerKey, int keyCount,
                                M_<Vec3<float>>& keyValue) {
  const int n = valuesPerKey;
  // The shape is checked before any list changes, so a throw leaves them all intact. A position
  // equal to n is allowed and appends.
  if (position < 0 || position > n || keyCount < 0 || keyValue.count != keyCount * n) throw &keyValue;
  cpIndex.insert(position, index);
  keyValue.grow(keyCount);
  // Every value moves to its place in blocks of n + 1; going from the end, no value is overwritten
  // before it has moved.
  for (int block = keyCount - 1; block >= 0; --block)
    for (int j = n; j >= 0; --j) {
      Vec3<float>& slot = keyValue.data[block * (n + 1) + j];
      if (j == position)
        slot = {0, 0, 0};
      else
        slot = keyValue.data[block * n + (j > position ? j - 1 : j)];
    }
  // With two keys holding a b and c d, inserting at 1 has now given a 0 b and c 0 d. Moving the
  // position on puts a following insertion after this one.
  ++valuesPerKey;
  ++position;
}

void CPMorpher::removePoint(int position) {
  // Removing a column shifts the values, so indices kept from earlier no longer hold.
  elementIndices[0] = 0;
  elementIndices[1] = 0;
  M_<int>& points = cpIndex.value;
  M_<Vec3<float>>& values = keyValue.value;
  const int keys = key.value.count;
  const int n = points.count;
  if (keys == 0 || n == 0) return;
  if (position < 0 || position >= n) throw &points;
  if (values.count != keys * n) throw &values;
  points.erase(position);
  // Without points no key has a value left, so the keys go too.
  if (points.count == 0) {
    key.value.resize(0);
    values.resize(0);
    return;
  }
  // Packs the values in place; kept never runs ahead of i, so nothing unread is overwritten. With
  // n = 3 and position 1, indices 1, 4 and 7 are dropped.
  int kept = 0;
  for (int i = 0; i < values.count; ++i)
    if (i % n != position) values.data[kept++] = values.data[i];
  values.resize(kept);
}

// Sorts the point indices and rearranges every key's block in the same way, so each offset stays
// with its point.
void CPMorpher::sortPoints() {
  M_<int>& points = cpIndex.value;
  M_<Vec3<float>>& values = keyValue.value;
  const int n = points.count;
  if (std::is_sorted(points.begin(), points.end())) return;
  if (values.count != key.value.count * n) throw &values;
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  // Each entry tells which old column moves to that place: points 7, 3, 5 give the order 1, 2, 0.
  // Equal indices keep their relative order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return points.data[a] < points.data[b]; });
  // Copies are needed because writing in place would overwrite entries still to be read.
  const M_<int> oldPoints = points;
  const M_<Vec3<float>> oldValues = values;
  for (int j = 0; j < n; ++j) points.data[j] = oldPoints.data[order[std::size_t(j)]];
  for (int block = 0; block < key.value.count; ++block)
    for (int j = 0; j < n; ++j) values.data[block * n + j] = oldValues.data[block * n + order[std::size_t(j)]];
}

// Takes out at most one entry for each selected vertex of this part and leaves the selection
// itself unchanged.
void CPMorpher::removeSelectedVertices(Art& part) {
  for (int i = selectedVertices.count - 1; i >= 0; --i) {
    const S_VertexIndex& selected = selectedVertices.data[i];
    if (selected.part != &part) continue;
    const int position = lastIndexOf(cpIndex.value, selected.vertexIndex);
    if (position >= 0) removePoint(position);
  }
}

void CPMorpher::removeSelectedControlPoints(Art& part) {
  for (int i = selectedControlPoints.count - 1; i >= 0; --i) {
    // The morph stores positions in allottedPoints, so a selected control point is first looked up
    // there, and that position is then sought in cpIndex.
    const int reference = lastReferenceTo(part.allottedPoints, selectedControlPoints.data[i]);
    if (reference < 0) continue;
    const int position = lastIndexOf(cpIndex.value, reference);
    if (position >= 0) removePoint(position);
  }
}
