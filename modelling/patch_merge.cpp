#include "model/change_path.h"
#include "modelling/patch_merge.h"

#include <unordered_set>
#include <utility>

#include "commands/edit_modes.h"
#include "commands/patch_removal.h"
#include "commands/selection_state.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/patch_edge_match.h"
#include "model/quiltex.h"
#include "modelling/poly_edit.h"
#include "nodes/visual_aid.h"
#include "nurbs/cage_display.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "ui/control_panel.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "view/control_line_deletion.h"
#include "view/control_point_selection.h"
#include "view/merge_edge_hover.h"
#include "view/view_cursor.h"

namespace {



int columnsOf(const NurbsPatch& p) {
  return wholeCount(p.dim.value.x);
}
int rowsOf(const NurbsPatch& p) {
  return wholeCount(p.dim.value.y);
}

// Sides 2 and 4 change places across the mirror plane; 1 and 3 stay.
int mirroredSide(int side) {
  return side == 2 ? 4 : side == 4 ? 2 : side;
}

template <class T>
void reverseList(M_<T>& list) {
  for (int i = 0, j = list.count - 1; i < j; ++i, --j) std::swap(list.data[i], list.data[j]);
}

void joinLines(NurbsLine& r, NurbsLine& s, int sideS, int sideR) {
  if (sideS == 4) {
    s.reverseRows();
    reverseList(s.color.value);
  }
  if ((sideS == 2 || sideS == 4) && sideR == 2) {
    r.reverseRows();
    reverseList(r.color.value);
  }
  r.point.value.erase(0);
  r.designPoint.value.erase(0);
  r.cpIndex.value.erase(0);
  r.weight.value.erase(0);
  if (r.color.value.count) r.color.value.erase(0);
  s.point.value.appendArray(r.point.value);
  s.designPoint.value.appendArray(r.designPoint.value);
  s.cpIndex.value.appendArray(r.cpIndex.value);
  s.weight.value.appendArray(r.weight.value);
  s.color.value.appendArray(r.color.value);
  makeIntegerClampedKnots(s.point.value.count, s.uKnot.value);
  s.update();
}

void eraseRow(NurbsPatch& patch, int start, int u) {
  patch.point.value.eraseRange(start, u);
  patch.cpIndex.value.eraseRange(start, u);
  patch.weight.value.eraseRange(start, u);
}

// The net turned so that the side becomes its first row.
void turnSideToFirstRow(NurbsPatch& patch, int side) {
  if (side == 3) patch.turnNetHalf();
  if (side == 2) patch.turnNetRowsToColumns();
  if (side == 4) patch.turnNetColumnsToRows();
}

// The net turned from a net whose last row was the side (the inverse of turning the side to the
// last row).
void turnLastRowBack(NurbsPatch& patch, int side) {
  if (side == 1) patch.turnNetHalf();
  if (side == 2) patch.turnNetRowsToColumns();
  if (side == 4) patch.turnNetColumnsToRows();
}

bool isColumnSide(int side) {
  return side == 2 || side == 4;
}

// The number of points along the side.
int sideLength(const NurbsPatch& p, int side) {
  return isColumnSide(side) ? rowsOf(p) : columnsOf(p);
}

// Keeps the points of the columns from `first` on, `kept` of them, in every row.
void keepColumns(NurbsPatch& patch, int first, int kept) {
  const int u = columnsOf(patch), v = rowsOf(patch);
  for (int row = 0; row < v; ++row)
    for (int c = 0; c < kept; ++c) {
      const int from = row * u + first + c, to = row * kept + c;
      patch.point.value.data[to] = patch.point.value.data[from];
      patch.weight.value.data[to] = patch.weight.value.data[from];
      patch.cpIndex.value.data[to] = patch.cpIndex.value.data[from];
    }
  patch.point.value.resize(kept * v);
  patch.weight.value.resize(kept * v);
  patch.cpIndex.value.resize(kept * v);
  patch.dim.value.x = float(kept);
}

// r's net as it joins s: the row along r's side dropped (that side is s's edge), and the rest laid
// out in s's orientation, as turning r's side to its first row (reversed along its rows when the
// two patches face apart), dropping that row and turning back as s turns back gives it. Across
// opposite sides the turns cancel and only the shared row or column goes.
void layOutAbsorbedNet(NurbsPatch& r, int sideR, int sideS, bool faceApart) {
  const bool opposite = sideS + 2 == sideR || sideR + 2 == sideS;
  if (opposite && !faceApart) {
    const int u = columnsOf(r), v = rowsOf(r);
    if (sideR == 1) eraseRow(r, 0, u);
    if (sideR == 3) eraseRow(r, u * (v - 1), u);
    if (sideR == 1 || sideR == 3) r.dim.value.y -= 1;
    if (sideR == 4) keepColumns(r, 1, u - 1);
    if (sideR == 2) keepColumns(r, 0, u - 1);
    return;
  }
  turnSideToFirstRow(r, sideR);
  if (faceApart) r.reverseRows();
  dropFirstRow(r, nullptr);
  turnLastRowBack(r, sideS);
}

// s's point i moves to place map[i].
void renumberCageOfMovedNet(NurbsPatch& s, const M_<int>& map) {
  if (s.model) s.model->remapCageRunPointIndices(s, map);
}

// r's rows (laid out in s's orientation, as wide as s) put before or after s's rows.
void joinRows(NurbsPatch& s, NurbsPatch& r, bool before) {
  const int n = s.point.value.count, added = r.point.value.count;
  if (!before) {
    s.point.value.appendArray(r.point.value);
    s.weight.value.appendArray(r.weight.value);
    s.cpIndex.value.appendArray(r.cpIndex.value);
  } else {
    s.point.value.replaceRange(0, 0, r.point.value);
    s.weight.value.replaceRange(0, 0, r.weight.value);
    s.cpIndex.value.replaceRange(0, 0, r.cpIndex.value);
    M_<int> map;
    map.resize(n);
    for (int i = 0; i < n; ++i) map.data[i] = i + added;
    renumberCageOfMovedNet(s, map);
  }
  s.dim.value.y += r.dim.value.y;
  makeQuadraticBezierSplineKnots(s.vKnot.value, rowsOf(s));
}

// Every row of s widened by r's row of the same number, r's points before or after s's.
void joinColumns(NurbsPatch& s, NurbsPatch& r, bool before) {
  const int us = columnsOf(s), ur = columnsOf(r), v = rowsOf(s);
  const int u = us + ur;
  const int sAt = before ? ur : 0, rAt = before ? 0 : us;
  M_<int> map;
  map.resize(us * v);
  s.point.value.resize(u * v);
  s.weight.value.resize(u * v);
  s.cpIndex.value.resize(u * v);
  // From the last row up, so that no row is overwritten before it moved.
  for (int row = v - 1; row >= 0; --row) {
    for (int c = us - 1; c >= 0; --c) {
      const int from = row * us + c, to = row * u + sAt + c;
      s.point.value.data[to] = s.point.value.data[from];
      s.weight.value.data[to] = s.weight.value.data[from];
      s.cpIndex.value.data[to] = s.cpIndex.value.data[from];
      map.data[from] = to;
    }
    for (int c = 0; c < ur; ++c) {
      const int from = row * ur + c, to = row * u + rAt + c;
      s.point.value.data[to] = r.point.value.data[from];
      s.weight.value.data[to] = r.weight.value.data[from];
      s.cpIndex.value.data[to] = r.cpIndex.value.data[from];
    }
  }
  renumberCageOfMovedNet(s, map);
  s.dim.value.x = float(u);
  makeQuadraticBezierSplineKnots(s.uKnot.value, u);
}

std::unordered_set<const Node*> nodeSet(const M_<NurbsPatch*>& patches) {
  std::unordered_set<const Node*> nodes;
  for (NurbsPatch* patch : patches) nodes.insert(patch);
  return nodes;
}

// The mirror rules: which patch absorbs which, with the twins. Returns the surviving patch.
NurbsPatch* mergeWithTwins(M_<NurbsPatch*>& absorbed, NurbsPatch& a, NurbsPatch& b) {
  int& sideA = mergePick.sideA;
  int& sideB = mergePick.sideB;
  if (!a.mirror.value || !b.mirror.value) {
    mergePatchInto(absorbed, b, a, sideA, sideB);
    return &a;
  }
  NurbsPatch* twinA = a.mirrorPartner;
  NurbsPatch* twinB = b.mirrorPartner;
  if (twinA && twinB && twinA == &b) {
    mergePatchInto(absorbed, b, a, sideA, sideB);
    a.name = "";  // the two halves became one patch with no twin
  } else if (twinA && twinB) {
    mergePatchInto(absorbed, b, a, sideA, sideB);
    mergePatchInto(absorbed, *twinB, *twinA, sideA, sideB);
    twinA->loadPointsFromModel();
  } else if (twinB) {  // a middle patch takes both halves
    mergePatchInto(absorbed, b, a, sideA, sideB);
    sideA = mirroredSide(sideA);
    mergePatchInto(absorbed, *twinB, a, sideA, sideB);
  } else if (twinA) {  // the middle patch b survives
    mergePatchInto(absorbed, a, b, sideB, sideA);
    sideB = mirroredSide(sideB);
    mergePatchInto(absorbed, *twinA, b, sideB, sideA);
    mergePick.patchA = Ptr<Node>(&b);
    return &b;
  } else {
    mergePatchInto(absorbed, b, a, sideA, sideB);
  }
  return &a;
}

void removeAbsorbedPatches(Quiltex& model, M_<NurbsPatch*>& absorbed) {
  sortPatchesByOrder(absorbed);
  M_<Ptr<Node>> held;
  beginPatchRemoval(&model, held);
  deleteBuildRowsOf(nodeSet(absorbed));
  rebuildSceneTreeList();
  finishPatchRemoval(&model);
}

}  // namespace

