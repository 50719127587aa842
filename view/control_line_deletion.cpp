/*
 * Lets the mouse choose whole rows or columns of control points, then deletes them or selects
 * their points. Each mouse move runs deletePreviewPass, which refills the lists in lineDeletion
 * from the first segment hit, follows that line into joined patches and repaints the cage. A press
 * goes to clickChosenLines, which acts on what the last move left there. Deletion keeps a fixed
 * order: both lists learn which neighbour goes with each line, the lines are removed, patches that
 * are too small leave the scene tree, and the model's lists are then rebuilt and cleaned up.
 */
#include "model/change_path.h"
#include "view/control_line_deletion.h"

#include <unordered_map>
#include <unordered_set>

#include "anim/anim.h"
#include "anim/morph_point_pruning.h"
#include "core/control_point.h"
#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/node.h"
#include "core/program_state.h"
#include "core/edit_mode.h"
#include "core/scene.h"
#include "model/line_plan.h"
#include "model/line_plan_walk.h"
#include "model/quiltex.h"
#include "model/removed_patches.h"
#include "nodes/geometry_data.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "nurbs/cage_display.h"
#include "nurbs/cage_line_writers.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_index_terms.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "view/control_line_inserts.h"
#include "view/complete_line_preview.h"
#include "view/cage_segment_scan.h"
#include "view/control_point_selection.h"
#include "view/curve_point_inserts.h"
#include "view/hover_state.h"
#include "view/transform_cp_starts.h"
#include "view/transform_handles.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

// State 0 is idle, states 1 and 2 let mouse moves run the preview, and a press is taken in state
// 2. A move that hits nothing empties the lists but leaves the state as it was.
LineDeletion lineDeletion;
EDITOR_STATE(lineDeletion)

