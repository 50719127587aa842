/*
 * Turns a press on a hovered control point into a selection and the start of a drag, and maps
 * between patch points and cage corners. During that set-up selectedControlPointStarts runs
 * parallel to selectedControlPoints, entry k holding the position of point k at the press, so code
 * that fills one fills the other in the same order. A press may first widen the selection to a
 * whole object; then the hovered point is recorded, the mouse is brought to its depth and the
 * transform tool takes its grab. The remaining functions average start positions and save or
 * restore the points a drag began from.
 */
#include "view/control_point_selection.h"

#include <algorithm>

#include "builds/hair.h"
#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/paint_modes.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "effects/bezier_patch.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/build.h"
#include "nodes/geometry_data.h"
#include "nodes/option_tools.h"
#include "nurbs/cage_display.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "ui/window.h"
#include "view/stale_drag_log.h"
#include "view/hover_state.h"
#include "view/node_selection.h"
#include "view/transform_cp_starts.h"
#include "view/transform_handles.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"


namespace {

// An entry that is no patch yields the origin, so that a list filled from here still gets one
// position for each entry. The unsigned subscript is the checked one: a negative index turns into
// a huge one and throws the list.
Vec3<float> designPointOf(const ControlPoint& entry) {
  auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
  return patch ? patch->designPoint.value[unsigned(entry.index)] : Vec3<float>{};
}

// The count must not be 0, as the sum is divided by it; both callers handle that case before they
// come here.
Vec3<float> meanOf(const M_<Vec3<float>>& points, int first, int count) {
  Vec3<float> sum;
  for (int i = first + count - 1; i >= first; --i) {
    const Vec3<float>& p = points[unsigned(i)];
    sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
  }
  return {sum.x / float(count), sum.y / float(count), sum.z / float(count)};
}

// The patch's first point in the model's numbering.
int firstModelPoint(const NurbsPatch& patch) {
  return patch.firstPointIndex;
}

// Element 0 of the edit positions is the current point, which selectArtOwningControlPoint reads
// back.
void setCurrentPoint(NurbsPatch& patch, int index) {
  patch.editPositions[0] = index;
}

}  // namespace

void takeTransformCPGrab() {
  resetStaleDragLog();
  TransformCP* tool = g_transformCP.get();
  if (!tool) return;
  tool->startTranslation = tool->translation.value;
  // The levers are placed only for a grab outside the selection. A point already selected finds
  // them where the last set-up or drag left them, and selectWholeObject has placed the handles
  // itself by then.
  if (!hoveredPointSelected) placeTransformCPLevers(*tool);
  // Without a start position for the hovered entry the tool keeps its previous grabPoint.
  if (hoveredSelectionIndex < 0 || hoveredSelectionIndex >= selectedControlPointStarts.count) return;
  const Vec3<float>& start = selectedControlPointStarts.data[hoveredSelectionIndex];
  Matrix::transformPoint(tool->grabPoint, transformMatrix(tool->transform()), start.x, start.y, start.z);
}

void clearControlPointSelection() {
  currentControlPoint = 0;
  showSelectionHighlight = false;
  if (!accumulateSelection) {
    if (!keepTriangleSelection) selectedTriangles.resize(0);
    selectedVertices.resize(0);
    selectedControlPoints.resize(0);
    selectedCagePoints.resize(0);
  }
  selectedControlPointStarts.resize(0);
}

void forgetSelectionsOfReplacedScene() {
  selectedTriangles.resize(0);
  selectedVertices.resize(0);
  selectedControlPoints.resize(0);
  selectedCagePoints.resize(0);
  selectedControlPointStarts.resize(0);
  hoveredSelectionIndex = 0;
  currentControlPoint = 0;
  showSelectionHighlight = false;
}

void selectControlPointUnderMouse(Quiltex& model, NurbsPatch& patch) {
  // This has to run first: it sets hoveredPointSelected, which makes the next call keep the whole
  // object instead of cutting the selection down to one point.
  if (transformCPSelectsObjects() && !hoveredPointSelected) selectWholeObject(model);
  selectHoveredControlPoint(model, patch);
}

