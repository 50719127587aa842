#include "modelling/patch_split.h"

#include "builds/hair.h"
#include "core/field.h"
#include "core/global_lists.h"
#include "model/quiltex.h"
#include "modelling/patch_copies.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_net.h"
#include "ui/scene_tree_edits.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"

namespace {

using NodeListField = FD<Ptr<Node>, Multiple>;

// The grid's counts; a net whose lists do not hold them throws the patch.
struct Grid {
  int u = 0;
  int v = 0;
};

Grid checkedGrid(NurbsPatch& patch) {
  const Grid grid{wholeCount(patch.dim.value.x), wholeCount(patch.dim.value.y)};
  const int n = grid.u * grid.v;
  if (patch.point.value.count != n || patch.weight.value.count != n || patch.cpIndex.value.count != n)
    throw &patch;
  return grid;
}

void requireCut(NurbsPatch& patch, int n, int count) {
  if (n <= 0 || n >= count - 1) throw &patch;
}

// The knot vector rebuilt in its kind for the new count; a single Bezier segment sets the order.
void remakeKnots(M_<float>& knots, int oldCount, int newCount, float& order) {
  int wholeOrder = int(order);
  remakeKnotVectorFrom(oldCount, knots, newCount, wholeOrder);
  order = float(wholeOrder);
}

// Keeps, of every row, the columns first .. first + count - 1, in row order; remap entries of the kept
// points name the patch (as `target`) with their new index.
void keepColumns(NurbsPatch& patch, Grid grid, int first, int count, Node* target, M_<ControlPoint>& remap) {
  M_<Vec3<float>>& points = patch.point.value;
  M_<float>& weights = patch.weight.value;
  M_<int>& indices = patch.cpIndex.value;
  for (int r = 0; r < grid.v; ++r)
    for (int c = first; c < first + count; ++c) {
      const int from = r * grid.u + c, to = r * count + (c - first);
      points.data[to] = points.data[from];
      weights.data[to] = weights.data[from];
      indices.data[to] = indices.data[from];
      remap[unsigned(from)] = {target, to};
    }
  points.resize(count * grid.v);
  weights.resize(count * grid.v);
  indices.resize(count * grid.v);
  patch.dim.value.x = float(count);
  remakeKnots(patch.uKnot.value, grid.u, count, patch.order.value.x);
}

// Keeps the rows first .. first + count - 1; remap as keepColumns.
void keepRows(NurbsPatch& patch, Grid grid, int first, int count, Node* target, M_<ControlPoint>& remap) {
  const int start = first * grid.u, n = count * grid.u;
  patch.point.value.assignRange(patch.point.value, start, n);
  patch.weight.value.assignRange(patch.weight.value, start, n);
  patch.cpIndex.value.assignRange(patch.cpIndex.value, start, n);
  for (int i = 0; i < n; ++i) remap[unsigned(start + i)] = {target, i};
  patch.dim.value.y = float(count);
  remakeKnots(patch.vKnot.value, grid.v, count, patch.order.value.y);
}

// Where the patch stands in its parent's list, from its scene-tree row.
struct ListSlot {
  NodeListField* list = nullptr;
  int position = 0;
  int row = 0;
};

ListSlot listSlotOf(NurbsPatch& patch) {
  const int row = findSceneTreeItemIndex(&patch);
  if (row <= 0) throw &patch;
  const int parentRow = sceneTreeParentRow(row);
  const ChildFieldSlot slot = findChildFieldSlot(parentRow, row);
  Field* field = walkedField(sceneTreeRows[unsigned(parentRow)].node.get(), slot.field);
  if (!field || field->typeCode() != MFNode || slot.element < 0) throw &patch;
  return {static_cast<NodeListField*>(field), slot.element, row};
}

// A deep copy of the patch's row, placed right after it.
NurbsPatch& insertRowCopyAfter(NurbsPatch& patch, const ListSlot& slot) {
  int cursor = slot.row;
  Ptr<Node> copy = copyNodeFromRows(cursor);
  auto* piece = dynamic_cast<NurbsPatch*>(copy.get());
  if (!piece) throw &patch;
  insertNodeAfter(slot.list->value, slot.position, piece);
  piece->point.value = patch.point.value;
  piece->weight.value = patch.weight.value;
  piece->cpIndex.value = patch.cpIndex.value;
  piece->dim.value = patch.dim.value;
  piece->model = patch.model;
  return *piece;
}

void regenerateWithStems(NurbsPatch& patch) {
  if (patch.model) patch.syncStemCells();
  patch.regenerate();
}

void retargetCage(NurbsPatch& patch, M_<ControlPoint>& remap) {
  if (auto* model = dynamic_cast<Quiltex*>(patch.model)) model->retargetCageRunPoints(patch, remap);
}

void finishListedSplit(NurbsPatch& patch, NurbsPatch& piece, float fraction, bool useU) {
  if (auto* lock = dynamic_cast<Lock*>(&patch))
    if (auto* newLock = dynamic_cast<Lock*>(&piece))
      splitLockAttachments(*newLock, *lock, fraction, useU, dynamic_cast<Hair*>(selectedHair()));
  refreshAfterSceneEditKeepPanels();
  if (piece.model) piece.addCageVertexRuns();
}

}  // namespace

Ptr<NurbsPatch> splitPatchAtColumnShared(NurbsPatch& patch, int n, M_<Ptr<Node>>* list, int position,
                                         bool insert, M_<ControlPoint>& remap) {
  const Grid grid = checkedGrid(patch);
  requireCut(patch, n, grid.u);
  Ptr<NurbsPatch> piece = duplicateNurbsPatch(patch);
  remap.resize(grid.u * grid.v);
  keepColumns(patch, grid, n, grid.u - n, &patch, remap);
  keepColumns(*piece, grid, 0, n + 1, piece.get(), remap);
  if (insert && list) insertNodeAt(*list, position, piece.get());
  patch.update();
  piece->update();
  return piece;
}

namespace {

// The split of a listed patch along one direction: keep(patch, grid, first, count, target, remap)
// keeps `count` lines from `first`. The row split also syncs the patch's Stem cells before it
// regenerates; both sync the new piece's.
template <class Keep>
NurbsPatch* splitListedPatch(NurbsPatch& patch, int n, bool alongU, Keep keep) {
  const Grid grid = checkedGrid(patch);
  const int count = alongU ? grid.u : grid.v;
  requireCut(patch, n, count);
  const ListSlot slot = listSlotOf(patch);
  NurbsPatch& piece = insertRowCopyAfter(patch, slot);
  M_<ControlPoint> remap;
  remap.resize(grid.u * grid.v);
  keep(patch, grid, n, count - n, &patch, remap);
  if (alongU)
    patch.regenerate();
  else
    regenerateWithStems(patch);
  keep(piece, grid, 0, n + 1, &piece, remap);
  retargetCage(patch, remap);
  regenerateWithStems(piece);
  finishListedSplit(patch, piece, float(n) / float(count - 1), alongU);
  return &piece;
}

}  // namespace

NurbsPatch* splitPatchAtRow(NurbsPatch& patch, int n) {
  return splitListedPatch(patch, n, false, keepRows);
}

NurbsPatch* splitPatchAtColumn(NurbsPatch& patch, int n) {
  return splitListedPatch(patch, n, true, keepColumns);
}
