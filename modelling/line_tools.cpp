/*
 * Turns presses in the 3D view into control points of a NurbsLine and of its model. The command
 * puts an empty line into the tool and arms it; a press is then carried from the view plane to
 * world space and closes the line, adds a point or is handed back as an ordinary press. Points,
 * design points, weights, colours and shared-point indices are parallel lists that grow together,
 * and the knots must follow their count. armedTools and the hover state (dragTarget,
 * hoveredPointIndex, pointUnderMouse) carry the situation from one press to the next.
 */
#include "model/change_path.h"
#include "modelling/line_tools.h"

#include <cmath>

#include "aids/creation_tool_aids.h"
#include "aids/handle_drag.h"
#include "commands/panel_openers.h"
#include "commands/selection_state.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/mirror_partners.h"
#include "core/pick_data.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "modelling/build_insertion.h"
#include "nodes/creation_tools.h"
#include "nodes/paint_tools.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "sceneio/node_naming.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "view/control_point_selection.h"
#include "view/hover_state.h"
#include "view/model_view_matrices.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"

namespace {


bool mirrorDrawing() {
  return currentScene && (currentScene->mode.value & kMirrorObjectModeBit) != 0;
}

// Dereferences currentScene, so callers check it first, as axisViewDepth and nurbsLineToolClick
// do.
Vec3<float> viewToWorld(const Vec3<float>& v) {
  Vec3<float> p;
  Matrix::transformPoint(p, viewToWorldMatrix(*currentScene), v.x, v.y, v.z);
  return p;
}

Color3f paletteColour() {
  return currentPalette ? currentPalette->color.value : Color3f{1, 1, 1};
}

// Writes only the first entry of editPositions. The index may be one past the last point, because
// appendLinePoint selects the new point before adding it.
void selectLinePoint(NurbsLine& line, int index) {
  if (line.editPositions.count == 0) line.editPositions.append(index);
  line.editPositions.data[0] = index;
}

// One shared point of the model for the line's point at the index.
int newModelPoint(Quiltex& model, const Vec3<float>& p) {
  // cp and cw grow in step, so one index serves both: with 8 shared points the new one gets index
  // 8.
  model.cp.value.append(p);
  model.cw.value.append(1);
  return model.cp.value.count - 1;
}

void appendLinePoint(NurbsLine& line, Quiltex& model, const Vec3<float>& p) {
  selectLinePoint(line, line.point.value.count);
  line.point.value.append(p);
  line.designPoint.value.append(p);
  line.cpIndex.value.append(newModelPoint(model, p));
  line.color.value.append(paletteColour());
  line.weight.value.append(1);
}

// The shared point still goes to the end of the model's list, so cpIndex need not ascend: a line
// on shared points 0, 1, 2 that gets number 3 in front holds 3, 0, 1, 2.
void insertLinePointAtFront(NurbsLine& line, Quiltex& model, const Vec3<float>& p) {
  line.point.value.insert(0, p);
  line.designPoint.value.insert(0, p);
  line.weight.value.insert(0, 1.0f);
  line.cpIndex.value.insert(0, newModelPoint(model, p));
  line.color.value.insert(0, paletteColour());
}

void makeLineKnots(NurbsLine& line) {
  line.uKnot.value.resize(0);
  makeIntegerClampedKnots(line.point.value.count, line.uKnot.value);
}

NurbsLine* twinOf(NurbsLine& line) {
  return dynamic_cast<NurbsLine*>(line.mirrorPartner);
}

// The twin of a line started away from x = 0: the line's points mirrored in x, inside out, with
// shared points of its own, named after the line.
void addMirroredTwin(NurbsLine& line, Quiltex& model) {
  line.mirror.value = true;
  // The test is exact: a first point at x = 0.001 still gets a twin. A line started on the plane
  // keeps its mirror flag but has no twin.
  if (line.point.value.data[0].x == 0) return;
  Ptr<NurbsLine> twin = new NurbsLine();
  twin->copyFieldValuesQuiet(line);
  twin->model = &model;
  twin->weight.value = line.weight.value;
  twin->uKnot.value = line.uKnot.value;
  twin->color.value = line.color.value;
  twin->mirror.value = true;
  twin->insideOut.value = true;
  twin->translation.value = line.translation.value;
  twin->translation.value.x = -line.translation.value.x;
  twin->rotation.value = line.rotation.value;
  // A reflection in x keeps the turn about x and reverses the turns about y and z.
  twin->rotation.value.y = -line.rotation.value.y;
  twin->rotation.value.z = -line.rotation.value.z;
  twin->point.value.resize(0);
  twin->designPoint.value.resize(0);
  twin->cpIndex.value.resize(0);
  for (const Vec3<float>& p : line.designPoint.value) {
    const Vec3<float> mirrored{-p.x, p.y, p.z};
    twin->point.value.append(mirrored);
    twin->designPoint.value.append(mirrored);
    twin->cpIndex.value.append(newModelPoint(model, mirrored));
  }
  pairMirrorPartners(line, *twin);
  twin->update();
  addBuildToSelectedPart(*twin, model, nullptr);
  line.name = "r_side";
  linkMirrorPatches(*twin, line);
  selectSceneTreeRowOf(&line);
  model.linkMirrorPartners();
  line.update();
}

void rebuildLineModel(Quiltex& model) {
  model.linkMirrorPartners();
  markModelChanged(model);
}

// The point follows the pointer: the press becomes an ordinary press on it, whose drag goes through
// the tool, which is what the press picked.
void grabLinePoint(Quiltex& model, NurbsLine& line, int index, Node*& picked) {
  dragTarget = &line;
  hoveredPointIndex = index;
  pointUnderMouse = true;
  selectLinePoint(line, index);
  selectControlPointUnderMouse(model, line);
  picked = &addNurbsLineTool();
  // The point is held by the drag now; the next press asks the hover again.
  pointUnderMouse = false;
}

void closeLine(NurbsLine& line, Quiltex& model) {
  finishNurbsLine(line, model, true);
  if (NurbsLine* twin = twinOf(line)) finishNurbsLine(*twin, model, true);
  armedTools.lineFinished = true;
  rebuildLineModel(model);
  dragTarget = &line;
  // The midpoint put in front has moved the first drawn point from index 0 to index 1.
  hoveredPointIndex = 1;
}

// The first point is only stored. At the second the line enters the build list and the twin is
// made from both points at once, so from the third on the twin gets its mirrored point here, one
// per click.
void addClickedPoint(NurbsLine& line, Quiltex& model, const Vec3<float>& p, Node*& picked) {
  appendLinePoint(line, model, p);
  const int count = line.point.value.count;
  if (count == 2) {
    line.uKnot.value = M_<float>{0, 0, 0, 1, 1, 1};
    line.update();
    addBuildToSelectedPart(line, model, nullptr);
    if (mirrorDrawing()) addMirroredTwin(line, model);
  } else if (count > 2) {
    makeLineKnots(line);
    line.update();
    if (NurbsLine* twin = twinOf(line)) {
      appendLinePoint(*twin, model, {-p.x, p.y, p.z});
      makeLineKnots(*twin);
      twin->update();
    }
  }
  if (count > 1) rebuildLineModel(model);
  grabLinePoint(model, line, count - 1, picked);
}

}  // namespace

