#include "view/control_line_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <utility>

#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/cage_table.h"
#include "model/line_plan.h"
#include "model/line_plan_turns.h"
#include "model/line_plan_walk.h"
#include "model/quiltex.h"
#include "nodes/viewpoint.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "ui/scene_tree_refresh.h"
#include "view/control_line_deletion.h"
#include "view/cage_segment_scan.h"
#include "view/complete_line_preview.h"
#include "view/control_line_inserts.h"
#include "view/curve_point_inserts.h"
#include "view/view_drag_state.h"
#include "view/tool_seams.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

namespace {

constexpr float kOnMirrorPlane = 0.000001f;
constexpr int kInsertCursor = 105;
constexpr int kCutCursor = 116;

struct LineHit {
  int columns = 0, rows = 0;
  int column = 0, row = 0;
  float t = 0;
  bool leftSide = false;
};

bool hitSegment(NurbsPatch& patch, const Matrix& toView, int b, int i, LineHit& hit) {
  cutInsertTool.snappedToCentre = false;
  if (!patch.cage.value) return false;
  const M_<Vec3<float>>& points = patch.designPoint.value;
  if (i < 0 || b < 0 || i >= points.count || b >= points.count) throw &patch.designPoint.value;
  const bool perspective = perspectiveView != 0;
  const Vec2<float> a = pickProjection(carried(toView, points.data[i]), perspective);
  const Vec2<float> e = pickProjection(carried(toView, points.data[b]), perspective);
  Vec2<float> foot;
  if (!projectPointOntoSegment2D(foot, pickProjection(mouseViewPosition, perspective), a, e)) return false;
  hit.columns = int(patch.dim.value.x);
  hit.rows = int(patch.dim.value.y);
  if (hit.columns < 1) return false;
  hit.t = segmentParameter(a, e, foot);
  hit.column = i % hit.columns;
  hit.row = i / hit.columns;
  hit.leftSide = points.data[i].x < 0;
  return true;
}

bool onPlane(const Vec3<float>& p) {
  return p.x == 0;
}

// Near the mirror plane a parameter snaps onto it, so the new line lies exactly on the plane.
float snapToMirror(NurbsPatch& patch, const LineHit& hit, float t) {
  if (!patch.mirror.value) return t;
  const M_<Vec3<float>>& points = patch.designPoint.value;
  const int rowStart = hit.row * hit.columns;
  const Vec3<float>& first = points.data[rowStart];
  const Vec3<float>& last = points.data[rowStart + hit.columns - 1];
  const bool lastSegment = hit.column == hit.columns - 2, firstSegment = hit.column == 0;
  bool up = false, down = false;
  if (NurbsPatch* partner = patch.mirrorPartner) {
    const M_<Vec3<float>>& other = partner->designPoint.value;
    const bool partnerFits = other.count > rowStart + hit.columns - 1;
    up = lastSegment && partnerFits && onPlane(last) && onPlane(other.data[rowStart + hit.columns - 1]);
    down = firstSegment && partnerFits && onPlane(first) && onPlane(other.data[rowStart]);
  } else {
    const bool rowEndsOnPlane = onPlane(first) && onPlane(last);
    up = hit.columns / 2 == hit.column + 1 || (lastSegment && rowEndsOnPlane);
    down = hit.columns / 2 == hit.column || (firstSegment && rowEndsOnPlane);
  }
  if (up && t > 0.75f) {
    cutInsertTool.snappedToCentre = true;
    return 1;
  }
  if (down && t < 0.25f) {
    cutInsertTool.snappedToCentre = true;
    return 0;
  }
  return t;
}

// The picked patch's record of the line, from the picked cross line to the border it runs to.
void startInsertLine(NurbsPatch& patch, bool column, bool direction, int line, int cross, int to, float t,
                     bool reversed, M_<Insert>& list) {
  list.resize(0);
  Insert record;
  record.patch = &patch;
  record.line = line;
  record.alongColumn = column;
  record.t = t;
  record.pickSide = reversed;
  record.ascending = direction;
  record.anchor = true;
  record.from = cross;
  record.to = to;
  list.append(record);
}

// A damaged cage table (an index outside a list) ends the walk where it began, logged.
LineWalkEnd carryAcrossCage(NurbsPatch& patch, M_<Insert>& chain) {
  auto* model = dynamic_cast<Quiltex*>(patch.model);
  if (!model || !chain.count) return LineWalkEnd::border;
  const int before = chain.count;
  try {
    return followLineAcrossCage(*model, chain);
  } catch (...) {
    appendDebugLog(String("insert line: the cage of model ") + model->name + " could not be followed");
    chain.resize(before);
    Insert& last = chain.data[before - 1];
    last.joinsNext = false;
    last.endPatch = nullptr;
    return LineWalkEnd::border;
  }
}

// The second direction of an inner cross line, carried across the cage too: on a single patch it
// only stretches the first record to the far end; a chain through other patches is joined with the
// first one into one chain that crosses the picked patch once.
void runOtherWay(NurbsPatch& patch, bool column, bool side, int line, int cross, int crossCount, float t,
                 bool reversed) {
  CompleteLineState& tool = cutInsertTool;
  startInsertLine(patch, column, !side, line, cross, side ? 0 : crossCount - 2, t, reversed, tool.alternative);
  carryAcrossCage(patch, tool.alternative);
  if (tool.alternative.count == 1 && tool.pending.count > 0 &&
      tool.alternative.data[0].patch == tool.pending.data[0].patch) {
    tool.alternative.resize(0);
    Insert& first = tool.pending.data[0];
    first.to = first.ascending ? crossCount - 1 : 0;
  }
  if (tool.alternative.count >= 2 && tool.pending.count) {
    chooseInsertChain(side, cross, crossCount, tool);
    tool.alternative.resize(0);
    // The joined chain runs one way: each record but the last goes on into the next one's patch.
    M_<Insert>& chain = tool.pending;
    for (int k = 0; k < chain.count; ++k) {
      chain.data[k].joinsNext = k + 1 < chain.count;
      chain.data[k].endPatch = k + 1 < chain.count ? chain.data[k + 1].patch : nullptr;
    }
  }
}

// The picked line carried across the cage both ways. A walk that comes round to the picked patch
// closes a ring: the picked record then covers its whole patch and the other way adds nothing.
void planBothWays(NurbsPatch& patch, bool column, bool side, int line, int cross, int crossCount, float t,
                  bool reversed, bool inner) {
  CompleteLineState& tool = cutInsertTool;
  tool.ringClosed = false;
  if (carryAcrossCage(patch, tool.pending) == LineWalkEnd::closed) {
    Insert& first = tool.pending.data[0];
    first.from = first.ascending ? 0 : crossCount - 2;
    tool.ringClosed = true;
    return;
  }
  if (!editDragState.insertStop && inner) runOtherWay(patch, column, side, line, cross, crossCount, t, reversed);
}

void fillPreview(NurbsPatch& patch, int pointIndex, bool column, float t) {
  if (cutInsertTool.pending.count == 0) return;
  cutInsertTool.hoverPoint = pointIndex;
  cutInsertTool.hoverPatch = &patch;
  cutInsertTool.hoverAlongColumn = column;
  cutInsertTool.hoverT = t;
  cutInsertTool.hoverAscending = cutInsertTool.pending.data[0].ascending;
}

void buildColumnInsert(NurbsPatch& patch, const LineHit& hit, bool side) {
  EditDragState& s = editDragState;
  s.netRows.resize(0);
  s.insertStop = false;
  float t = snapToMirror(patch, hit, hit.t);
  const bool reversed = hit.column % 2 == 1;
  if (reversed) t = 1 - t;
  s.insertParameter = t;
  s.insertReversed = reversed;
  s.insertSide = hit.leftSide;
  startInsertLine(patch, true, side, hit.column, hit.row, side ? hit.rows - 2 : 0, t, reversed,
                  cutInsertTool.pending);
  fillPreview(patch, hit.row * hit.columns + hit.column, true, t);
  const bool inner = hit.row > 0 && hit.row < hit.rows - 1;
  planBothWays(patch, true, side, hit.column, hit.row, hit.rows, t, reversed, inner);
  s.insertPatch = &patch;
}

bool selfMirroredCentreColumn(NurbsPatch& patch, const LineHit& hit) {
  return patch.mirror.value && !patch.mirrorPartner && hit.columns / 2 == hit.column;
}

void buildRowInsert(NurbsPatch& patch, const LineHit& hit, bool side) {
  EditDragState& s = editDragState;
  s.netRows.resize(0);
  s.insertStop = false;
  const M_<Vec3<float>>& points = patch.designPoint.value;
  const int index = hit.row * hit.columns + hit.column;
  if (patch.mirror.value && std::fabs(points.data[index].x) < kOnMirrorPlane) {
    if (hit.column + 1 < hit.columns && points.data[index + 1].x > 0) side = false;
    if (hit.column > 0 && points.data[index - 1].x < 0) side = true;
  }
  float t = hit.t;
  const bool reversed = hit.row % 2 == 1;
  if (reversed) t = 1 - t;
  s.insertParameter = t;
  s.insertReversed = reversed;
  s.insertSide = hit.leftSide;
  startInsertLine(patch, false, side, hit.row, hit.column, side ? hit.columns - 2 : 0, t, reversed,
                  cutInsertTool.pending);
  fillPreview(patch, index, false, t);
  const bool inner = hit.column > 0 && hit.column < hit.columns - 1 && !selfMirroredCentreColumn(patch, hit);
  planBothWays(patch, false, side, hit.row, hit.column, hit.columns, t, reversed, inner);
  s.insertPatch = &patch;
}

bool scanRowsForColumns(NurbsPatch& patch, const Matrix& toView, int columns, int rows, bool quadraticV) {
  for (int r = 0; r < rows; r = nextScannedLine(r, rows, quadraticV))
    for (int c = 0; c + 1 < columns; ++c) {
      const int i = r * columns + c;
      if (segmentOfferedToPreview(patch, i, i + 1) && pickColumnInsert(patch, toView, i + 1, i)) return true;
    }
  return false;
}

bool scanColumnsForRows(NurbsPatch& patch, const Matrix& toView, int columns, int rows, bool quadraticU) {
  for (int c = 0; c < columns; c = nextScannedLine(c, columns, quadraticU))
    for (int r = 0; r + 1 < rows; ++r) {
      const int i = r * columns + c;
      if (segmentOfferedToPreview(patch, i, i + columns) && pickRowInsert(patch, toView, i + columns, i))
        return true;
    }
  return false;
}

// The view matrix of the cage faces' patch, made once for each run of faces of one patch.
struct CageFaceView {
  const NurbsPatch* patch = nullptr;
  Matrix toView;
  const Matrix& of(NurbsPatch& p) {
    if (patch != &p) {
      patch = &p;
      toView = patchViewMatrix(p);
    }
    return toView;
  }
};

// The insert at a cage face's edge between corners a and b of one patch whose cage is shown: a
// segment along a row plans a column, one along a column a row. An edge over several grid steps (a
// seam face's corners lie two apart) is tested as a whole; the grid segment from its nearer end
// towards the other end is then picked. Edges between two patches are left to the walk.
bool pickAtCageEdge(const CtrlPolyPoint& a, const CtrlPolyPoint& b, CageFaceView& view) {
  NurbsPatch* patch = a.patch;
  if (!patch || b.patch != patch || a.run == 0 || !patch->cage.value) return false;
  const int columns = int(patch->dim.value.x);
  if (columns < 1) return false;
  const int from = a.index, to = b.index;
  const bool alongRow = from / columns == to / columns;
  const bool alongColumn = (to - from) % columns == 0;
  if (from == to || (!alongRow && !alongColumn)) return false;
  if (!segmentOfferedToPreview(*patch, from, to)) return false;
  const Matrix& toView = view.of(*patch);
  int base = from, next = to;
  if (std::abs(to - from) != 1 && std::abs(to - from) != columns) {
    const M_<Vec3<float>>& points = patch->designPoint.value;
    if (from >= points.count || to >= points.count) throw &patch->designPoint.value;
    const bool perspective = perspectiveView != 0;
    const Vec2<float> pa = pickProjection(carried(toView, points.data[from]), perspective);
    const Vec2<float> pb = pickProjection(carried(toView, points.data[to]), perspective);
    Vec2<float> foot;
    if (!projectPointOntoSegment2D(foot, pickProjection(mouseViewPosition, perspective), pa, pb)) return false;
    if (segmentParameter(pa, pb, foot) > 0.5f) std::swap(base, next);
    const int step = alongRow ? 1 : columns;
    next = base + (next > base ? step : -step);
  }
  const int low = std::min(base, next), high = std::max(base, next);
  return alongRow ? pickColumnInsert(*patch, toView, high, low) : pickRowInsert(*patch, toView, high, low);
}

// The cage pass; a damaged cage table (a group running past the table, a point outside its patch)
// offers nothing and is logged.
bool cageInsertOrLog(Quiltex& model) {
  try {
    return previewCageInsert(model);
  } catch (...) {
    appendDebugLog(String("insert line: the cage of model ") + model.name + " could not be followed");
    cutInsertTool.pending.resize(0);
    cutInsertTool.alternative.resize(0);
    return false;
  }
}

// The segment test of the turns at the mouse: both points through their patch's view matrix (each
// patch's matrix made once per move) and projected as the picks project them.
SegmentUnderMouse segmentUnderMouse() {
  auto matrices = std::make_shared<std::unordered_map<const NurbsPatch*, Matrix>>();
  return [matrices](NurbsPatch& a, int i, NurbsPatch& b, int j) {
    auto viewOf = [&](NurbsPatch& patch) -> const Matrix& {
      auto found = matrices->find(&patch);
      if (found == matrices->end()) found = matrices->emplace(&patch, patchViewMatrix(patch)).first;
      return found->second;
    };
    const bool perspective = perspectiveView != 0;
    const Vec2<float> pa = pickProjection(carried(viewOf(a), a.designPoint.value[unsigned(i)]), perspective);
    const Vec2<float> pb = pickProjection(carried(viewOf(b), b.designPoint.value[unsigned(j)]), perspective);
    Vec2<float> foot;
    return projectPointOntoSegment2D(foot, pickProjection(mouseViewPosition, perspective), pa, pb);
  };
}

void showToolCursor() {
  chooseViewCursor(cutInsertTool.cutMode ? kCutCursor : kInsertCursor);
}

void refreshCameraAtMouse() {
  updateMouseViewPosition();
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
}

// Mode 4 (the completion options shown after the first pick): the mouse side of the picked edge turns
// the plan round; once the mouse has left the picked line the plan is frozen as the base of the
// turns (mode 3).
bool followFirstPick() {
  CompleteLineState& tool = cutInsertTool;
  if (!tool.hoverPatch) return false;
  refreshCameraAtMouse();
  const bool perspective = perspectiveView != 0;
  const Vec2<float> mouse = pickProjection(mouseViewPosition, perspective);
  const auto asPicked = [perspective](const Vec3<float>& p) { return pickProjection(p, perspective); };
  if (updateLinePlanForMouse(tool, mouse, patchViewMatrix(*tool.hoverPatch), pickTolerance, asPicked))
    editDragState.freezePreview();
  drawControlLineInsertPreview(tool);
  showToolCursor();
  return true;
}

// Mode 3: the frozen plan turns where the mouse lies; a damaged cage table leaves the saved plan.
bool turnPlanAtMouse() {
  CompleteLineState& tool = cutInsertTool;
  auto* model = tool.hoverPatch ? dynamic_cast<Quiltex*>(tool.hoverPatch->model) : nullptr;
  if (!model) return false;
  refreshCameraAtMouse();
  tool.viewMatrix = cachedCameraMatrix;
  try {
    editDragState.previewFound = pickControlLine(*model, tool, segmentUnderMouse());
  } catch (...) {
    appendDebugLog(String("insert line: the cage of model ") + model->name + " could not be followed");
    tool.restoreSavedPlan();
    tool.success = false;
    editDragState.previewFound = false;
  }
  drawControlLineInsertPreview(tool);
  showToolCursor();
  return true;
}

}  // namespace