void selectHoveredControlPoint(Quiltex& model, NurbsPatch& patch) {
  const int i = hoveredPointIndex;
  editDragActive = true;
  setCurrentPoint(patch, i);
  const Vec3<float> p = patch.designPoint.value[unsigned(i)];
  // A point outside the selection replaces it. The point and its start go in together as entry 0,
  // and the transform tool is set up from them.
  if (!hoveredPointSelected) {
    selectedControlPointStarts.resize(0);
    selectedControlPointStarts.append(p);
    selectedControlPoints.resize(0);
    selectedControlPoints.append(ControlPoint{&patch, i});
    hoveredSelectionIndex = 0;
    initTransformCPFromSelection();
  }
  // When no entry matches, activeSelectionIndex keeps its old value, which may lie past the end of
  // a shorter selection; hence the range test before it is used below.
  for (int s = selectedControlPoints.count - 1; s >= 0; --s) {
    const ControlPoint& entry = selectedControlPoints.data[s];
    if (entry.node == dragTarget.get() && entry.index == hoveredPointIndex) {
      activeSelectionIndex = s;
      break;
    }
  }
  if (selectedControlPoints.count > 0 && (editModeBits() & kSingleActiveModeBit) &&
      activeSelectionIndex >= 0 && activeSelectionIndex < selectedControlPoints.count)
    transformCPPivotPoint = designPointOf(selectedControlPoints.data[activeSelectionIndex]);
  Vec3<float> view;
  Matrix::transformPoint(view, model.modelToViewMatrix(), p.x, p.y, p.z);
  // The mouse is moved to the depth of the point before the press position and the offset are
  // taken, so that both are measured at that depth. With the point at x = 10 and the mouse at x =
  // 9, the offset in x is 1.
  moveMouseToDepth(view.z);
  mousePressPosition = mouseViewPosition;
  transformCPGrabOffset = {view.x - mouseViewPosition.x, view.y - mouseViewPosition.y,
                           view.z - mouseViewPosition.z};
  // The grab reads the start positions and the tool's transform, so it comes after both are set
  // up.
  takeTransformCPGrab();
  if (editModeBits() & kAnimationModeBit) {
    selectArtOwningControlPoint(patch, model);
  } else if (Node* build = patch.ownerBuild; build && selectedNodeIfAny() != build) {
    selectBuildShowInPanel(build, sceneTreeWindow.get());
  }
  if (!g_viewCursor.hidden) setViewCursorVisible(false);
}

namespace {

// The transform tool set up about the new selection, which the grab that follows keeps.
void finishWholeObjectSelection() {
  updateSelectionCentroid();
  initTransformCPFromSelection();
  placeTransformCPHandles();
  hoveredPointSelected = true;
}

// The hair among the model's builds whose locks hold the patch; none for a patch that is no lock.
Hair* hairHoldingLock(Quiltex& model, NurbsPatch* patch) {
  auto* lock = dynamic_cast<Lock*>(patch);
  if (!lock) return nullptr;
  for (const Ptr<Node>& entry : model.build.value)
    if (auto* hair = dynamic_cast<Hair*>(entry.get()))
      if (std::find(hair->flatLocks.begin(), hair->flatLocks.end(), lock) != hair->flatLocks.end())
        return hair;
  return nullptr;
}

// A lock's whole object is the lock with the locks below it and the strand ends hanging from them,
// so that moving it carries its strands along.
void selectLockWithItsStrands(Lock& lock, Hair& hair) {
  // Marks where the attached points begin. The starts are brought to the same length, so that the
  // loop refills them in step with the selection: with 6 entries before, both continue at 6.
  const int first = selectedControlPoints.count;
  selectAttachedStrandPoints(lock, hair);
  selectedControlPointStarts.resize(first);
  for (int k = first; k < selectedControlPoints.count; ++k) {
    const ControlPoint& entry = selectedControlPoints.data[k];
    // The grabbed point has a new place in the longer list, and takeTransformCPGrab looks up its
    // start by this index.
    if (entry.node == dragTarget.get() && entry.index == hoveredPointIndex) hoveredSelectionIndex = k;
    selectedControlPointStarts.append(designPointOf(entry));
  }
}

}  // namespace

