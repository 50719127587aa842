/*
 * Finds the control point under the mouse and records it in the shared hover state for the next
 * press. hoverControlPoints drives a pass: it tries the profile of a selected lathe, then the
 * points already selected, then a selected line, and last the patches of the model. The display
 * loops carry their candidates into view space and hand them to a hit test, which overwrites the
 * record when the candidate wins. The tests lean on state set up before them, the cached camera
 * matrix and the nearest distance so far, so a pass refreshes both before it looks at a point.
 */
#include "view/control_point_hover.h"

#include <cmath>

#include "builds/group_build.h"
#include "builds/nurbs_lathe.h"
#include "core/control_point.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/line_plan.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/grouping.h"
#include "nodes/viewpoint.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "view/control_point_selection.h"
#include "view/view_drag_state.h"
#include "view/geometry_2d.h"
#include "view/hair_press.h"
#include "view/hover_state.h"
#include "view/tool_seams.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"


namespace {

bool perspective() {
  return perspectiveView != 0;
}

int columnsOf(const NurbsPatch& patch) {
  return int(patch.dim.value.x);
}

int rowsOf(const NurbsPatch& patch) {
  return int(patch.dim.value.y);
}

// A degree 2 curve over count points has count + 3 knots, so a shorter list is turned away before
// it is classified: 5 points need 8 knots.
bool quadratic(const M_<float>& knots, int count) {
  return count > 0 && knots.count >= count + 3 &&
         classifyKnotVector(knots, count) == kQuadraticBezierSplineKnots;
}

void markHovered(const Vec3<float>& view) {
  handleMarker().translation.value = view;
}

// Patches whose cage is off are passed over, and strands too unless their point mode bit is set.
// The result is the shared flag itself, so it is also true when an earlier test of the pass set
// it.
bool hoverModelPatches(Quiltex& model, const Matrix& modelToView) {
  const int mode = editModeBits();
  for (int i = 0; i < model.patches.count; ++i) {
    NurbsPatch& patch = *model.patches.data[i];
    if (!patch.cage.value) continue;
    if (patch.typeId() == int(NodeTypeId::Strand) && !(mode & kStrandPointsModeBit)) continue;
    // The knot cage bit is asked first and so wins over cagePointsMode when both are on.
    if (mode & kKnotCageViewModeBit)
      hoverPatchPointsByKnots(patch, modelToView);
    else if (cagePointsMode)
      hoverCageCorners(patch, modelToView);
    else
      hoverPatchPoints(patch, modelToView);
  }
  return pointUnderMouse;
}

Quiltex* modelOfSelected() {
  Node* node = selectedNodeIfAny();
  if (auto* patch = dynamic_cast<NurbsPatch*>(node)) return dynamic_cast<Quiltex*>(patch->model);
  if (Art* part = asPart(node)) return part->model;
  return nullptr;
}

// A tool that waits for a click elsewhere keeps the hover off the control points.
// A selection entry whose patch lost the point (or is no patch) ends the pass with one log line.
bool selectionIsStale() {
  // The index is checked against the point count of the patch as it is now, because the entry does
  // not follow a list that has become shorter since the point was selected.
  for (int s = 0; s < selectedControlPoints.count; ++s) {
    const ControlPoint& entry = selectedControlPoints.data[s];
    auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
    if (patch && entry.index >= 0 && entry.index < patch->designPoint.value.count) continue;
    appendDebugLog("3D view: a selected control point is no longer in its patch; the hover stops");
    return true;
  }
  return false;
}

// While one of these tools is active the pass ends before it touches the hover state, so the last
// record and cursor stand.
bool toolTakesTheMouse() {
  return latheInProgress() || cutInsertTool.mode != 0 || lineDeleteChosen() || g_rubberBand.selectArmed ||
         g_rubberBand.unselectArmed;
}

}  // namespace

// Of 7 points an open quadratic direction offers 0, 1, 3, 5 and 6, and closed quadratic rows offer
// 1, 3 and 5.
bool isShownCagePoint(int i, int count, bool isQuadratic, bool closed) {
  if (!isQuadratic) return true;
  if (closed) return i % 2 == 1;
  return i == 0 || i == count - 1 || i % 2 == 1;
}

bool controlPointsEditable() {
  Node* node = selectedNodeIfAny();
  if (dynamic_cast<NurbsPatch*>(node)) return true;
  Art* part = asPart(node);
  return part && (editModeBits() & kAnimationModeBit) && part->model && part->model->animCP.value;
}

// Leaves dragTarget and hoveredPointIndex alone: a plain point is known by the marker and the flag
// alone. The square test comes first, so a point outside it never reaches the nearest test.
bool hitTestPointNearest(bool perspectiveOn, const Vec3<float>& view) {
  if (!isInMouseSquare(view, perspectiveOn, pickTolerance) ||
      !isNearestPatchPickSoFar(view.x, view.y, view.z))
    return false;
  markHovered(view);
  pointUnderMouse = true;
  return true;
}

