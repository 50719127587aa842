/*
 * Reshapes the tube and end caps of an extrusion already in the scene when a field of its Extrude
 * node changes. runExtrudeAction picks the handler; apart from the lock path, a handler gathers
 * the patches with extrusionParts and stops unless valid is set. extrudeGeometry then lifts the
 * cap from the stored base points, lays the top row, ties the seams and the rim, and spaces the
 * rows between. Changing the row count, or going to a cap or a hole, first cuts back the tube's
 * old control points and allocates new ones, which is why firstControlPoint and controlPointEnd in
 * the node must stay in step with the model's cp. Handlers close by storing the points and marking
 * the model's patches to be derived again.
 */
#include "model/change_path.h"
#include "modelling/extrusion_geometry.h"

#include <algorithm>
#include <utility>

#include "commands/transform_cp_update.h"
#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "modelling/hair_region_commands.h"
#include "modelling/patch_helpers.h"
#include "modelling/patch_mirroring.h"
#include "modelling/poly_edit.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "view/control_point_selection.h"
#include "view/hover_state.h"
#include "view/patch_point_mirror.h"

namespace {

// Eight border points of the cap plus the repeat of the first. A split tube stores 3 + 7 = 10
// columns for the same nine, because column 2 is held by both pieces.
constexpr int kShaftColumns = 9;

NurbsPatch* asPatch(const Ptr<Node>& node) {
  return dynamic_cast<NurbsPatch*>(node.get());
}

bool inScene(const Node* node) {
  return node && findSceneTreeItemIndex(node) >= 0;
}

// dim holds columns in x and rows in y. Points and control point indices are stored row by row, so
// row r, column k sits at r * columns + k.
int rowsOf(const NurbsPatch& patch) {
  return wholeCount(patch.dim.value.y);
}

int columnsOf(const NurbsPatch& patch) {
  return wholeCount(patch.dim.value.x);
}

// The tube's patches, in the order the handlers give them fresh points.
template <class Visit>
void forEachShaft(const ExtrusionParts& parts, Visit visit) {
  for (NurbsPatch* each : {parts.shaft, parts.twin, parts.secondShaft})
    if (each) visit(*each);
}

// Row `row` of the tube's column k (0 .. 8) lies in the shaft or, for a centred tube, in the second
// shaft from column 2 on.
struct TubeCell {
  NurbsPatch* patch;
  int index;
};

// Column 2 resolves to the shaft, so the second shaft's own column 0 is never reached through here
// and callers must copy it separately. In a split tube, row 2 and k = 8 give the second shaft's
// index 2 * 7 + 6 = 20; in a single shaft they give 2 * 9 + 8 = 26.
TubeCell tubeCell(const ExtrusionParts& parts, int row, int k) {
  if (!parts.secondShaft) return {parts.shaft, row * kShaftColumns + k};
  if (k <= 2) return {parts.shaft, row * 3 + k};
  return {parts.secondShaft, row * 7 + (k - 2)};
}

// Makes the cap's border name the control points of the tube's last row, so that moving one moves
// both. Only cpIndex is written; the positions must already agree, which setShaftTopRow sees to.
void bindCapBorder(NurbsPatch& cap, NurbsPatch& shaft, NurbsPatch* second) {
  const int w = columnsOf(cap);
  M_<int>& capIndices = cap.cpIndex.value;
  if (!second) {
    const int top = kShaftColumns * (rowsOf(shaft) - 1);
    for (int k = 0; k < kShaftColumns; ++k)
      capIndices[unsigned(capRing(k, w))] = shaft.cpIndex.value[unsigned(top + k)];
    return;
  }
  const int top = 3 * (rowsOf(shaft) - 1), secondTop = 7 * (rowsOf(*second) - 1);
  for (int k = 0; k <= 2; ++k) capIndices[unsigned(capRing(k, w))] = shaft.cpIndex.value[unsigned(top + k)];
  // Runs after the shaft's loop on purpose: k = 0 and k = 6 overwrite ring points 2 and 0 with the
  // second shaft's control points, the same ones bindSplitTube gives the shaft's seam columns.
  for (int k = 0; k < 7; ++k)
    capIndices[unsigned(capRing(k + 2, w))] = second->cpIndex.value[unsigned(secondTop + k)];
}

void bindBaseRow(NurbsPatch& shaft, const M_<int>& base, int w) {
  for (int k = 0; k < kShaftColumns; ++k) shaft.cpIndex.value[unsigned(k)] = base[unsigned(capRing(k, w))];
}

// The two pieces of a centred tube share their seams row by row, and row 0 names the rim.
void bindSplitTube(Extrude& extrude, const ExtrusionParts& parts, int w) {
  NurbsPatch& shaft = *parts.shaft;
  NurbsPatch& second = *parts.secondShaft;
  // The second shaft owns both seams: the shaft's column 0 takes its column 6 and the shaft's
  // column 2 takes its column 0.
  for (int r = std::min(rowsOf(shaft), rowsOf(second)) - 1; r >= 0; --r) {
    shaft.cpIndex.value[unsigned(r * 3)] = second.cpIndex.value[unsigned(r * 7 + 6)];
    shaft.cpIndex.value[unsigned(r * 3 + 2)] = second.cpIndex.value[unsigned(r * 7)];
  }
  // Row 0 must come after the seam loop, which has just written the shaft's row 0 too. The pieces
  // still agree there, as capRing gives the same rim point for columns 0 and 8.
  for (int k = 0; k <= 2; ++k)
    shaft.cpIndex.value[unsigned(k)] = extrude.baseIndices[unsigned(capRing(k, w))];
  for (int k = 0; k < 7; ++k)
    second.cpIndex.value[unsigned(k)] = extrude.baseIndices[unsigned(capRing(k + 2, w))];
}

// Rows startRow .. rows - 2 evenly between the rim (the cap's base points) and the top row.
void fillTubeRows(Extrude& extrude, const ExtrusionParts& parts, int startRow) {
  const int rows = rowsOf(*parts.shaft);
  const int w = columnsOf(*parts.rightCap);
  // The top row must be in place before this runs, since each row is interpolated towards it. With
  // 5 rows the step is 0.25, so rows 1 to 3 lie at a quarter, half and three quarters of the way;
  // a startRow of 0 also puts row 0 on the rim itself.
  const float step = 1.0f / float(rows - 1);
  for (int r = startRow; r <= rows - 2; ++r) {
    const float t = float(r) * step;
    for (int k = 0; k < kShaftColumns; ++k) {
      const Vec3<float>& b = extrude.basePoints[unsigned(capRing(k, w))];
      const TubeCell top = tubeCell(parts, rows - 1, k);
      const Vec3<float> tip = top.patch->point.value[unsigned(top.index)];
      const TubeCell cell = tubeCell(parts, r, k);
      cell.patch->point.value[unsigned(cell.index)] =
          b + Vec3<float>{t * (tip.x - b.x), t * (tip.y - b.y), t * (tip.z - b.z)};
    }
  }
  // Both pieces hold column 2; the shaft's copy was placed above.
  if (!parts.secondShaft) return;
  for (int r = startRow; r <= rows - 2; ++r)
    parts.secondShaft->point.value[unsigned(r * 7)] = parts.shaft->point.value[unsigned(r * 3 + 2)];
}

// Writes the right cap's points through setControlPoint, then derives the left cap from the
// result. The mirror step has to follow the loop, or the left cap would copy positions not yet
// stored.
void storeCapPoints(const ExtrusionParts& parts) {
  NurbsPatch& cap = *parts.rightCap;
  for (int i = cap.point.value.count - 1; i >= 0; --i) {
    const Vec3<float> p = cap.point.value[unsigned(i)];
    cap.setControlPoint(i, p.x, p.y, p.z);
  }
  if (!parts.leftCap) return;
  updateMirrorPatch(cap, *parts.leftCap);
  parts.leftCap->storePointsToModel();
}

bool boxModelling() {
  return currentScene && (currentScene->mode.value & kKnotCageViewModeBit);
}

}  // namespace