bool pickColumnInsert(NurbsPatch& patch, const Matrix& toView, int b, int i) {
  LineHit hit;
  if (!hitSegment(patch, toView, b, i, hit)) return false;
  buildColumnInsert(patch, hit, hit.row < hit.rows / 2);
  cutInsertTool.mode = 2;
  return true;
}

bool pickRowInsert(NurbsPatch& patch, const Matrix& toView, int b, int i) {
  LineHit hit;
  if (!hitSegment(patch, toView, b, i, hit)) return false;
  buildRowInsert(patch, hit, hit.column < hit.columns / 2);
  cutInsertTool.mode = 2;
  return true;
}

bool previewPatchInsert(NurbsPatch& patch) {
  EditDragState& s = editDragState;
  cutInsertTool.pending.resize(0);
  cutInsertTool.alternative.resize(0);
  s.previewPatchIndex = 0;
  s.lineRow = 0;
  const int columns = int(patch.dim.value.x), rows = int(patch.dim.value.y);
  if (columns < 1 || rows < 1 || columns * rows > patch.designPoint.value.count) return false;
  const Matrix toView = patchViewMatrix(patch);
  const bool quadraticU = classifyKnotVector(patch.uKnot.value, columns) == kQuadraticBezierSplineKnots;
  const bool quadraticV = classifyKnotVector(patch.vKnot.value, rows) == kQuadraticBezierSplineKnots;
  if (backfaceSelecting() || quadraticU) {
    if (scanRowsForColumns(patch, toView, columns, rows, quadraticV)) return true;
    if (scanColumnsForRows(patch, toView, columns, rows, quadraticU)) return true;
  }
  return false;
}