bool hitTestControlPointNearest(int index, NurbsPatch& patch, const Vec3<float>& view) {
  // Ordered comparisons with NaN are false, so coordinates that are not finite are refused before
  // the tests that compare them.
  if (!std::isfinite(view.x) || !std::isfinite(view.y) ||
      !isInMouseSquare(view, perspective(), pickTolerance))
    return false;
  if ((editModeBits() & kBackfaceSelectModeBit) && isControlPointHidden(patch, index)) return false;
  if (dragTarget.get() == &patch && hoveredPointIndex == index) return false;
  if (!isNearestPatchPickSoFar(view.x, view.y, view.z)) return false;
  pointUnderMouse = true;
  hoveredPointIndex = index;
  dragTarget = &patch;
  markHovered(view);
  return true;
}

bool hitTestCagePointNearest(const Vec3<float>& view, NurbsPatch& patch, int cornerIndex) {
  if (!isInMouseSquare(view, perspective(), pickTolerance)) return false;
  const float d =
      distance2D(pickProjection(view, perspective()), pickProjection(mouseViewPosition, perspective()));
  // The comparison is strict, so of two corners at the same distance the first one visited stays.
  // Written as a negation it also refuses a NaN distance.
  if (!(d < g_pickDistance)) return false;
  g_pickDistance = d;
  pointUnderMouse = true;
  // The corner is stored as the index of its design point, so a press works on the same numbering
  // whichever display found the point.
  hoveredPointIndex = cageIndexToPatchIndex(cornerIndex, columnsOf(patch), rowsOf(patch));
  dragTarget = &patch;
  markHovered(view);
  return true;
}

// Walks the grid row by row, where point i is r * columns + c: with 5 columns, row 2 and column 3
// give 13. showAll lifts the choice made by isShownCagePoint, and uJoinEnds closes the rows, while
// the other direction counts as open.
bool hoverPatchPoints(NurbsPatch& patch, const Matrix& modelToView) {
  const int columns = columnsOf(patch), rows = rowsOf(patch);
  const M_<Vec3<float>>& points = patch.designPoint.value;
  const bool all = patch.showAll.value;
  const bool uQuadratic = quadratic(patch.uKnot.value, columns);
  const bool vQuadratic = quadratic(patch.vKnot.value, rows);
  const bool closedRows = patch.uJoinEnds.value;
  bool hit = false;
  for (int r = 0; r < rows; ++r) {
    if (!all && !isShownCagePoint(r, rows, vQuadratic, false)) continue;
    for (int c = 0; c < columns; ++c) {
      const int i = r * columns + c;
      // Later indices are larger still, so the first one past the list ends the whole walk.
      if (i >= points.count) return hit;
      // A closed single row leaves out its first point even when it is not quadratic, where
      // isShownCagePoint would offer it.
      if (rows == 1 && closedRows && c == 0 && !all) continue;
      if (!all && !isShownCagePoint(c, columns, uQuadratic, closedRows)) continue;
      // The operator does not short-circuit, so the walk goes on after a hit and a nearer point
      // can still take over.
      hit |= hitTestControlPointNearest(i, patch, carried(modelToView, points.data[i]));
    }
  }
  return hit;
}

// Takes every second point in both directions: a 5 x 5 patch offers the 9 points on rows and
// columns 0, 2 and 4.
bool hoverPatchPointsByKnots(NurbsPatch& patch, const Matrix& modelToView) {
  const int columns = columnsOf(patch), rows = rowsOf(patch);
  const M_<Vec3<float>>& points = patch.designPoint.value;
  bool hit = false;
  for (int r = 0; r < rows; r += 2)
    for (int c = 0; c < columns; c += 2) {
      const int i = r * columns + c;
      if (i < points.count) hit |= hitTestControlPointNearest(i, patch, carried(modelToView, points.data[i]));
    }
  return hit;
}

// Walks the coarser cage grid and looks up the design point behind each corner. A 7 x 5 patch has
// a 5 x 4 cage, visited from corner 19 down to 0.
bool hoverCageCorners(NurbsPatch& patch, const Matrix& modelToView) {
  const int columns = columnsOf(patch), rows = rowsOf(patch);
  const int cageColumns = columns / 2 + 2, cageRows = rows / 2 + 2;
  const M_<Vec3<float>>& points = patch.designPoint.value;
  bool hit = false;
  for (int k = cageColumns * cageRows - 1; k >= 0; --k) {
    const int i = cageIndexToPatchIndex(k, columns, rows);
    if (i < 0 || i >= points.count) continue;
    hit |= hitTestCagePointNearest(carried(modelToView, points.data[i]), patch, k);
  }
  return hit;
}

