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

// The net turned so that the side becomes its last row (toLastRow) or its first row.
void turnSideToRow(NurbsPatch& patch, int side, bool toLastRow) {
  if (side == 1 && toLastRow) patch.turnNetHalf();
  if (side == 3 && !toLastRow) patch.turnNetHalf();
  if (side == 2) toLastRow ? patch.turnNetColumnsToRows() : patch.turnNetRowsToColumns();
  if (side == 4) toLastRow ? patch.turnNetRowsToColumns() : patch.turnNetColumnsToRows();
}

// The inverse of turnSideToRow (side, true).
void turnLastRowBack(NurbsPatch& patch, int side) {
  if (side == 1) patch.turnNetHalf();
  if (side == 2) patch.turnNetRowsToColumns();
  if (side == 4) patch.turnNetColumnsToRows();
}

void eraseRow(NurbsPatch& patch, int start, int u) {
  patch.point.value.eraseRange(start, u);
  patch.cpIndex.value.eraseRange(start, u);
  patch.weight.value.eraseRange(start, u);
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
  turnSideToRow(s, sideS, true);
  turnSideToRow(r, sideR, false);
  if (s.insideOut.value != r.insideOut.value) r.reverseRows();
  dropFirstRow(r, &s);
  s.point.value.appendArray(r.point.value);
  s.weight.value.appendArray(r.weight.value);
  s.cpIndex.value.appendArray(r.cpIndex.value);
  turnLastRowBack(s, sideS);
}

void mergePickedPatches() {
  chooseViewCursor(kPlainViewCursor);
  NurbsPatch* a = mergePick.hovered();
  NurbsPatch* b = mergePick.matched();
  auto* model = dynamic_cast<Quiltex*>(mergePick.model.get());
  // The record holds the patches; one that left its model since it was hovered is not merged.
  if (!a || !b || a == b || !model || a->model != model || b->model != model) return mergePick.end();
  const Ptr<Node> keepA(a), keepB(b), keepModel(model);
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
  model->regeneratePatches();
  if (currentScene) currentScene->selLine.set(findSceneTreeItemIndex(survivor));
  mergePick.end();
  refreshAfterSceneEditKeepPanels();
  for (NurbsPatch* patch : model->patches) patch->ensureStem();
  if (model->autoJoin.value) joinCloseVerticesOfAllShownParts(*model);
  model->runBuildCycle();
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