void selectWholeObject(Quiltex& model) {
  if (!accumulateSelection) {
    clearControlPointSelection();
    for (int i = 0; i < model.patches.count; ++i) model.patches.data[i]->object.value = false;
  }
  if (Hair* hair = hairHoldingLock(model, dynamic_cast<NurbsPatch*>(dragTarget.get()))) {
    selectLockWithItsStrands(dynamic_cast<Lock&>(*dragTarget), *hair);
    return finishWholeObjectSelection();
  }
  // A table over the model's point numbering: slot k holds the patch that owns a selected point k,
  // or null. The lists are rebuilt from it at the end.
  M_<NurbsPatch*> owners;
  model.mapSelectedPointsToPatches(owners);
  // The patches of one build stand next to each other, so the walk jumps from build to build:
  // builds of 4, 1 and 2 patches begin at 0, 4 and 5. A patch without an owner counts as its own
  // build. The lower bound of 1 keeps the walk moving when a build reports no patches, and end is
  // clamped to the list.
  for (int at = 0; at < model.patches.count;) {
    NurbsPatch& first = *model.patches.data[at];
    Build* owner = first.ownerBuild ? first.ownerBuild : &first;
    const int length = std::max(1, owner->patchCount());
    const int end = std::min(model.patches.count, at + length);
    bool holdsTarget = false;
    for (int k = at; k < end; ++k) holdsTarget |= model.patches.data[k] == dragTarget.get();
    if (holdsTarget) {
      owner->saveTransform();
      for (int k = at; k < end; ++k) {
        selectAsObject(*model.patches.data[k], owners);
      }
      break;
    }
    at = end;
  }
  // Filled anew in model order with one entry for each occupied slot, so no point is in the
  // selection twice.
  selectedControlPoints.resize(0);
  selectedControlPointStarts.resize(0);
  for (int k = 0; k < owners.count; ++k) {
    NurbsPatch* patch = owners.data[k];
    if (!patch) continue;
    // Slot 37 of a patch whose first model point is 32 is its point 5.
    const ControlPoint entry{patch, k - firstModelPoint(*patch)};
    if (entry.node == dragTarget.get() && entry.index == hoveredPointIndex)
      hoveredSelectionIndex = selectedControlPoints.count;
    selectedControlPoints.append(entry);
    selectedControlPointStarts.append(designPointOf(entry));
  }
  finishWholeObjectSelection();
}

// Searches from the last part to the first, so of two parts bound to the same point the later one
// is selected. A part that is already selected is left as it is.
void selectArtOwningControlPoint(NurbsPatch& patch, Quiltex& model) {
  const int current = patch.editPositions[0];
  for (int a = model.flatParts.count - 1; a >= 0; --a) {
    Art& part = *model.flatParts.data[a];
    const M_<ControlPoint>& bound = part.allottedPoints;
    for (int b = bound.count - 1; b >= 0; --b) {
      if (bound.data[b].node != &patch || bound.data[b].index != current) continue;
      if (selectedNodeIfAny() != &part) selectPartShowInPanel(&part, sceneTreeWindow.get());
      return;
    }
  }
}

Vec3<float> selectedControlPointsCentroid(const NurbsPatch& patch) {
  Vec3<float> sum;
  int count = 0;
  for (int i = 0; i < selectedControlPoints.count && i < selectedControlPointStarts.count; ++i) {
    if (selectedControlPoints.data[i].node != &patch) continue;
    const Vec3<float>& p = selectedControlPointStarts.data[i];
    sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
    ++count;
  }
  return {sum.x / float(count), sum.y / float(count), sum.z / float(count)};
}

Vec3<float> meanOfStartPositions(int count, int first) {
  if (count == 0) return selectedControlPointStarts[unsigned(first)];
  return meanOf(selectedControlPointStarts, first, count);
}

void updateSelectionCentroid() {
  if (selectedControlPointStarts.count == 0) return;  // no NaN: an empty selection keeps the centroid
  selectionCentroid = meanOf(selectedControlPointStarts, 0, selectedControlPointStarts.count);
}