void dropFirstRow(NurbsPatch& r, NurbsPatch* s) {
  const int u = columnsOf(r);
  eraseRow(r, 0, u);
  r.dim.value.y -= 1;
  makeQuadraticBezierSplineKnots(r.vKnot.value, rowsOf(r));
  if (!s) return;
  s->dim.value.y += float(rowsOf(r));
  makeQuadraticBezierSplineKnots(s->vKnot.value, rowsOf(*s));
}

void dropRowAfterLast(NurbsPatch& patch) {
  const int u = columnsOf(patch);
  eraseRow(patch, u * (rowsOf(patch) + 1), u);
  patch.dim.value.y -= 1;
}

void mergePatchInto(M_<NurbsPatch*>& absorbed, NurbsPatch& r, NurbsPatch& s, int sideS, int sideR) {
  bool listed = false;
  for (int i = absorbed.count - 1; i >= 0 && !listed; --i) listed = absorbed.data[i] == &r;
  if (!listed) absorbed.append(&r);
  auto* lineR = dynamic_cast<NurbsLine*>(&r);
  auto* lineS = dynamic_cast<NurbsLine*>(&s);
  if (lineR && lineS) return joinLines(*lineR, *lineS, sideS, sideR);
  if (sideLength(s, sideS) != sideLength(r, sideR)) throw &r.point;
  const int n = columnsOf(s) * rowsOf(s);
  if (s.point.value.count != n || s.weight.value.count < n || s.cpIndex.value.count < n) throw &s.point;
  s.weight.value.resize(n);
  s.cpIndex.value.resize(n);
  // r leaves the model with the merge, and its cage faces with it: they go now, since the turns
  // below renumber the cage entries of r's points, which no longer match once its shared row is cut.
  if (dynamic_cast<Quiltex*>(r.model)) r.collectOwnCageRuns();
  // s keeps its orientation; r is laid out to lie along s's side.
  layOutAbsorbedNet(r, sideR, sideS, s.insideOut.value != r.insideOut.value);
  if (isColumnSide(sideS))
    joinColumns(s, r, sideS == 4);
  else
    joinRows(s, r, sideS == 1);
}