bool previewCageInsert(Quiltex& model) {
  M_<CtrlPolyPoint>& table = model.cageTable;
  CageFaceView view;
  for (int start = 0; start < table.count;) {
    const int end = cageGroupEnd(table, start);
    const int corners = table.data[start].run;
    for (int k = 0; k < corners; ++k)
      if (pickAtCageEdge(table.data[start + k], table.data[start + (k + 1) % corners], view)) return true;
    start = end;
  }
  return false;
}

void insertPreviewPass(Quiltex& model) {
  EditDragState& s = editDragState;
  s.previewBusy = false;
  s.previewPatchIndex = 0;
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  cutInsertTool.pending.resize(0);
  s.previewFound = false;
  for (int k = 0; k < model.patches.count && !s.previewFound; ++k)
    s.previewFound = previewPatchInsert(*model.patches.data[k]);
  // Each patch whose scans miss would run the same pass over the whole cage, and only the pass after
  // the last patch leaves its plan: it runs once, here, so a move stays linear in the model's size.
  if (!s.previewFound) s.previewFound = cageInsertOrLog(model);
}

bool hoverControlLineTools() {
  if (lineDeletion.state == 1 || lineDeletion.state == 2) {
    auto* model = dynamic_cast<Quiltex*>(lineDeletion.model.get());
    if (!model) return false;
    updateMouseViewPosition();
    deletePreviewPass(*model);
    return true;
  }
  const int mode = cutInsertTool.mode;
  if (mode == 4) return followFirstPick();
  if (mode == 3) return turnPlanAtMouse();
  if (mode < 1 || mode > 2) return false;
  auto* patch = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  auto* model = patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
  if (!model) return false;
  updateMouseViewPosition();
  insertPreviewPass(*model);
  drawControlLineInsertPreview(cutInsertTool);
  showToolCursor();
  return true;
}
