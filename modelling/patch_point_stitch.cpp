/*
 * Works through the selected control points one at a time. The first entry is paired with the
 * nearest border point on the screen and moved onto it; a join then redirects the shared index in
 * the model's patches, and mirrored patches do the same for the partner pair. Each pass takes the
 * entries it has dealt with out of selectedControlPoints, and that shrinking list is what ends the
 * loop. Unused shared points are removed and the cage table rebuilt once, after the last pass,
 * because joins leave control points without users.
 */
#include "model/change_path.h"
#include "modelling/patch_point_stitch.h"

#include <cstdlib>

#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "modelling/poly_edit.h"
#include "nodes/visual_aid.h"
#include "nurbs/cage_display.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_net.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "view/control_point_selection.h"
#include "view/patch_point_mirror.h"
#include "view/view_camera.h"

namespace {

bool modeBitSet(int bit) {
  return currentScene && (currentScene->mode.value & bit);
}

// The box-modelling mode is the mode bit kKnotCageViewModeBit.
bool boxModellingMode() {
  return modeBitSet(kKnotCageViewModeBit);
}

int columnsOf(const NurbsPatch& patch) {
  return wholeCount(patch.dim.value.x);
}

bool isBorderPoint(int u, int v, int index) {
  if (u <= 0) return false;
  const int row = index / u, column = index % u;
  return column == 0 || column == u - 1 || row == 0 || row == v - 1;
}

// In back-face select mode, once the cage display has flagged the model's points, only the points
// it flagged as turned to the viewer.
bool shownFromFront(const Quiltex& model, const NurbsPatch& patch, int index) {
  if (!modeBitSet(kBackfaceSelectModeBit) || g_cageDisplay.model != &model) return true;
  // The flags are one list for the whole model, so a patch's point is looked up at firstPointIndex
  // + index. A list shorter than the model's point count is not used, and the point counts as
  // shown.
  if (g_cageDisplay.visible.count < model.patchPointCount) return true;
  return g_cageDisplay.visible.data[patch.firstPointIndex + index];
}

int sharedIndex(const PatchPoint& p) {
  return p.patch->cpIndex.value[unsigned(p.index)];
}

// The nearest border point on the screen of a shown cage, not sharing the point's control point.
bool nearestBorderCandidate(Quiltex& model, const PatchPoint& from, PatchPoint& found) {
  const Vec2<float> at = projectPoint(from.patch->designPoint.value[unsigned(from.index)], perspectiveView);
  // Points that already use this shared index are passed over, which also rules out the point
  // itself.
  const int own = sharedIndex(from);
  // Distances are compared squared, so 100000000 limits the search to points less than 10000 away
  // on the view plane.
  float best = 100000000.0f;
  bool any = false;
  for (int p = model.patches.count - 1; p >= 0; --p) {
    NurbsPatch& patch = *model.patches.data[p];
    if (!patch.cage.value) continue;
    const int u = columnsOf(patch), v = wholeCount(patch.dim.value.y);
    for (int i = patch.designPoint.value.count - 1; i >= 0; --i) {
      if (!isBorderPoint(u, v, i) || patch.cpIndex.value[unsigned(i)] == own || !shownFromFront(model, patch, i)) continue;
      const Vec2<float> q = projectPoint(patch.designPoint.value.data[i], perspectiveView);
      const float d = (q.x - at.x) * (q.x - at.x) + (q.y - at.y) * (q.y - at.y);
      // An equal distance does not replace the earlier find. As both loops run downwards, a tie
      // goes to the later patch, and within a patch to the higher index.
      if (d >= best) continue;
      best = d;
      found = {&patch, i};
      any = true;
    }
  }
  return any;
}

// The point takes the target's position, weighted by its own weight, in the patch and the model.
void movePointOnto(Quiltex& model, const PatchPoint& s, const PatchPoint& n) {
  NurbsPatch& patch = *s.patch;
  const Vec3<float> to = n.patch->designPoint.value[unsigned(n.index)];
  // point and the model's cp hold the position multiplied by the weight, designPoint the plain
  // one: a target at (2, 0, 4) with weight 0.5 is stored as (1, 0, 2) in the first two. Writing
  // the plain position there would shift the surface.
  const float w = patch.weight.value[unsigned(s.index)];
  const Vec3<float> weighted{to.x * w, to.y * w, to.z * w};
  patch.point.value[unsigned(s.index)] = weighted;
  patch.designPoint.value[unsigned(s.index)] = to;
  model.cp.value[unsigned(sharedIndex(s))] = weighted;
  if (patch.mirror.value) mirrorPatchPoint(s.index, patch);
}

// Keeps the row and turns the column round: with u = 5, index 6 is row 1, column 1 and becomes 5 *
// 2 - 1 - 1 = 8, row 1, column 3. The middle column of an odd row maps to itself.
PatchPoint mirroredInRow(const PatchPoint& p) {
  const int u = columnsOf(*p.patch);
  if (u <= 0) return p;
  return {p.patch, u * (p.index / u + 1) - (p.index % u) - 1};
}

PatchPoint partnerOf(const PatchPoint& p) {
  if (p.patch->mirrorPartner) return {p.patch->mirrorPartner, p.index};
  return mirroredInRow(p);
}

// A twin patch is addressed with the other patch's index, which its own net need not hold, so
// partner points are tested here before a join reads their cpIndex.
bool insidePatch(const PatchPoint& p) {
  return p.index >= 0 && p.index < p.patch->cpIndex.value.count;
}

// Every reference to from's shared control point takes to's.
void joinShared(Quiltex& model, const PatchPoint& from, const PatchPoint& to) {
  model.replaceCpIndexInPatches(sharedIndex(from), sharedIndex(to));
}

void joinPlain(Quiltex& model, const PatchPoint& s, const PatchPoint& n) {
  joinShared(model, s, n);
  if (!n.patch->showAll.value) model.updateCageRunsAtPoint(*n.patch, n.index);
}

// When the two-step neighbours already share a control point, the one-step neighbours are joined.
void propagateAlongBorders(Quiltex& model, const PatchPoint& p, const PatchPoint& q) {
  const BorderSteps sp = borderNeighbours(columnsOf(*p.patch), p.index, wholeCount(p.patch->dim.value.y));
  const BorderSteps sq = borderNeighbours(columnsOf(*q.patch), q.index, wholeCount(q.patch->dim.value.y));
  // The two borders may run in opposite directions, so both directions of p are tried against both
  // of q. With index 2 on the first row of two 5-wide patches, the steps are {1, 3} and {0, 4}; if
  // both patches share point 0, their points 1 are joined.
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y) {
      if (sp.two[x] < 0 || sq.two[y] < 0) continue;
      if (sharedIndex({p.patch, sp.two[x]}) != sharedIndex({q.patch, sq.two[y]})) continue;
      if (sp.one[x] >= 0 && sq.one[y] >= 0) joinShared(model, {p.patch, sp.one[x]}, {q.patch, sq.one[y]});
    }
  // Within one patch, two points with a single point between them would close onto each other, so
  // that point joins too: with u = 5, 10 and 12 give 11 in the row, 2 and 12 give 7 in the column.
  if (p.patch != q.patch) return;
  const int u = columnsOf(*p.patch);
  const int between = (p.index + q.index) / 2;
  const bool twoApartInRow = p.index / u == q.index / u && std::abs(p.index - q.index) == 2;
  const bool twoApartInColumn = p.index % u == q.index % u && std::abs(p.index - q.index) == 2 * u;
  if (twoApartInRow || twoApartInColumn) joinShared(model, {p.patch, between}, p);
}