// No distance is compared and a hit does not end the loop, so where selected points overlap the
// one earliest in the selection is left in the record: with entries 4 and 1 both in the square,
// entry 1 stays.
bool hoverSelectedPoints() {
  for (int s = selectedControlPoints.count - 1; s >= 0; --s) {
    const ControlPoint& entry = selectedControlPoints.data[s];
    auto* patch = dynamic_cast<NurbsPatch*>(entry.node);
    if (!patch || entry.index < 0 || entry.index >= patch->designPoint.value.count) return false;
    auto* model = dynamic_cast<Quiltex*>(patch->model);
    const Matrix toView = model ? model->modelToViewMatrix() : cachedCameraMatrix;
    const Vec3<float> view = carried(toView, patch->designPoint.value.data[entry.index]);
    if (!isInMouseSquare(view, perspective(), pickTolerance)) continue;
    pointUnderMouse = true;
    hoveredPointIndex = entry.index;
    dragTarget = patch;
    hoveredSelectionIndex = s;
    markHovered(view);
  }
  return pointUnderMouse;
}

// The first hit ends the search. A profile of 8 points with quadratic knots is tried at 7, 6, 4, 2
// and 0; one of 7 points at 6, 5, 3, 1 and 0, where the single step at 1 is what reaches 0. An
// empty profile starts at -1 and skips the loop.
bool hoverLatheProfilePoints(NurbsLathe& lathe, bool perspectiveOn) {
  const M_<Vec2<float>>& profile = lathe.designPoint.value;
  const int last = profile.count - 1;
  const bool everyPoint = classifyKnotVector(lathe.knot.value, profile.count) == kIntegerClampedKnots;
  const Matrix toView = product(lathe.modelMatrix, cachedCameraMatrix);
  for (int i = last; i >= 0; i -= (everyPoint || i == last || i <= 1) ? 1 : 2) {
    const Vec3<float> view = carried(toView, {profile.data[i].x, profile.data[i].y, 0});
    if (!isInMouseSquare(view, perspectiveOn, pickTolerance)) continue;
    dragTarget = &lathe;
    pointUnderMouse = true;
    hoveredSelectionIndex = i;
    markHovered(view);
    return true;
  }
  return false;
}

// True means that the lathe has taken the pass, whether or not a profile point was hit, so the
// caller goes on to no patch.
bool hoverSelectedNurbsLathe() {
  auto* lathe = dynamic_cast<NurbsLathe*>(selectedNodeIfAny());
  if (!lathe || transformCPSelectsObjects()) return false;
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  chooseViewCursor(hoverLatheProfilePoints(*lathe, perspective()) ? kHandleHoverCursor : kPlainViewCursor);
  return true;
}

bool hoverControlPointHook(int index, Node* patch, const Vec3<float>& view) {
  auto* asPatch = dynamic_cast<NurbsPatch*>(patch);
  return asPatch && hitTestControlPointNearest(index, *asPatch, view);
}

void hoverControlPoints(Quiltex& model) {
  if (toolTakesTheMouse()) return;
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  // Starts the nearest search afresh; a small distance left by the last pass would refuse the
  // points of this one.
  g_pickDistance = 1000000;
  pointUnderMouse = false;
  hoveredPointSelected = false;
  if (hoverSelectedNurbsLathe()) return;
  Node* selected = selectedNodeIfAny();
  if (!controlPointsEditable() && !dynamic_cast<GroupBuild*>(selected)) return;
  if (selectionIsStale()) {
    chooseViewCursor(kPlainViewCursor);
    return;
  }
  // Selected points are tried before the others, even nearer ones, so that a press on one of them
  // drags the whole selection instead of replacing it.
  if (hoverSelectedPoints()) {
    hoveredPointSelected = true;
    chooseViewCursor(kHandleHoverCursor);
    return;
  }
  hoveredSelectionIndex = 0;
  const Matrix modelToView = model.modelToViewMatrix();
  // A selected line is tried before the rest of the model. While it is still being drawn, a miss
  // ends the pass with the click cursor, so no other patch takes the hover.
  if (auto* line = dynamic_cast<NurbsLine*>(selected)) {
    if (hoverPatchPoints(*line, modelToView)) {
      chooseViewCursor(kHandleHoverCursor);
      return;
    }
    if (nurbsLineInProgress()) {
      chooseViewCursor(kToolClickCursor);
      return;
    }
  }
  if (hoverLockRegion()) return;
  hoverModelPatches(model, modelToView);
  if (!(editModeBits() & kKnotCageViewModeBit)) {
    // model.hoverCageCorners takes no argument, so the matrix of this pass is stored in the model
    // before the call.
    model.cageViewMatrix = modelToView;
    model.hoverCageCorners();
  }
  chooseViewCursor(pointUnderMouse ? kHandleHoverCursor : kPlainViewCursor);
}

Quiltex* hoveredModel() {
  return modelOfSelected();
}