void rederiveExtrudedModel(Quiltex& model) {
  selectedCagePoints.resize(0);
  if (!boxModelling()) markPatchesRederived(model);
  markModified();
}

namespace {

void storeTube(const ExtrusionParts& parts) {
  forEachShaft(parts, [](NurbsPatch& patch) { patch.storePointsToModel(); });
}

// The model's cp is cut back to where the tube's points began, unless other edits have added points
// since: the tube then takes fresh points at the end and its old ones go at the next compaction.
bool isExtrusionPatch(const ExtrusionParts& parts, const NurbsPatch* patch) {
  return patch == parts.shaft || patch == parts.twin || patch == parts.secondShaft ||
         patch == parts.rightCap || patch == parts.leftCap;
}

// Whether the tube's points are still the last of the model's cp: nothing was added since, and no
// other patch names a point from firstControlPoint on (as after a compaction that renumbered them).
bool tubeHoldsTheTail(Extrude& extrude, const ExtrusionParts& parts) {
  // For example, with firstControlPoint 100 and controlPointEnd 145, a count of 145 passes and a
  // count of 150 means that something was appended since.
  const int count = parts.model->cp.value.count;
  if (count != extrude.controlPointEnd || extrude.firstControlPoint > count) return false;
  for (NurbsPatch* patch : parts.model->patches) {
    // The tube's own patches and the caps are skipped: they may name tail points, the caps through
    // their shared border, and their indices are renewed or unused after the cut.
    if (isExtrusionPatch(parts, patch)) continue;
    for (int index : patch->cpIndex.value)
      if (index >= extrude.firstControlPoint) return false;
  }
  return true;
}

void cutControlPointsBack(Extrude& extrude, const ExtrusionParts& parts) {
  Quiltex& model = *parts.model;
  const int count = model.cp.value.count;
  // After the cut the tube's cpIndex entries point past the end of cp, so the caller must allocate
  // new grids for its pieces at once, before anything reads the model's control points. cw is cut
  // with cp because the two run in parallel.
  if (tubeHoldsTheTail(extrude, parts)) {
    model.cp.value.resize(extrude.firstControlPoint);
    model.cw.value.resize(extrude.firstControlPoint);
    return;
  }
  // Nothing is removed here. The new points will start at the present end, so the next cut must
  // begin there and not at the old position.
  extrude.firstControlPoint = count;
}

void giveFreshPoints(Extrude& extrude, Quiltex& model, NurbsPatch* patch) {
  if (!patch) return;
  allocatePatchGrid(model, *patch, columnsOf(*patch), rowsOf(*patch));
  extrude.controlPointEnd = model.cp.value.count;
}

void insertAt(M_<Ptr<Node>>& list, int index, NurbsPatch* patch) {
  if (patch && indexOfNode(list, patch) < 0) list.insert(std::clamp(index, 0, list.count), patch);
}

// The remembered index is tried first and checked against the patch, since other edits may have
// shifted the list; otherwise the patch is searched for, and nothing happens when it is absent.
void eraseAt(M_<Ptr<Node>>& list, int index, NurbsPatch* patch) {
  if (index >= 0 && index < list.count && list.data[index].get() == patch) return list.erase(index);
  const int found = indexOfNode(list, patch);
  if (found >= 0) list.erase(found);
}

void removeCapMesh(Quiltex& model, NurbsPatch& cap) {
  model.handOverPatchEdgeVertices(cap);
  model.deletePatchTriangles(cap);
  model.deleteSeamTriangles(cap);
}

// ---- the field actions

// The end styles are radio buttons: the one set becomes TRUE, the others FALSE, after the caps went
// back into the model (cap) or out of it. Invalid parts when the style is on already or the
// extrusion is gone.
ExtrusionParts beginEndStyle(Extrude& extrude, bool cap, bool hole, bool spiderWebCenter) {
  const bool alreadyOn = (cap && extrude.cap.value) || (hole && extrude.hole.value) ||
                         (spiderWebCenter && extrude.spiderWebCenter.value);
  if (alreadyOn) return ExtrusionParts{};
  const ExtrusionParts parts = extrusionParts(extrude);
  if (!parts.valid) return parts;
  if (cap)
    insertCaps(extrude, parts);
  else
    removeCaps(extrude, parts);
  // The flags change only after the caps have moved, because removeCaps reads the old cap value to
  // tell whether the caps are in their build lists.
  extrude.cap.value = cap;
  extrude.hole.value = hole;
  extrude.spiderWebCenter.value = spiderWebCenter;
  if (cap) parts.rightCap->inCage = true;
  parts.model->rebuildCageVertexTable();
  return parts;
}

void finishEndStyle(const ExtrusionParts& parts) {
  Quiltex& model = *parts.model;
  storeTube(parts);
  model.rebuildCageVertexTable();
  refreshAfterSceneEditKeepPanels();
  rederiveExtrudedModel(model);
  markCageChanged(model);
  flushModelChanges(model);
  retessellateModel(model);
  rederiveExtrudedModel(model);  // from the cage as the stitch left it
}

void capOn(Extrude& extrude) {
  const ExtrusionParts parts = beginEndStyle(extrude, true, false, false);
  if (!parts.valid) return;
  // The cap flag is already set, so this also ties the cap to the old top row. That tie is
  // provisional: extrudeGeometry repeats it once the tube has its new control points.
  setShaftTopRow(extrude, parts);
  cutControlPointsBack(extrude, parts);
  // New grids are needed because a spider-web centre leaves the whole last row naming one control
  // point, and the row must open out again to meet the cap's border.
  forEachShaft(parts, [&](NurbsPatch& patch) { giveFreshPoints(extrude, *parts.model, &patch); });
  if (parts.leftCap) {
    updateMirrorPatch(*parts.rightCap, *parts.leftCap);
    if (parts.twin) updateMirrorPatch(*parts.shaft, *parts.twin);
    parts.leftCap->inCage = true;
  }
  extrudeGeometry(extrude, parts, 0);
  finishEndStyle(parts);
}

void holeOn(Extrude& extrude) {
  const ExtrusionParts parts = beginEndStyle(extrude, false, true, false);
  if (!parts.valid) return;
  setShaftTopRow(extrude, parts);
  cutControlPointsBack(extrude, parts);
  for (NurbsPatch* patch : {parts.shaft, parts.secondShaft, parts.twin})
    giveFreshPoints(extrude, *parts.model, patch);
  if (parts.twin) updateMirrorPatch(*parts.shaft, *parts.twin);
  extrudeGeometry(extrude, parts, 0);
  finishEndStyle(parts);
}

void spiderWebCenterOn(Extrude& extrude) {
  const ExtrusionParts parts = beginEndStyle(extrude, false, false, true);
  if (!parts.valid) return;
  // The rows below keep their places and no control points are allocated; only the last row closes
  // onto the cap's centre.
  collapseShaftTop(parts);
  if (parts.twin) updateMirrorPatch(*parts.shaft, *parts.twin);
  finishEndStyle(parts);
}

void applyDistance(Extrude& extrude) {
  // A lock has no tube to lay out here, so the node's own update handles the distance.
  if (dynamic_cast<Lock*>(extrude.rightCap.get())) return extrude.update();
  const ExtrusionParts parts = extrusionParts(extrude);
  if (!parts.valid) return;
  Quiltex& model = *parts.model;
  // The row count is unchanged, so the control points are kept and only positions move. Row 0 is
  // laid again as well, and the twin is mirrored afterwards from the finished shaft.
  extrudeGeometry(extrude, parts, 0);
  if (parts.twin) updateMirrorPatch(*parts.shaft, *parts.twin);
  storeTube(parts);
  rederiveExtrudedModel(model);
  markModelChanged(model);
  model.meshDirty = true;
  refreshSelectedVisualAid();
}

// A lock row: its last child lock goes and the lock extrusion runs again with the new count.
void reextrudeSelectedLock(Lock& lock) {
  if (lock.lock.value.count == 0) return;
  lock.lock.value.resize(lock.lock.value.count - 1);
  clearControlPointSelection();
  rebuildSceneTreeList();
  if (Node* hair = selectedHair()) hair->update();
  relinkMirrorPartsOfAllModels();
  extrudeSelectedLock();
}

void applyInsertions(Extrude& extrude) {
  // The clamp bounds the tube to between 3 and 257 rows (2 * insertions + 1) and keeps the later
  // divisions by rows - 1 and by insertions away from zero.
  extrude.insertions.value = std::clamp(extrude.insertions.value, 1, 128);
  if (auto* lock = dynamic_cast<Lock*>(selectedNodeIfAny())) return reextrudeSelectedLock(*lock);
  const ExtrusionParts parts = extrusionParts(extrude);
  if (!parts.valid) return;
  Quiltex& model = *parts.model;
  // The order is fixed: cut the old points, rebuild each piece with new ones, and only then lay
  // out the tube, which ties seams, rim and cap to the new indices.
  cutControlPointsBack(extrude, parts);
  forEachShaft(parts, [&](NurbsPatch& patch) { rebuildShaftRows(extrude, model, patch); });
  model.linkMirrorPartners();
  model.rebuildCageVertexTable();
  // Starting at row 1 leaves the positions in row 0 as the patches hold them; the row is still
  // tied to the rim's control points.
  extrudeGeometry(extrude, parts, 1);
  model.linkMirrorPartners();
  forEachShaft(parts, [](NurbsPatch& patch) {
    if (patch.editPositions.count > 0) patch.editPositions.data[0] = 0;
  });
  if (parts.twin) updateMirrorPatch(*parts.shaft, *parts.twin);
  if (parts.leftCap && extrude.cap.value) updateMirrorPatch(*parts.rightCap, *parts.leftCap);
  storeTube(parts);
  rederiveExtrudedModel(model);
  markCageChanged(model);
  flushModelChanges(model);
  retessellateModel(model);
  rederiveExtrudedModel(model);  // from the cage as the stitch left it
  markModelChanged(model);
  refreshSelectedVisualAid();
}

// The lock path: the selected points of the lock's strands moved from their starts by the transform
// tool's transform and, per patch, one more step of distance / insertions along the normal.
void moveLockPoints(Extrude& extrude) {
  if (!dynamic_cast<Lock*>(selectedNodeIfAny()) || !g_transformCP) return;
  TransformCP& tool = *g_transformCP;
  tool.translation.value = {0, 0, 0};
  // With distance 6 and insertions 3 the step is 2, so the first patch in the selection moves 2
  // along the normal, the second 4 and the third 6.
  const float step = extrude.distance.value / float(std::max(extrude.insertions.value, 1));
  ToolTransform transform = tool.transform();
  Matrix m;
  Node* previous = nullptr;
  int n = 0;
  // The two lists are read in pairs, entry s with start s, so the shorter one sets the limit.
  const int count = std::min(selectedControlPoints.count, selectedControlPointStarts.count);
  for (int s = 0; s < count; ++s) {
    const ControlPoint& entry = selectedControlPoints.data[s];
    auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
    auto* model = patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
    if (!model) continue;
    // A change of node counts as the next patch, so the selection must list each patch's points
    // together. A patch that came up again later would be moved one step further than its first
    // points.
    if (entry.node != previous) {
      previous = entry.node;
      const float reach = step * float(++n);
      const Vec3<float>& d = extrude.normal;
      // The translation is replaced, not added to, for each patch; the rest of the tool's
      // transform applies to all of them alike.
      transform.translation = {reach * d.x, reach * d.y, reach * d.z};
      m = transformMatrix(transform);
    }
    placeControlPointFromStart(tool, m, *patch, entry.index, selectedControlPointStarts.data[s], *model);
    if (patch->mirror.value) mirrorPatchPoint(entry.index, *patch);
  }
  tool.showAid();
  Quiltex* target = selectedTargetModel();
  if (target) markPatchesRederived(*target);
  if (currentScene) currentScene->rebuildModels();
  markModified();
  if (target) target->refreshSelectedPartAid();
  refreshSelectedVisualAid();
}

}  // namespace

