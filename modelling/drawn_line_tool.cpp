#include "model/change_path.h"
#include "modelling/drawn_line_tool.h"

#include <algorithm>
#include <cmath>

#include "aids/creation_tool_aids.h"
#include "aids/handle_drag.h"
#include "builds/color_sweep.h"
#include "commands/palette.h"
#include "commands/panel_openers.h"
#include "commands/selection_state.h"
#include "core/control_point.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/modified.h"
#include "core/global_lists.h"
#include "core/node_factory.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/cage_display.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "modelling/build_insertion.h"
#include "modelling/line_tools.h"
#include "modelling/patch_line_conversion.h"
#include "nodes/paint_tools.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"
#include "view/control_point_selection.h"
#include "view/hover_state.h"
#include "view/line_drawing_stroke.h"
#include "view/model_view_matrices.h"
#include "view/transform_cp_starts.h"
#include "view/pointer_state.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"


namespace {

constexpr int kMaxPressure = 1023;

Color3f paletteColour() {
  return currentPalette ? currentPalette->color.value : Color3f{1, 1, 1};
}

// The line's parameter range [uFirst, uLast] from its quadratic knot vector.
struct ParameterRange {
  float first = 0, last = 0;
  float at(float t) const { return first + t * (last - first); }
};

ParameterRange rangeOf(NurbsLine& line) {
  const M_<float>& knots = line.uKnot.value;
  const int n = line.point.value.count;
  if (n < 3 || knots.count != n + 3) throw &line.uKnot.value;
  return {knots.data[2], knots.data[knots.count - 3]};
}

Vec3<float> curvePoint(NurbsLine& line, const ParameterRange& range, float t) {
  return nurbsCurvePoint3(line.point.value.count - 1, 2, line.uKnot.value.data, line.point.value.data,
                          line.weight.value.data, range.at(t));
}

float distance(const Vec3<float>& a, const Vec3<float>& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

float wrapParameter(float c) {
  if (c < 0) return c + 1;
  if (c > 1) return c - 1;
  return c;
}

bool pressureOptionOn(const DrawNurbsLine& tool) {
  return tool.thickPressure.value || tool.colorPressure.value;
}

// The sample of the stroke at the index, the last one standing in for indexes past a short stroke.
const Vec3<float>& sampleAt(const LineDrawingStroke& stroke, int g) {
  return stroke.points.data[std::min(g, stroke.points.count - 1)];
}

// Step 1 of the build: N control points spread along the stroke, each a new shared point of the
// model. The first sits on the first sample, the last on the last, the others from step / 2 on,
// step apart.
void seedControlPoints(DrawNurbsLine& tool, NurbsLine& line, Quiltex& model, int n) {
  const LineDrawingStroke& stroke = *tool.stroke;
  const int samples = stroke.points.count;
  line.point.value.resize(n);
  line.designPoint.value.resize(n);
  line.weight.value.resize(n);
  line.cpIndex.value.resize(n);
  line.color.value.resize(n);
  tool.pointPressures.resize(n);
  const int step = samples / (n - 2);
  int g = 0;
  for (int i = 0; i < n; ++i) {
    const Vec3<float> p = sampleAt(stroke, g);
    line.point.value.data[i] = line.designPoint.value.data[i] = p;
    line.cpIndex.value.data[i] = model.cp.value.count;
    model.cp.value.append(p);
    model.cw.value.append(1);
    line.color.value.data[i] = paletteColour();
    line.weight.value.data[i] = 1;
    tool.pointPressures.data[i] = 0;
    if (i == 0)
      g = step / 2;
    else if (i == n - 2)
      g = samples - 1;
    else
      g += step;
  }
}

void selectLastPoint(NurbsLine& line) {
  const int last = line.point.value.count - 1;
  if (line.editPositions.count == 0) line.editPositions.append(last);
  line.editPositions.data[0] = last;
  selectedControlPoints.resize(0);
  selectedControlPoints.append(ControlPoint{&line, last});
}

void rebuildLineInModel(NurbsLine& line, Quiltex& model) {
  line.copyPointsToModelCp();
  model.linkMirrorPartners();
  updateCageDisplay(model, editModeBits());
  markModelChanged(model);
}

// The pen reported pressure when any sample of the stroke carries some (a mouse records none).
bool strokeHasPressure(const LineDrawingStroke& stroke) {
  for (int pressure : stroke.pressures)
    if (pressure > 0) return true;
  return false;
}

// The ribbon's patch: a Stem on the model's first part with a ColorSweep in the palette colour,
// listed in the selected part's build list where the line would have gone.
void listStrokeTube(DrawNurbsLine& tool, Quiltex& model) {
  Ptr<NurbsPatch> tube = new NurbsPatch();
  tube->model = &model;
  tube->uJoinEnds.value = false;
  Ptr<Stem> stem = new Stem();
  if (model.flatParts.count > 0) stem->part.value.append(model.flatParts.data[0]);
  Ptr<ColorSweep> sweep = new ColorSweep();
  sweep->color.value = M_<Color3f>{paletteColour(), paletteColour()};
  sweep->opacity.value = M_<float>{1};
  sweep->distance.value = M_<float>{1};
  stem->textureMapper.value.append(sweep.get());
  tube->stem.value.append(stem.get());
  tool.tube = tube;
  addBuildToSelectedPart(*tube, model, nullptr);
}

void buildStrokeRibbon(DrawNurbsLine& tool) {
  const bool pressures = tool.thickPressure.value && strokeHasPressure(*tool.stroke);
  convertStrokeToPatch(*tool.tube, *tool.line, StrokeWidth{tool.thickness.value, pressures ? &tool.pointPressures : nullptr});
}

void refitDrawnLine(DrawNurbsLine& tool) {
  NurbsLine* line = tool.line.get();
  if (tool.state() != 2 || !line || !tool.model) return;
  fitStrokeParameters(tool);
  evolveControlPoints(tool);
  if (tool.tube) buildStrokeRibbon(tool);
  rebuildLineInModel(*line, *tool.model);
  if (!tool.tube) tool.showAid();
}

NurbsLine* twinOf(NurbsLine& line) {
  return dynamic_cast<NurbsLine*>(line.mirrorPartner);
}

// The press on the first point: the line (and its twin) ends with the midpoint of its ends, the tool
// is done and the line shows in the node panel with point 1 selected.
void finishDrawnLine(DrawNurbsLine& tool, NurbsLine& line) {
  Quiltex& model = *tool.model;
  Ptr<Node> keep(&line);
  finishNurbsLine(line, model, false);
  if (NurbsLine* twin = twinOf(line)) finishNurbsLine(*twin, model, false);
  model.linkMirrorPartners();
  updateCageDisplay(model, editModeBits());
  markModelChanged(model);
  tool.done.set(true);  // ends the tool: the stroke goes idle and is not refitted any more
  assignSelectedControlPoints(M_<ControlPoint>{ControlPoint{&line, 1}});
  initTransformCPFromSelection();
  markModified();
  showNodeInNodePanel(&line);
  refreshSelectedVisualAid();  // the line's own handles take the stroke's place
}

// A press on a control point of the drawn line: the first point finishes a line of more than two
// points, any other point becomes the line's selected point. False for a press elsewhere, which
// starts a new stroke.
bool pressOnDrawnLinePoint(DrawNurbsLine& tool, Node*& picked) {
  NurbsLine* line = tool.line.get();
  if (!line || !tool.lineListed || !pointUnderMouse || dragTarget.get() != line) return false;
  const int index = hoveredPointIndex;
  if (index < 0 || index >= line->point.value.count) return false;
  if (index == 0 && line->point.value.count > 2) {
    finishDrawnLine(tool, *line);
    return true;
  }
  if (line->editPositions.count == 0) line->editPositions.append(index);
  line->editPositions.data[0] = index;
  assignSelectedControlPoints(M_<ControlPoint>{ControlPoint{line, index}});
  picked = &tool;
  tool.showAid();
  return true;
}

}  // namespace

DrawNurbsLine::DrawNurbsLine() : stroke(&g_lineDrawingStroke) {
  setFields(&palette, &done, &control_points, &thickLine, &colorPressure, &colorMult, &thickPressure, &thickness,
            &thickMult, &loop, &evolve);
}

int DrawNurbsLine::state() const {
  return stroke ? stroke->state : 0;
}

void DrawNurbsLine::palettePressed(const bool&) {
  openPalette();
}

void DrawNurbsLine::donePressed(const bool&) {
  clearEditState();
}

// Closes the finished line into a loop. With no point shown in the panel (or the shown point the
// last), point 1 becomes the shown and selected point.
void DrawNurbsLine::loopPressed(const bool&) {
  NurbsLine* drawn = line.get();
  if (state() != 2 || !drawn || !model) return;
  drawn->uJoinEnds.value = true;
  if (drawn->editPositions.count == 0) drawn->editPositions.append(0);
  int& shown = drawn->editPositions.data[0];
  if (shown == 0 || drawn->point.value.count == shown + 1) {
    shown = 1;
    assignSelectedControlPoints(M_<ControlPoint>{ControlPoint{drawn, 1}});
  }
  drawn->update();
  model->linkMirrorPartners();
  updateCageDisplay(*model, editModeBits());
  markModelChanged(*model);
  refreshSelectedVisualAid();
}

// The range starts at 3: with fewer points there is no interior to spread along the stroke.
void DrawNurbsLine::controlPointsChanged() {
  control_points.value = std::clamp(control_points.value, 3, 512);
  if (state() == 2) buildDrawnLine(*this);
}

void DrawNurbsLine::evolvePressed(const bool&) {
  refitDrawnLine(*this);
}

void DrawNurbsLine::dragHandle(float x, float y, float z) {
  handleDragMoved = true;
  if (state() != 1 || !currentScene) return;
  Vec3<float> p;
  Matrix::transformPoint(p, viewToWorldMatrix(*currentScene), x, y, z);
  stroke->points.append(p);
  stroke->pressures.append(std::clamp(g_viewWindow.penPressure, 0, kMaxPressure));
  showAid();
}

// While a stroke is drawn and while its line can be refitted: the stroke in the palette colour (or
// shaded by the pen's pressure) with the fitted line's control points.
void DrawNurbsLine::showAid() {
  if (!stroke || (state() != 1 && state() != 2) || stroke->points.count < 2) return;
  M_<Color3f> colours;
  colours.resize(stroke->points.count);
  for (int k = 0; k < colours.count; ++k)
    colours.data[k] = colorPressure.value ? pressureToColor(*stroke, k) : paletteColour();
  const M_<Vec3<float>> notFitted;
  showDrawnStrokeAid(stroke->points, colours, line ? line->point.value : notFitted);
}

DrawNurbsLine* drawNurbsLineTool() {
  return dynamic_cast<DrawNurbsLine*>(g_drawNurbsLine.get());
}

void registerDrawnLineToolClass() {
  registerNodeClass<DrawNurbsLine>();
}

void drawNurbsLine() {
  Quiltex* model = selectedTargetModel();
  clearEditState();
  chooseViewCursor(kDrawingCursor);
  DrawNurbsLine* tool = drawNurbsLineTool();
  if (!model || !tool) return;
  tool->model = model;
  armedTools.drawnStroke = true;
  g_creationToolRunning = true;
  showNodeInNodePanel(tool);
}

void leaveDrawnLineTool(Node* node) {
  auto* tool = dynamic_cast<DrawNurbsLine*>(node);
  if (!tool || !tool->stroke) return;
  tool->stroke->state = 0;
  // The tool keeps a plain pointer to its model: one that left the scene is not touched.
  if (tool->model && findSceneTreeItemIndex(tool->model) >= 0) markModelChanged(*tool->model);
}

bool drawnLineToolPress(const Vec3<float>& at, Node*& picked) {
  DrawNurbsLine* tool = drawNurbsLineTool();
  if (!armedTools.drawnStroke || !tool || !tool->model || !tool->stroke || !currentScene) return false;
  if (pressOnDrawnLinePoint(*tool, picked)) return true;
  LineDrawingStroke& stroke = *tool->stroke;
  stroke.points.resize(0);
  stroke.pressures.resize(0);
  stroke.model = tool->model;
  stroke.colorPressure = tool->colorPressure.value;
  stroke.currentColour = paletteColour();
  stroke.state = 1;
  tool->line = new NurbsLine();
  tool->line->model = tool->model;
  tool->lineListed = false;
  tool->tube.release();
  tool->strokeParams.resize(0);
  tool->pointPressures.resize(0);
  handleDragMoved = false;
  cachedCameraMatrix = worldToViewMatrix(*currentScene);
  tool->dragHandle(at.x, at.y, at.z);
  handleDragMoved = false;  // the press itself is no move
  picked = tool;
  editDragActive = true;
  return true;
}

void finishDrawnStroke() {
  DrawNurbsLine* tool = drawNurbsLineTool();
  if (!tool || tool->state() != 1) return;
  if (!handleDragMoved || tool->stroke->points.count < 2) {
    tool->stroke->state = 0;
    return;
  }
  buildDrawnLine(*tool);
}

void buildDrawnLine(DrawNurbsLine& tool) {
  NurbsLine* line = tool.line.get();
  Quiltex* model = tool.model;
  if (!line || !model || !tool.stroke || tool.stroke->points.count == 0) return;
  tool.stroke->state = 2;
  const int n = std::max(3, tool.control_points.value);
  if (line->point.value.count != n) seedControlPoints(tool, *line, *model, n);
  line->uKnot.value.resize(0);
  makeIntegerClampedKnots(n, line->uKnot.value);
  line->update();
  fitStrokeParameters(tool);
  evolveControlPoints(tool);
  if (tool.thickLine.value && !tool.tube) {
    listStrokeTube(tool, *model);
  } else if (!tool.thickLine.value && !tool.tube && !tool.lineListed) {
    tool.lineListed = true;
    addBuildToSelectedPart(*line, *model, nullptr);
  }
  if (tool.tube) buildStrokeRibbon(tool);
  rebuildLineInModel(*line, *model);
  selectLastPoint(*line);
  if (!tool.tube) tool.showAid();
  updateCageDisplay(*model, editModeBits());
}

void fitStrokeParameters(DrawNurbsLine& tool) {
  NurbsLine& line = *tool.line;
  const LineDrawingStroke& stroke = *tool.stroke;
  const int n = line.point.value.count;
  const float d = 1.0f / float(n - 2);
  float threshold = d / 2;
  int k = 1;
  const bool pressures = pressureOptionOn(tool);
  if (pressures) pointPressureFromSample(tool, 0, std::min(1, stroke.pressures.count - 1));
  const int samples = stroke.points.count;
  // A refit of the same stroke keeps a sample's earlier parameter where the search lands farther
  // from it, so refitting and evolving never raise the error.
  const bool earlier = tool.strokeParams.count == samples;
  tool.strokeParams.resize(samples);
  const ParameterRange range = rangeOf(line);
  float t = 0;
  for (int i = 0; i < samples; ++i) {
    const Vec3<float>& sample = stroke.points.data[i];
    t = nearestParameter(t, sample, line);
    if (earlier) {
      const float before = tool.strokeParams.data[i];
      if (distance(curvePoint(line, range, before), sample) < distance(curvePoint(line, range, t), sample)) t = before;
    }
    tool.strokeParams.data[i] = t;
    if (pressures && t >= threshold && k < n - 1) {
      pointPressureFromSample(tool, k, i);
      ++k;
      threshold += d;
    }
  }
  if (pressures) pointPressureFromSample(tool, line.color.value.count - 1, std::max(0, stroke.pressures.count - 2));
}

float nearestParameter(float t, const Vec3<float>& sample, NurbsLine& line) {
  const ParameterRange range = rangeOf(line);
  float h = 0.01f, best = 1e9f;
  auto tryStep = [&]() {
    const float c = wrapParameter(t + h);
    const float d = distance(curvePoint(line, range, c), sample);
    if (!(d < best)) return false;
    best = d;
    t = c;
    return true;
  };
  for (int pass = 0; pass < 100 && best > 0.0001f; ++pass) {
    if (tryStep()) continue;
    h = -h;
    if (!tryStep()) h = -h / 2;
  }
  return t;
}

float strokeError(DrawNurbsLine& tool) {
  NurbsLine& line = *tool.line;
  const LineDrawingStroke& stroke = *tool.stroke;
  const ParameterRange range = rangeOf(line);
  float sum = 0;
  for (int i = 0; i < stroke.points.count; ++i)
    sum += distance(stroke.points.data[i], curvePoint(line, range, tool.strokeParams[unsigned(i)]));
  return sum;
}

void evolveControlPoints(DrawNurbsLine& tool) {
  NurbsLine& line = *tool.line;
  const int n = line.point.value.count;
  float error = strokeError(tool);
  float s = 0.2f;
  for (int pass = 0; pass < 100; ++pass) {
    bool improved = false;
    for (int i = 1; n >= 3 && i <= n - 2; ++i) {
      Vec3<float>& point = line.point.value.data[i];
      Vec3<float>& design = line.designPoint.value.data[i];
      const struct {
        float Vec3<float>::*axis;
        float by;
      } trials[] = {{&Vec3<float>::x, s}, {&Vec3<float>::x, -s}, {&Vec3<float>::y, s}, {&Vec3<float>::y, -s}};
      for (const auto& trial : trials) {
        const float was = point.*trial.axis, wasDesign = design.*trial.axis;
        point.*trial.axis = was + trial.by;
        design.*trial.axis = wasDesign + trial.by;
        const float e = strokeError(tool);
        if (e < error) {
          error = e;
          improved = true;
        } else {
          point.*trial.axis = was;
          design.*trial.axis = wasDesign;
        }
      }
    }
    if (!improved) s *= 0.5f;
  }
}

void pointPressureFromSample(DrawNurbsLine& tool, int controlPoint, int sample) {
  const float p = std::min(1.0f, float(tool.stroke->pressures[unsigned(sample)]) / kMaxPressure);
  tool.pointPressures[unsigned(controlPoint)] = p;
  if (!tool.colorPressure.value) return;
  const float w = std::max(0.0f, 1 - p);
  const Color3f c = paletteColour();
  tool.line->color.value[unsigned(controlPoint)] = {w + p * c.r, w + p * c.g, w + p * c.b};
}