// The patches (with the point index in each) that use the shared control point.
M_<PatchPoint> usersOf(Quiltex& model, int shared) {
  M_<PatchPoint> users;
  for (NurbsPatch* patch : model.patches)
    for (int i = 0; i < patch->cpIndex.value.count; ++i)
      if (patch->cpIndex.value.data[i] == shared) users.append({patch, i});
  return users;
}

void boxStitch(Quiltex& model, const PatchPoint& s, const PatchPoint& n) {
  // Both user lists are gathered before any join, since joins rewrite the indices by which the
  // users are found. The pair itself is joined last.
  const M_<PatchPoint> first = usersOf(model, sharedIndex(s));
  const M_<PatchPoint> second = usersOf(model, sharedIndex(n));
  for (const PatchPoint& a : first)
    for (const PatchPoint& b : second) {
      propagateAlongBorders(model, a, b);
      dropSelectedControlPoint(a.patch, a.index);
      dropSelectedControlPoint(b.patch, b.index);
    }
  joinShared(model, s, n);
}

void stitchPair(Quiltex& model, const PatchPoint& s, const PatchPoint& n, bool partners, const PatchPoint& sp,
                const PatchPoint& np) {
  if (boxModellingMode()) {
    boxStitch(model, s, n);
    if (partners && insidePatch(sp) && insidePatch(np)) boxStitch(model, sp, np);
    return;
  }
  joinPlain(model, s, n);
  if (partners && insidePatch(sp) && insidePatch(np)) {
    joinPlain(model, sp, np);
    dropSelectedControlPoint(sp.patch, sp.index);
    dropSelectedControlPoint(np.patch, np.index);
  }
  dropSelectedControlPoint(n.patch, n.index);
}