void mergePickedPatches() {
  chooseViewCursor(kPlainViewCursor);
  NurbsPatch* a = mergePick.hovered();
  NurbsPatch* b = mergePick.matched();
  auto* model = dynamic_cast<Quiltex*>(mergePick.model.get());
  // The record holds the patches; one that left its model since it was hovered is not merged.
  if (!a || !b || a == b || !model || a->model != model || b->model != model) return mergePick.end();
  const Ptr<Node> keepA(a), keepB(b), keepModel(model);
  // The removal of the absorbed patches empties the node panel, which redraws the selected patch's
  // cage: the panel lets go now, while the model's point numbering still fits the nets.
  if (nodeControlPanel && nodeControlPanel->shownNode) nodeControlPanel->showNode(nullptr);
  model->clearSyncedPatchParts();
  M_<NurbsPatch*> absorbed;
  NurbsPatch* survivor = mergeWithTwins(absorbed, *a, *b);
  const Ptr<Node> keepSurvivor(survivor);
  clearControlPointSelection();
  removeAbsorbedPatches(*model, absorbed);
  survivor->update();
  survivor->syncStemCells();
  survivor->loadPointsFromModel();
  model->linkMirrorPartners();
  model->rebuildCageVertexTable();
  markCageChanged(*model);
  if (currentScene) currentScene->selLine.set(findSceneTreeItemIndex(survivor));
  mergePick.end();
  refreshAfterSceneEditKeepPanels();
  for (NurbsPatch* patch : model->patches) patch->ensureStem();
  if (model->autoJoin.value) joinCloseVerticesOfAllShownParts(*model);
  markModelChanged(*model);
  refreshSelectedVisualAid();
}

void mergePatches() {
  clearEditState();
  if (!g_cageDisplay.showPatchBorders) toggleShowPatchBordersMode();
  mergePick.state = 1;
  mergePick.model = Ptr<Node>(selectedTargetModel());
  chooseViewCursor(kMergeCursor);
  clearControlPointSelection();
  refreshSelectedVisualAid();
}

bool mergeModeClick() {
  if (mergePick.state != 1 || !mergePick.hovered()) return false;
  mergePickedPatches();
  return true;
}