namespace {

constexpr int kPanCursor = 108;
constexpr Color3f kCageCyan{0, 1, 1};
constexpr Color3f kChosenInSelectMode{1, 0, 0};
constexpr Color3f kChosenForDeletion{0, 0, 1};

int columnsOf(const NurbsPatch& patch) {
  return int(patch.dim.value.x);
}
int rowsOf(const NurbsPatch& patch) {
  return int(patch.dim.value.y);
}

// The mirror image of column u in a row of w points of a patch that mirrors onto itself.
int mirroredColumn(int u, int w) {
  // In a row of 5, column 1 gives 5 * 1 - 1 - 1 = 3 and column 2 gives itself. A point index works
  // too: 6 gives 8, its image in the same row.
  return w * (u / w + 1) - (u % w) - 1;
}

// The shift is left out of the comparison, so an entry built with shift 0 matches the same line
// whichever neighbour was settled for it.
bool listed(const M_<DelCtrlLn>& list, const DelCtrlLn& entry) {
  for (const DelCtrlLn& each : list)
    if (each.patch == entry.patch && each.line == entry.line && each.isRow == entry.isRow) return true;
  return false;
}

// The lines were chosen: the mirror images follow and the next click applies.
bool linesChosen(NurbsPatch& patch) {
  // The images are made afresh from the chosen lines. If those already include their own images
  // nothing is added, because a line standing in both lists would be removed twice.
  lineDeletion.mirroredLines.resize(0);
  if (!linesHaveMirrors()) addMirroredLines();
  lineDeletion.patch = &patch;
  lineDeletion.state = 2;
  return true;
}

// How many patches of the model use each model control point.
std::unordered_map<int, int> patchesPerPoint(Quiltex& model) {
  std::unordered_map<int, int> uses;
  for (NurbsPatch* patch : model.patches) {
    // A patch that names the same model point several times counts once for it, so a count above 1
    // means that different patches meet there.
    std::unordered_map<int, bool> seen;
    for (int index : patch->cpIndex.value)
      if (!seen[index]) {
        seen[index] = true;
        ++uses[index];
      }
  }
  return uses;
}

// k numbers the patch's own points and cpIndex turns it into the model's point number. An index
// outside the list, such as one in the row after the last, counts as not shared.
bool sharedPoint(const NurbsPatch& patch, int k, const std::unordered_map<int, int>& uses) {
  if (k < 0 || k >= patch.cpIndex.value.count) return false;
  const auto found = uses.find(patch.cpIndex.value.data[k]);
  return found != uses.end() && found->second > 1;
}

void removeLinePair(NurbsPatch& patch, const DelCtrlLn& entry) {
  if (entry.isRow) {
    patch.removeRow(entry.line);
    patch.removeRow(entry.line + entry.shift);
  } else {
    patch.removeColumn(entry.line);
    patch.removeColumn(entry.line + entry.shift);
  }
  patch.weightPoints();
  // The first edit position may now lie past the shortened point list, so it falls back to point
  // 0.
  if (patch.editPositions.count > 0 && patch.editPositions.data[0] >= patch.designPoint.value.count)
    patch.editPositions.data[0] = 0;
  // Both knot vectors are made again from the new line counts, as quadratic Bezier splines
  // whatever kind they were before.
  patch.uKnot.value.resize(0);
  patch.vKnot.value.resize(0);
  makeQuadraticBezierSplineKnots(patch.uKnot.value, columnsOf(patch));
  makeQuadraticBezierSplineKnots(patch.vKnot.value, rowsOf(patch));
  patch.update();
}

void lowerLaterLines(M_<DelCtrlLn>& list, const DelCtrlLn& removed) {
  for (DelCtrlLn& each : list)
    if (each.patch == removed.patch && each.isRow == removed.isRow &&
        each.line > removed.line + removed.shift)
      each.line -= 2;
}

Quiltex* modelOfPatch(NurbsPatch* patch) {
  return patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
}

// The chosen line as the cage walk's record: a row line runs along u (a new row's record), a column
// line along v; the walk measures t from the even line of the pair the line belongs to, so an odd
// line sits at t 1.
Insert walkRecordOf(const DelCtrlLn& entry, bool ascending) {
  Insert record;
  record.patch = entry.patch;
  record.alongColumn = !entry.isRow;
  record.line = entry.line;
  record.t = roundUpToJoint(entry.line) == entry.line ? 0.0f : 1.0f;
  record.ascending = ascending;
  // The last segment across the line starts one point before the far border: 5 columns give 3, so
  // the record runs from 0 to 3 or from 3 to 0.
  const int last = (entry.isRow ? columnsOf(*entry.patch) : rowsOf(*entry.patch)) - 2;
  record.from = ascending ? 0 : last;
  record.to = ascending ? last : 0;
  return record;
}

// The line a walk record stands on: the even line of its pair at t 0, the other line at t 1.
int walkedLine(const Insert& record) {
  const int joint = roundUpToJoint(record.line);
  if (record.t < 0.5f) return joint;
  return joint == record.line ? record.line + 1 : record.line;
}

// Follows the chosen line through the shared cage from one end of its patch into the joined
// patches, appending each patch's line; true when the walk came round to a line already chosen (a
// ring: the other end adds nothing). A damaged cage table ends the walk, logged.
bool continueChosenLine(Quiltex& model, const DelCtrlLn& entry, bool ascending) {
  M_<Insert> chain;
  chain.append(walkRecordOf(entry, ascending));
  LineWalkEnd end = LineWalkEnd::border;
  try {
    end = followLineAcrossCage(model, chain);
  } catch (...) {
    appendDebugLog(String("delete line: the cage of model ") + model.name + " could not be followed");
    // False does not undo the choice: the lines found so far stay, and after the first walk the
    // caller still tries the other direction.
    return false;
  }
  // Record 0 is the line the walk started from, which is already chosen. The test against the list
  // keeps a line that is met again from being appended twice.
  for (int k = 1; k < chain.count; ++k) {
    const Insert& record = chain.data[k];
    const DelCtrlLn joined{record.patch, walkedLine(record), !record.alongColumn, 0};
    if (!listed(lineDeletion.chosenLines, joined)) lineDeletion.chosenLines.append(joined);
  }
  return end == LineWalkEnd::closed;
}

// The chosen line and its continuation through the cage, from its far end and, unless that walk
// closed a ring, from its near end.
void chooseLineWithContinuation(NurbsPatch& patch, const DelCtrlLn& entry) {
  if (listed(lineDeletion.chosenLines, entry)) return;
  lineDeletion.chosenLines.append(entry);
  Quiltex* model = modelOfPatch(&patch);
  // Without a cage table there are no joins to follow, and the choice stays with this one line.
  if (!model || model->cageTable.count == 0) return;
  if (!continueChosenLine(*model, entry, true)) continueChosenLine(*model, entry, false);
}

}  // namespace

