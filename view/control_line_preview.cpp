#include "view/control_line_preview.h"

#include <cmath>

#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "nodes/viewpoint.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "ui/scene_tree_refresh.h"
#include "view/control_line_deletion.h"
#include "view/complete_line_preview.h"
#include "view/control_line_inserts.h"
#include "view/curve_point_inserts.h"
#include "view/edit_drag_state.h"
#include "view/tool_seams.h"
#include "view/view_camera.h"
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

// The clicked patch's record; the walk over joined patches through the shared cage is not taken
// yet, so a line stays on its patch.
void startInsertLine(NurbsPatch& patch, bool direction, int line, int cross, int to, float t, bool reversed,
                     M_<Insert>& list) {
  list.resize(0);
  Insert record;
  record.patch = &patch;
  record.line = line;
  record.t = t;
  record.pickSide = reversed;
  record.ascending = direction;
  record.anchor = true;
  record.from = cross;
  record.to = to;
  list.append(record);
}

// The second direction of an inner cross line: on a single patch it only stretches the first record
// to the far end.
void runOtherWay(NurbsPatch& patch, bool side, int line, int cross, int crossCount, float t, bool reversed) {
  startInsertLine(patch, !side, line, cross, side ? 0 : crossCount - 2, t, reversed,
                  cutInsertTool.alternative);
  if (cutInsertTool.alternative.count == 1 && cutInsertTool.pending.count > 0 &&
      cutInsertTool.alternative.data[0].patch == cutInsertTool.pending.data[0].patch) {
    cutInsertTool.alternative.resize(0);
    Insert& first = cutInsertTool.pending.data[0];
    first.to = first.ascending ? crossCount - 1 : 0;
  }
  if (cutInsertTool.alternative.count >= 2) cutInsertTool.alternative.resize(0);
}

void fillPreview(NurbsPatch& patch, int pointIndex, bool column, float t) {
  for (Insert& record : cutInsertTool.pending) record.alongColumn = column;
  for (Insert& record : cutInsertTool.alternative) record.alongColumn = column;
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
  startInsertLine(patch, side, hit.column, hit.row, side ? hit.rows - 2 : 0, t, reversed, cutInsertTool.pending);
  if (!s.insertStop && hit.row > 0 && hit.row < hit.rows - 1)
    runOtherWay(patch, side, hit.column, hit.row, hit.rows, t, reversed);
  fillPreview(patch, hit.row * hit.columns + hit.column, true, t);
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
  startInsertLine(patch, side, hit.row, hit.column, side ? hit.columns - 2 : 0, t, reversed,
                  cutInsertTool.pending);
  const bool inner = hit.column > 0 && hit.column < hit.columns - 1;
  if (!s.insertStop && inner && !selfMirroredCentreColumn(patch, hit))
    runOtherWay(patch, side, hit.row, hit.column, hit.columns, t, reversed);
  fillPreview(patch, index, false, t);
  s.insertPatch = &patch;
}

bool backfaceSelecting() {
  return currentScene && (currentScene->mode.value & kBackfaceSelectModeBit);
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

bool segmentOfferedToPreview(NurbsPatch& patch, int i, int b) {
  if (!backfaceSelecting()) return true;
  return isCagePointHighlighted(patch, i) || isCagePointHighlighted(patch, b);
}

int nextScannedLine(int r, int count, bool quadratic) {
  return quadratic && r >= 1 && r < count - 2 ? r + 2 : r + 1;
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

void insertPreviewPass(Quiltex& model) {
  EditDragState& s = editDragState;
  s.previewBusy = false;
  s.previewPatchIndex = 0;
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  cutInsertTool.pending.resize(0);
  s.previewFound = false;
  for (int k = 0; k < model.patches.count && !s.previewFound; ++k)
    s.previewFound = previewPatchInsert(*model.patches.data[k]);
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
  if (mode < 1 || mode > 3) return false;
  auto* patch = dynamic_cast<NurbsPatch*>(selectedNodeIfAny());
  auto* model = patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr;
  if (!model) return false;
  updateMouseViewPosition();
  insertPreviewPass(*model);
  drawControlLineInsertPreview(cutInsertTool);
  chooseViewCursor(cutInsertTool.cutMode ? kCutCursor : kInsertCursor);
  return true;
}