void stitchFirstSelected(Quiltex& model, bool join) {
  // The entry is copied because the list is erased from further down, which would put another
  // entry in its place.
  const ControlPoint first = selectedControlPoints.data[0];
  auto* patch = dynamic_cast<NurbsPatch*>(first.node);
  if (!patch || first.index < 0 || first.index >= patch->cpIndex.value.count)
    return dropSelectedControlPoint(patch, first.index);
  const PatchPoint s{patch, first.index};
  PatchPoint n;
  if (!nearestBorderCandidate(model, s, n)) return dropSelectedControlPoint(patch, s.index);
  // The move comes before the join, so the point's weighted position goes into the shared control
  // point it still owns, not into the target's.
  movePointOnto(model, s, n);
  PatchPoint sp, np;
  const bool partners = mirrorPartnerPoints(s, n, sp, np);
  if (join) {
    stitchPair(model, s, n, partners, sp, np);
  } else {
    if (partners) {
      dropSelectedControlPoint(sp.patch, sp.index);
      dropSelectedControlPoint(np.patch, np.index);
    }
    dropSelectedControlPoint(n.patch, n.index);
  }
  dropSelectedControlPoint(patch, s.index);
  patch->update();
}

}  // namespace

bool mirrorPartnerPoints(const PatchPoint& a, const PatchPoint& b, PatchPoint& partnerA,
                         PatchPoint& partnerB) {
  // The partner arguments stay unset on false, so callers must test the result before reading
  // them.
  if (!a.patch->mirror.value || !b.patch->mirror.value) return false;
  partnerA = partnerOf(a);
  partnerB = partnerOf(b);
  return true;
}

BorderSteps borderNeighbours(int u, int index, int v) {
  BorderSteps steps;
  if (u <= 0 || v <= 0 || index < 0 || index >= u * v || !isBorderPoint(u, v, index)) return steps;
  const int row = index / u, column = index % u;
  auto along = [&](int direction, int dr, int dc) {
    for (int k = 1; k <= 2; ++k) {
      const int r = row + k * dr, c = column + k * dc;
      // Row and column are checked separately, so a step past the end of a row gives -1 instead of
      // wrapping into the next. In a 4 x 3 grid, corner 0 gives one = {1, 4} and two = {2, 8};
      // index 1 gives one = {0, 2} and two = {-1, 3}.
      const int at = r >= 0 && r < v && c >= 0 && c < u ? r * u + c : -1;
      (k == 1 ? steps.one : steps.two)[direction] = at;
    }
  };
  const bool onRowEdge = row == 0 || row == v - 1, onColumnEdge = column == 0 || column == u - 1;
  if (onRowEdge && onColumnEdge) {
    along(0, 0, column == 0 ? 1 : -1);
    along(1, row == 0 ? 1 : -1, 0);
  } else if (onRowEdge) {
    along(0, 0, -1);
    along(1, 0, 1);
  } else {
    along(0, -1, 0);
    along(1, 1, 0);
  }
  return steps;
}

void dropSelectedControlPoint(const NurbsPatch* patch, int index) {
  // Runs from the end so that an erase does not shift entries still to be tested; duplicates of
  // the entry go as well.
  for (int k = selectedControlPoints.count - 1; k >= 0; --k) {
    const ControlPoint& entry = selectedControlPoints.data[k];
    if (entry.node == patch && entry.index == index) selectedControlPoints.erase(k);
  }
}

void stitchSelectedPatchPoints(Quiltex& model, bool join) {
  if (selectedControlPoints.count == 0) return;
  while (selectedControlPoints.count > 0) {
    const int before = selectedControlPoints.count;
    stitchFirstSelected(model, join);
    // An entry whose node is not a NurbsPatch reaches dropSelectedControlPoint as a null patch and
    // matches nothing there. Erasing it here keeps the loop from running forever.
    if (selectedControlPoints.count == before) selectedControlPoints.erase(0);
  }
  clearControlPointSelection();
  model.removeUnusedControlPoints();
  markModified();
  model.rebuildCageVertexTable();
  markModelChanged(model);
  markCageChanged(model);
  refreshSelectedVisualAid();
}