// For a cap of 3 columns the walk is 0, 1, 2, 5, 8, 7, 6, 3, 0, which leaves out only point 4 in
// the middle. A k outside 0 .. 8 is taken to the nearer end.
int capRing(int k, int w) {
  const int ring[kShaftColumns] = {0, 1, 2, w + 2, 2 * w + 2, 2 * w + 1, 2 * w, w, 0};
  return ring[std::clamp(k, 0, kShaftColumns - 1)];
}

ExtrusionParts extrusionParts(Extrude& extrude) {
  ExtrusionParts parts;
  parts.model = dynamic_cast<Quiltex*>(extrude.model.get());
  parts.rightCap = asPatch(extrude.rightCap);
  parts.leftCap = asPatch(extrude.leftCap);
  parts.shaft = asPatch(extrude.shaft);
  parts.secondShaft = asPatch(extrude.secondShaft);
  // Parts returned from here may be partly filled with valid still false, so callers test valid
  // and not the pointers. The node keeps its state in this case.
  if (!parts.model || !parts.rightCap || !parts.shaft || !extrude.rightList) return parts;
  // The right cap itself is not looked up in the scene, because with a hole or a spider-web centre
  // it is rightly out of its list. The owners of the build lists are checked instead, before
  // rightList and leftList are used.
  const bool listsStand =
      inScene(extrude.rightListOwner.get()) && (!extrude.leftList || inScene(extrude.leftListOwner.get()));
  if (!inScene(parts.model) || !listsStand || !inScene(parts.shaft) ||
      (parts.secondShaft && !inScene(parts.secondShaft))) {
    extrude.dropState();
    return ExtrusionParts{};
  }
  if (parts.leftCap) parts.twin = parts.shaft->mirrorPartner;
  parts.valid = true;
  return parts;
}