bool chooseRowAtSegment(NurbsPatch& patch, const Matrix& toView, int index, int other) {
  lineDeletion.onMirrorCentre = false;
  if (!patch.cage.value || columnsOf(patch) < 1) return false;
  if (!cageSegmentUnderMouse(patch, toView, index, other)) return false;
  // Points are numbered row by row, so with 5 columns a segment from point 7 to 8 lies in row 7 /
  // 5 = 1.
  chooseLineWithContinuation(patch, DelCtrlLn{&patch, index / columnsOf(patch), true, 0});
  return linesChosen(patch);
}

bool chooseColumnAtSegment(NurbsPatch& patch, const Matrix& toView, int index, int other) {
  // Cleared ahead of the early returns, so that a miss does not keep the answer of an earlier
  // column.
  lineDeletion.onMirrorCentre = false;
  const int columns = columnsOf(patch);
  if (!patch.cage.value || columns < 1) return false;
  if (!cageSegmentUnderMouse(patch, toView, index, other)) return false;
  const int u = index % columns;
  chooseLineWithContinuation(patch, DelCtrlLn{&patch, u, false, 0});
  // The centre exists in a patch that mirrors onto itself: with 5 columns it is column 2.
  lineDeletion.onMirrorCentre = patch.mirror.value && !patch.mirrorPartner && u == columns / 2;
  return linesChosen(patch);
}

// A line of a patch with a partner needs the line of the same number there, a column of a patch
// without one needs its mirrored column, and a row without a partner is its own image. The mirror
// flag is not read here; for an unmirrored patch a false answer does no harm, since
// addMirroredLines skips it.
bool linesHaveMirrors() {
  const M_<DelCtrlLn>& chosen = lineDeletion.chosenLines;
  for (const DelCtrlLn& each : chosen) {
    if (NurbsPatch* partner = each.patch->mirrorPartner) {
      if (!listed(chosen, {partner, each.line, each.isRow, 0})) return false;
    } else if (!each.isRow) {
      if (!listed(chosen, {each.patch, mirroredColumn(each.line, columnsOf(*each.patch)), false, 0}))
        return false;
    }
  }
  return true;
}

void addMirroredLines() {
  const M_<DelCtrlLn>& chosen = lineDeletion.chosenLines;
  for (int k = chosen.count - 1; k >= 0; --k) {
    const DelCtrlLn& each = chosen.data[k];
    if (!each.patch->mirror.value) continue;
    if (NurbsPatch* partner = each.patch->mirrorPartner) {
      lineDeletion.mirroredLines.append({partner, each.line, each.isRow, each.shift});
    } else if (!each.isRow) {
      // The centre column is its own image and is left out: with 5 columns, column 2 gives d = 3,
      // which equals line + 1. Column 1 gives d = 4, so column 3 is added.
      const int d = mirroredColumn(each.line, columnsOf(*each.patch)) + 1;
      if (d != each.line + 1) lineDeletion.mirroredLines.append({each.patch, d - 1, false, each.shift});
    }
  }
}

bool isPointOnChosenLine(const NurbsPatch& patch, int k, const M_<DelCtrlLn>& list) {
  const int columns = columnsOf(patch);
  if (columns < 1) return false;
  for (const DelCtrlLn& each : list)
    if (each.patch == &patch && each.line == (each.isRow ? k / columns : k % columns)) return true;
  return false;
}