namespace {

// One direction of the grid onto the cage: 0 and 1 stay, the last becomes n / 2 + 1, the others
// halve past the first.
int toCage(int k, int n) {
  // For n = 7 the points 0, 1, 3, 5 and 6 go to 0, 1, 2, 3 and 4. The inner even points 2 and 4
  // share the places of 3 and 5.
  if (k <= 1) return k;
  if (k == n - 1) return n / 2 + 1;
  return k / 2 + 1;
}

// k is the cage position doubled. For n = 7 the values 0, 2, 4, 6 and 8 give 0, 1, 3, 5 and 6; the
// last one, n + 1, is lowered twice to land on n - 1.
int fromCage(int k, int n) {
  if (k == n + 1) --k;
  if (k > 1) --k;
  return k;
}

}  // namespace

// In a 7 x 5 patch point 24 is row 3, column 3, which is cage row 2, column 2 and so corner 12 of
// a cage 5 wide. No columns gives 0 instead of a division by zero.
int patchIndexToCageIndex(int columns, int index, int rows) {
  if (columns <= 0) return 0;
  const int r = index / columns, c = index % columns;
  return toCage(r, rows) * (columns / 2 + 2) + toCage(c, columns);
}

Vec3<float> coarseViewPointOf(NurbsPatch& patch, int index) {
  const int first = g_cageDisplay.patchOffsets[unsigned(patch.patchListIndex)];
  const int shown = patch.showAll.value
                        ? index
                        : patchIndexToCageIndex(int(patch.dim.value.x), index, int(patch.dim.value.y));
  return g_cageCoord->point.value[unsigned(first + shown)];
}

// Undoes patchIndexToCageIndex for the points that are corners: 12 in a 7 x 5 patch gives 24
// again. An inner even point does not come back: 17 also maps to corner 12.
int cageIndexToPatchIndex(int index, int columns, int rows) {
  const int cageColumns = columns / 2 + 2;
  const int r = index / cageColumns;
  const int c = fromCage(2 * (index % cageColumns), columns);
  return fromCage(2 * r, rows) * columns + c;
}

void pickBezierZone(BezierPatch& patch) {
  M_<int>& state = *patch.fieldInts();
  (void)state[3u];  // fewer than four elements throws the list
  const int picked = state[0u];
  int total = 0;
  for (int zone = 0; zone < patch.dim.value.count; ++zone) {
    const Vec2<float>& d = patch.dim.value.data[zone];
    total += int(d.x) * int(d.y);
    // With zones of 3 x 4 and 3 x 5 points the totals are 12 and 27, so point 11 is in zone 0 and
    // point 12 in zone 1. A pick past the last total leaves element 3 unchanged.
    if (total > picked) {
      state[3u] = zone;
      return;
    }
  }
}

void savePartVertexPositions(const M_<Art*>& arts) {
  dragStartPositions.resize(0);
  for (int a = 0; a < arts.count; ++a)
    for (int v = 0; v < arts.data[a]->coord.value.count; ++v)
      dragStartPositions.append(arts.data[a]->coord.value.data[v]);
}

// Uses the same list as savePartVertexPositions, so saving one kind discards the other.
void savePatchPoints(Quiltex& model) {
  dragStartPositions.resize(0);
  for (int i = 0; i < model.patches.count; ++i) {
    const NurbsPatch& patch = *model.patches.data[i];
    for (int p = 0; p < patch.designPoint.value.count; ++p)
      dragStartPositions.append(patch.designPoint.value.data[p]);
  }
}

// The saved list is flat and has no marks between parts: after a part of 8 vertices the next one
// starts at 8. The parts must therefore be those that were saved, in the same order and with the
// same vertex counts.
void restorePartVertexPositions(const M_<Art*>& arts) {
  int next = 0;
  for (int a = 0; a < arts.count; ++a) {
    M_<Vec3<float>> coord = arts.data[a]->coord.value;
    for (int v = 0; v < coord.count; ++v) coord.data[v] = dragStartPositions[unsigned(next++)];
    arts.data[a]->coord.set(coord);
  }
}