// The lift is measured from basePoints and not from the present position, so repeated changes of
// distance do not add up: a base z of 1 with normal (0, 0, 1) and distance 0.5 gives 1.5 however
// often it runs.
void liftCap(Extrude& extrude, const ExtrusionParts& parts) {
  M_<Vec3<float>>& points = parts.rightCap->point.value;
  const Vec3<float>& n = extrude.normal;
  const float d = extrude.distance.value;
  for (int j = std::min(extrude.basePoints.count, points.count) - 1; j >= 0; --j)
    points.data[j] = extrude.basePoints.data[j] + Vec3<float>{d * n.x, d * n.y, d * n.z};
}

void setShaftTopRow(Extrude& extrude, const ExtrusionParts& parts) {
  liftCap(extrude, parts);
  const int w = columnsOf(*parts.rightCap);
  const int top = rowsOf(*parts.shaft) - 1;
  for (int k = 0; k < kShaftColumns; ++k) {
    const TubeCell cell = tubeCell(parts, top, k);
    cell.patch->point.value[unsigned(cell.index)] = parts.rightCap->point.value[unsigned(capRing(k, w))];
  }
  // tubeCell sends column 2 to the shaft, so the second shaft's copy of that seam point is filled
  // in here.
  if (parts.secondShaft)
    parts.secondShaft->point.value[unsigned(top * 7)] = parts.shaft->point.value[unsigned(top * 3 + 2)];
  if (extrude.cap.value) bindCapToShaft(parts);
}