// The chosen lines' points into the owner table: each line's own points by its knot kinds, a row's
// first point where its kind selects it instead, and the shared cage's points lying on a line.
void claimChosenLinePoints(Quiltex& model, M_<NurbsPatch*>& owners) {
  M_<ControlPoint> firstPoints;
  M_<Vec3<float>> firstStarts;
  for (const DelCtrlLn& each : lineDeletion.chosenLines) {
    NurbsPatch& patch = *each.patch;
    if (each.isRow)
      claimRowLine(each.line, columnsOf(patch), rowsOf(patch), owners, patch, firstPoints, firstStarts);
    else
      claimColumnLine(each.line, columnsOf(patch), rowsOf(patch), patch, owners);
  }
  for (const ControlPoint& first : firstPoints) {
    auto* patch = static_cast<NurbsPatch*>(first.node);
    // The owner table is numbered over the whole model, so the patch's first point index is added
    // to the index within the patch.
    owners[unsigned(patch->firstPointIndex + first.index)] = patch;
  }
  for (const CtrlPolyPoint& entry : model.cageTable) {
    NurbsPatch* patch = entry.patch;
    if (patch && patch->cage.value && isPointOnChosenLine(*patch, entry.index, lineDeletion.chosenLines))
      owners[unsigned(patch->firstPointIndex + entry.index)] = patch;
  }
}

void selectChosenLinePoints(Quiltex& model) {
  lineDeletion.state = 0;
  // Without accumulate the old selection is emptied before it is mapped, so the owner table starts
  // with no points from it. With accumulate the old points enter the table and are kept.
  if (!accumulateSelection) {
    selectedControlPointStarts.resize(0);
    selectedControlPoints.resize(0);
  }
  M_<NurbsPatch*> owners;
  model.mapSelectedPointsToPatches(owners);
  claimChosenLinePoints(model, owners);
  // The selection is rebuilt from the owner table, which has one place for each point number, so a
  // point that was selected before and also lies on a chosen line appears once.
  selectedControlPoints.resize(0);
  selectedControlPointStarts.resize(0);
  for (int i = 0; i < owners.count; ++i)
    if (NurbsPatch* patch = owners.data[i]) {
      const int k = i - patch->firstPointIndex;
      selectedControlPoints.append(ControlPoint{patch, k});
      selectedControlPointStarts.append(patch->designPoint.value[unsigned(k)]);
    }
  initTransformCPFromSelection();
  placeTransformCPHandles();
  refreshSelectedVisualAid();
}

// Must run while the patches are whole, because it reads their line counts and the sharing of
// their points. The shift it stores is what removeLinePair and lowerLaterLines later rely on.
void prepareLineDeletion(Quiltex& model, M_<DelCtrlLn>& list) {
  const std::unordered_map<int, int> uses = patchesPerPoint(model);
  for (DelCtrlLn& each : list) {
    each.shift = 0;
    const NurbsPatch& patch = *each.patch;
    const int columns = columnsOf(patch), rows = rowsOf(patch);
    if (each.isRow) {
      const int next = (each.line + 1) * columns;
      if (each.line >= rows - 1 || sharedPoint(patch, next, uses) ||
          sharedPoint(patch, next + columns - 1, uses))
        each.shift = -1;
    } else {
      const int next = each.line + 1;
      if (each.line >= columns - 2 || sharedPoint(patch, next, uses) ||
          sharedPoint(patch, (rows - 1) * columns + next, uses))
        each.shift = -1;
    }
  }
}

// With 7 columns, chosen column 1 (shift 0) and its image 5 (shift -1), the first removal takes
// columns 1 and 2 and lowers the image to 3. The second then takes 3 and 2, the old 5 and 4, and
// the old columns 0, 3 and 6 remain.
void deleteLinesFromPatches(M_<DelCtrlLn>& list, M_<DelCtrlLn>* other, M_<NurbsPatch*>& doomed) {
  for (int k = 0; k < list.count; ++k) {
    // A copy is needed: with shift -1, lowerLaterLines lowers this very entry in the list as well.
    const DelCtrlLn entry = list.data[k];
    NurbsPatch& patch = *entry.patch;
    lowerLaterLines(list, entry);
    if (other) lowerLaterLines(*other, entry);
    const int count = entry.isRow ? rowsOf(patch) : columnsOf(patch);
    // Two lines go at a time, so 5 lines become 3, while a patch of 3 would be left with a single
    // line.
    if (count > 3) {
      removeLinePair(patch, entry);
      continue;
    }
    bool already = false;
    for (NurbsPatch* each : doomed) already |= each == &patch;
    if (!already) doomed.append(&patch);
  }
}