void axisViewDepth(Vec3<float>& p) {
  if (!currentScene) return;
  // The images of the view's origin and of a point one unit down its z axis; their difference d is
  // the viewing direction in world space. With d = (0, 0, -1) x and y are both near zero, so p.z
  // is replaced while p.x and p.y stay. An oblique view leaves p as it is.
  const Vec3<float> a = viewToWorld({0, 0, 0}), b = viewToWorld({0, 0, -1});
  const Vec3<float> d{b.x - a.x, b.y - a.y, b.z - a.z};
  constexpr float kTiny = 0.000001f;
  const Vec3<float>& reference = transformCPPivotPoint;
  if (std::fabs(d.x) < kTiny && std::fabs(d.y) < kTiny) p.z = reference.z;
  if (std::fabs(d.x) < kTiny && std::fabs(d.z) < kTiny) p.y = reference.y;
  if (std::fabs(d.y) < kTiny && std::fabs(d.z) < kTiny) p.x = reference.x;
}

void addNurbsLine() {
  Quiltex* model = selectedTargetModel();
  clearEditState();
  chooseViewCursor(mirrorDrawing() ? kMirrorDrawingCursor : kDrawingCursor);
  if (!model) return;
  Ptr<NurbsLine> line = new NurbsLine();
  line->model = model;
  AddNurbsLine& tool = addNurbsLineTool();
  tool.line = line.get();
  tool.model = model;
  tool.state = 1;
  armedTools.nurbsLineClicks = true;
  armedTools.lineFinished = false;  // a new line, whatever became of the last one
  g_creationToolRunning = true;
  showNodeInNodePanel(&tool);
}

bool nurbsLineToolClick(const Vec3<float>& at, Node*& picked) {
  AddNurbsLine& tool = addNurbsLineTool();
  auto* line = dynamic_cast<NurbsLine*>(tool.line.get());
  auto* model = dynamic_cast<Quiltex*>(tool.model);
  if (!armedTools.nurbsLineClicks || tool.state == 0 || !line || !model || !currentScene) return false;
  cachedCameraMatrix = worldToViewMatrix(*currentScene);
  Vec3<float> p = viewToWorld(at);
  axisViewDepth(p);
  handleDragMoved = true;
  // A press on a point of this line. Only the first point of a line with three or more closes it;
  // any other returns false, so that the point can be dragged as usual.
  if (pointUnderMouse && dragTarget.get() == line) {
    if (line->point.value.count < 3 || hoveredPointIndex != 0) return false;
    closeLine(*line, *model);
    markModified();
    showAddNurbsLineAid(*line, true);
    return true;
  }
  // After closing, a press beside the points is still consumed, but adds nothing.
  if (armedTools.lineFinished) return true;
  // Holds the line for the rest of the click, since it is still used after the model and the
  // selection have changed.
  Ptr<Node> keep(line);
  addClickedPoint(*line, *model, p, picked);
  // Every point is a change of the model (its cp list grows), kept by the next snapshot for undo.
  markModified();
  showAddNurbsLineAid(*line, false);
  return true;
}

void finishNurbsLine(NurbsLine& line, Quiltex& model, bool closed) {
  const M_<Vec3<float>>& points = line.point.value;
  // An empty line has no ends to average, so it throws the address of its point list before
  // anything changes.
  if (points.count == 0) throw &line.point.value;
  // Copied by value, because the insertions below change the list that points refers to.
  const Vec3<float> first = points.data[0], last = points.data[points.count - 1];
  const Vec3<float> middle{(first.x + last.x) / 2, (first.y + last.y) / 2, (first.z + last.z) / 2};
  if (closed) insertLinePointAtFront(line, model, middle);
  appendLinePoint(line, model, middle);
  makeLineKnots(line);
  // Closing A, B, C gives M, A, B, C, M and selects index 1, which is A; ending it open gives A,
  // B, C, M and selects 4 - 2 = 2, which is C.
  const int selected = closed ? 1 : line.point.value.count - 2;
  selectLinePoint(line, selected);
  selectedControlPoints.resize(0);
  selectedControlPoints.append(ControlPoint{&line, selected});
  line.update();
}