void bindCapToShaft(const ExtrusionParts& parts) {
  bindCapBorder(*parts.rightCap, *parts.shaft, parts.secondShaft);
  if (parts.twin && parts.leftCap) bindCapBorder(*parts.leftCap, *parts.twin, nullptr);
}

void bindShaftBase(Extrude& extrude, const ExtrusionParts& parts) {
  const int w = columnsOf(*parts.rightCap);
  bindBaseRow(*parts.shaft, extrude.baseIndices, w);
  if (parts.twin) bindBaseRow(*parts.twin, extrude.mirrorBaseIndices, w);
}

void extrudeGeometry(Extrude& extrude, const ExtrusionParts& parts, int startRow) {
  setShaftTopRow(extrude, parts);
  if (parts.secondShaft) {
    bindSplitTube(extrude, parts, columnsOf(*parts.rightCap));
  } else {
    // The seam is wrapped before the base is bound, so that row 0 ends up with the rim's control
    // points whatever the wrap wrote there.
    forEachShaft(parts, [](NurbsPatch& patch) { patch.wrapSeamIndices(); });
    bindShaftBase(extrude, parts);
  }
  fillTubeRows(extrude, parts, startRow);
  // The collapse waits until the rows are filled. Done earlier, it would make the rows below aim
  // at the centre and turn the tube into a cone.
  if (extrude.spiderWebCenter.value) collapseShaftTop(parts);
  if (extrude.cap.value) storeCapPoints(parts);
  if (!parts.secondShaft) return;
  M_<Vec3<float>>& points = parts.secondShaft->point.value;
  for (int i = points.count - 1; i >= 0; --i) {
    const Vec3<float> p = points.data[i];
    parts.secondShaft->setControlPoint(i, p.x, p.y, p.z);
  }
}