// Neighbours are swapped until a pass changes nothing. Patches with equal indices are not swapped,
// so the loop ends.
void sortPatchesByOrder(M_<NurbsPatch*>& patches) {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int k = 0; k + 1 < patches.count; ++k)
      if (patches.data[k + 1]->patchListIndex < patches.data[k]->patchListIndex) {
        std::swap(patches.data[k], patches.data[k + 1]);
        swapped = true;
      }
  }
}

void deleteBuildRows(Node* build) {
  deleteBuildRowsOf({build});
}

void deleteBuildRowsOf(const std::unordered_set<const Node*>& builds) {
  // The rows are not rebuilt between erasures. Going from the last to the first keeps the element
  // numbers of earlier siblings valid, as an erased element moves only those after it.
  for (int row = sceneTreeRows.count - 1; row >= 0; --row) {
    if (!builds.contains(sceneTreeRows.data[row].node.get())) continue;
    const int parentRow = sceneTreeParentRow(row);
    if (parentRow < 0 || parentRow >= sceneTreeRows.count) continue;
    const ChildFieldSlot slot = findChildFieldSlot(parentRow, row);
    Field* field = walkedField(sceneTreeRows.data[parentRow].node.get(), slot.field);
    if (auto* list = dynamic_cast<FD<Ptr<Node>, Multiple>*>(field);
        list && slot.element >= 0 && slot.element < list->value.count)
      list->value.erase(slot.element);
    else if (auto* single = dynamic_cast<FD<Ptr<Node>, Single>*>(field))
      single->value = Ptr<Node>();
  }
}


namespace {

// A patch the deletion took out leaves nothing behind in its model: its links, cage runs, the parts'
// control points and animations' morph points of it and, in a model that keeps its meshes, the
// triangles and vertices it laid, which the next update would otherwise place on the lost patch.
void dropRemainsOfDeletedPatches(Quiltex& model) {
  forgetRemovedPatches(model);
  for (Anim* anim : animList) pruneStaleMorphPoints(*anim, model);
  if (model.bnspe.value) model.deleteOrphanPatchTriangles();
}

}  // namespace

void deleteChosenLines() {
  LineDeletion& d = lineDeletion;
  if (d.chosenLines.count == 0) return;
  Quiltex* model = modelOfPatch(d.chosenLines.data[0].patch);
  if (!model) return;
  // Holds the model through the scene tree edits and clean-up below.
  Ptr<Node> keep(model);
  // Both lists are prepared before the first removal, since removing the chosen lines already
  // changes the patches that the mirrored lines lie on.
  prepareLineDeletion(*model, d.chosenLines);
  prepareLineDeletion(*model, d.mirroredLines);
  M_<NurbsPatch*> doomed;
  deleteLinesFromPatches(d.chosenLines, &d.mirroredLines, doomed);
  deleteLinesFromPatches(d.mirroredLines, nullptr, doomed);
  sortPatchesByOrder(doomed);
  // The selection names points by patch and index, which the removals have changed.
  selectedControlPoints.resize(0);
  selectedControlPointStarts.resize(0);
  M_<Ptr<Node>> held;  // the deleted patches outlive the clean-up that looks for them
  for (NurbsPatch* patch : doomed) held.append(Ptr<Node>(patch));
  for (int k = doomed.count - 1; k >= 0; --k) deleteBuildRows(doomed.data[k]);
  d.chosenLines.resize(0);
  d.mirroredLines.resize(0);
  d.patch = nullptr;
  // The scene tree rows and the model's own lists still describe the state before the erasures, so
  // they are renewed before the clean-up works on the model.
  rebuildSceneTreeList();
  model->rebuildBuildLists();
  if (doomed.count > 0) dropRemainsOfDeletedPatches(*model);
  // The points of the deleted lines and patches, which no patch names any more, leave the shared
  // list; the kept points are renumbered (the cage runs count in patch points and stay).
  model->removeUnusedControlPoints();
  model->linkMirrorPartners();
  refreshAfterSceneEdit(false);
  markModelChanged(*model);
  d.state = 0;
  refreshSelectedVisualAid();
  markModified();
}