int collapseLastRow(NurbsPatch& patch, const Vec3<float>& c) {
  // With 9 columns and 5 rows the last row starts at 36 and covers indices 36 to 44.
  const int u = columnsOf(patch), first = u * (rowsOf(patch) - 1);
  const int index = patch.cpIndex.value[unsigned(first)];
  for (int k = 0; k < u; ++k) {
    patch.point.value[unsigned(first + k)] = c;
    patch.cpIndex.value[unsigned(first + k)] = index;
  }
  return index;
}

void collapseShaftTop(const ExtrusionParts& parts) {
  const Vec3<float> centre = parts.rightCap->point.value[4u];
  const int index = collapseLastRow(*parts.shaft, centre);
  if (parts.twin && parts.leftCap) collapseLastRow(*parts.twin, parts.leftCap->point.value[4u]);
  // The second shaft takes the index returned for the shaft, so both pieces end in one shared
  // control point and cannot come apart there.
  if (!parts.secondShaft) return;
  NurbsPatch& second = *parts.secondShaft;
  const int first = 7 * (rowsOf(second) - 1);
  for (int k = 0; k < 7; ++k) {
    second.point.value[unsigned(first + k)] = centre;
    second.cpIndex.value[unsigned(first + k)] = index;
  }
}

void insertCaps(Extrude& extrude, const ExtrusionParts& parts) {
  // The order matters when both caps go into one list, since each insertion shifts what follows.
  // With the left cap at 3 and the right at 4, 3 must go in before 4; removeCaps takes them out in
  // the reverse order, so both remembered indices still fit.
  if (parts.leftCap && extrude.leftFirst) insertAt(*extrude.leftList, extrude.leftCapIndex, parts.leftCap);
  insertAt(*extrude.rightList, extrude.rightCapIndex, parts.rightCap);
  if (parts.leftCap && !extrude.leftFirst) insertAt(*extrude.leftList, extrude.leftCapIndex, parts.leftCap);
  parts.model->linkMirrorPartners();
  refreshAfterSceneEditKeepPanels();
}

void removeCaps(Extrude& extrude, const ExtrusionParts& parts) {
  Quiltex& model = *parts.model;
  removeCapMesh(model, *parts.rightCap);
  // With the cap flag off the caps are already out of their lists, so only the right cap's mesh
  // had to go.
  if (!extrude.cap.value) return;
  auto removeLeft = [&] {
    removeCapMesh(model, *parts.leftCap);
    eraseAt(*extrude.leftList, extrude.leftCapIndex, parts.leftCap);
  };
  if (parts.leftCap && !extrude.leftFirst) removeLeft();
  removeCapMesh(model, *parts.rightCap);
  eraseAt(*extrude.rightList, extrude.rightCapIndex, parts.rightCap);
  if (parts.leftCap && extrude.leftFirst) removeLeft();
  model.linkMirrorPartners();
  refreshAfterSceneEditKeepPanels();
}

void rebuildShaftRows(Extrude& extrude, Quiltex& model, NurbsPatch& patch) {
  // A quadratic Bezier spline of n spans has 2n + 1 control points, as neighbouring spans share
  // one: 1 insertion gives 3 rows, 4 give 9.
  const int rows = 2 * extrude.insertions.value + 1;
  const int columns = columnsOf(patch);
  allocatePatchGrid(model, patch, columns, rows);
  // Called once per piece, so the last call leaves the end of the whole tube here, the value
  // tubeHoldsTheTail later compares with the count.
  extrude.controlPointEnd = model.cp.value.count;
  patch.point.value.resize(columns * rows);
  makeQuadraticBezierSplineKnots(patch.vKnot.value, rows);
  patch.unweightPoints();
  patch.update();
}

void retessellateModel(Quiltex& model) {
  model.clearSyncedPatchParts();
  tessellateModelPatches(model);
  if (model.autoJoin.value) joinCloseVerticesOfAllShownParts(model);
}

// True means that the action belongs to this node, even if its handler stopped early for want of a
// valid extrusion. Another kind of node or an unlisted action gives false.
bool runExtrudeAction(Node* node, int action) {
  auto* extrude = dynamic_cast<Extrude*>(node);
  if (!extrude) return false;
  static const std::pair<OptionAction, void (*)(Extrude&)> actions[] = {
      {OptionAction::extrudeDistance, applyDistance},
      {OptionAction::extrudeInsertions, applyInsertions},
      {OptionAction::extrudeCap, capOn},
      {OptionAction::extrudeHole, holeOn},
      {OptionAction::extrudeSpiderWebCenter, spiderWebCenterOn},
      {OptionAction::extrudeLockPoints, moveLockPoints},
  };
  for (const auto& [each, run] : actions) {
    if (int(each) != action) continue;
    run(*extrude);
    return true;
  }
  return false;
}