// Rows are tried before columns and the first hit ends the scan. A segment between neighbours in a
// row chooses that row, whereas an insert on the same segment adds a column across it. A patch
// with fewer points than its dimensions ask for is passed over, which keeps the indices in range.
bool previewPatchDelete(NurbsPatch& patch) {
  const int columns = columnsOf(patch), rows = rowsOf(patch);
  if (columns < 1 || rows < 1 || columns * rows > patch.designPoint.value.count) return false;
  const Matrix toView = patchViewMatrix(patch);
  const bool quadraticU = classifyKnotVector(patch.uKnot.value, columns) == kQuadraticBezierSplineKnots;
  const bool quadraticV = classifyKnotVector(patch.vKnot.value, rows) == kQuadraticBezierSplineKnots;
  for (int r = 0; r < rows; r = nextScannedLine(r, rows, quadraticV))
    for (int c = 0; c + 1 < columns; ++c)
      if (segmentOfferedToPreview(patch, r * columns + c, r * columns + c + 1) &&
          chooseRowAtSegment(patch, toView, r * columns + c, r * columns + c + 1))
        return true;
  for (int c = 0; c < columns; c = nextScannedLine(c, columns, quadraticU))
    for (int r = 0; r + 1 < rows; ++r)
      if (segmentOfferedToPreview(patch, r * columns + c, (r + 1) * columns + c) &&
          chooseColumnAtSegment(patch, toView, r * columns + c, (r + 1) * columns + c))
        return true;
  return false;
}

void deletePreviewPass(Quiltex& model) {
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  lineDeletion.chosenLines.resize(0);
  lineDeletion.mirroredLines.resize(0);
  for (NurbsPatch* patch : model.patches)
    if (previewPatchDelete(*patch)) break;
  // Runs after a miss too, so that the colours of the line chosen by the previous move are painted
  // over.
  showChosenLines(model);
}

void showChosenLines(Quiltex& model) {
  if (!g_cageColor || !g_cageCoord || !g_cageLines || g_coarseCageView || (editModeBits() & kKnotCageViewModeBit))
    return;
  M_<Color3f>& colours = g_cageColor->color.value;
  auto paint = [&](const NurbsPatch& patch, int i, const Color3f& colour) {
    const int at = patch.firstPointIndex + i;
    if (at >= 0 && at < colours.count) colours.data[at] = colour;
  };
  for (const NurbsPatch* patch : model.patches) {
    // The base colour goes on first, over all points of the patches, and the chosen lines are then
    // painted on top of it.
    const Color3f base = transformCPSelectsObjects() && patch->object.value ? kChosenInSelectMode : kCageCyan;
    for (int i = 0; i < patch->designPoint.value.count; ++i) paint(*patch, i, base);
  }
  const bool select = lineDeletion.selectLinesInstead;
  const Color3f colour = select ? kChosenInSelectMode : kChosenForDeletion;
  auto paintLines = [&](const M_<DelCtrlLn>& lines) {
    for (const DelCtrlLn& line : lines) {
      const NurbsPatch& patch = *line.patch;
      const int columns = columnsOf(patch), rows = rowsOf(patch);
      for (int k = 0; k < (line.isRow ? columns : rows); ++k)
        paint(patch, line.isRow ? line.line * columns + k : k * columns + line.line, colour);
    }
  };
  paintLines(lineDeletion.chosenLines);
  if (!select) paintLines(lineDeletion.mirroredLines);
  markCageLinesStale();
}

bool clickChosenLines() {
  LineDeletion& d = lineDeletion;
  if (d.state != 2) return false;
  chooseViewCursor(kPanCursor);
  // The last move chose nothing, so the press puts the tool back to idle and is still taken.
  if (d.chosenLines.count == 0) {
    d.state = 0;
    return true;
  }
  if (d.selectLinesInstead) {
    if (Quiltex* model = modelOfPatch(d.chosenLines.data[0].patch)) selectChosenLinePoints(*model);
    return true;
  }
  deleteChosenLines();
  return true;
}
