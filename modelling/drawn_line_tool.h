#pragma once

// The freehand line tool: armed by "drawNurbsLine", a press in the 3D view starts a stroke, every
// move of the drag records the mouse point (in model space) and the pen pressure into the stroke
// (view/line_drawing_stroke), and the release turns the stroke into a quadratic NurbsLine of the
// model: its control points are first spread along the stroke and then moved, by a direct search,
// until the curve runs close to every sample. While the line stays drawn, its control_points field
// refits the same stroke and evolve searches further. With thickLine the stroke becomes a ribbon
// patch along the line instead (its half width thickness, with thickPressure times the pen pressure).

#include "core/array.h"
#include "core/field.h"
#include "core/on_set_field.h"
#include "core/ptr.h"
#include "core/values.h"
#include "modelling/modelling_tools.h"
#include "nodes/node_class.h"
#include "nodes/visual_aid.h"

class NurbsLine;
class NurbsPatch;
class Quiltex;
struct LineDrawingStroke;

class DrawNurbsLine
    : public NodeClass<DrawNurbsLine, Node, NodeTypeId::DrawNurbsLine, 11, refusesElementIndex>,
      public VisualAid {
  void palettePressed(const bool&);
  void donePressed(const bool&);
  void controlPointsChanged();
  void loopPressed(const bool&);
  void evolvePressed(const bool&);

 public:
  DrawNurbsLine();

  // While drawing, the view-plane point under the mouse joins the stroke with the pen pressure.
  void dragHandle(float x, float y, float z) override;
  // The drawn line's control polygon and markers.
  void showAid() override;

  OnSet<DrawNurbsLine, bool, Single, &DrawNurbsLine::palettePressed> palette{this};
  OnSet<DrawNurbsLine, bool, Single, &DrawNurbsLine::donePressed> done{this};
  AfterSet<DrawNurbsLine, int, Single, &DrawNurbsLine::controlPointsChanged> control_points{this, 6};
  FD<bool, Single> thickLine;
  FD<bool, Single> colorPressure;
  FD<float, Single> colorMult{1};
  FD<bool, Single> thickPressure;
  FD<float, Single> thickness{0.05f};
  FD<float, Single> thickMult{0};
  OnSet<DrawNurbsLine, bool, Single, &DrawNurbsLine::loopPressed> loop{this};
  OnSet<DrawNurbsLine, bool, Single, &DrawNurbsLine::evolvePressed> evolve{this};

  // The model that receives the line, and the line being drawn (none before the first stroke).
  Quiltex* model = nullptr;
  Ptr<NurbsLine> line;
  // The line is in its model's build list.
  bool lineListed = false;
  // With thickLine: the ribbon patch made around the line, in the model's build list in its place.
  Ptr<NurbsPatch> tube;
  // The recorded stroke (points in model space, pen pressures 0 to 1023) and its state: 0 idle, 1
  // drawing, 2 drawn. The program's tool records into g_lineDrawingStroke, whose preview the build
  // cycle shows.
  LineDrawingStroke* stroke;
  // For each sample, the parameter in [0, 1] of the nearest curve point.
  M_<float> strokeParams;
  // One pressure in [0, 1] per control point.
  M_<float> pointPressures;

  int state() const;
};

DrawNurbsLine* drawNurbsLineTool();

void registerDrawnLineToolClass();

// The command "drawNurbsLine": arms the tool for the selected model and shows it in the node panel.
void drawNurbsLine();
// The close box of a panel showing the tool (the leaveToolOfClosedPanel hook): the stroke goes idle and
// the tool's model, while it is still in the scene, runs its build cycle, which drops the stroke's
// preview. Nothing for another node.
void leaveDrawnLineTool(Node* node);
// A left press in the 3D view at the pointer's view-plane point `at` while the tool is armed starts
// a stroke, the tool being what the press picked; false when it is not armed.
bool drawnLineToolPress(const Vec3<float>& at, Node*& picked);
// The release of the left button: a stroke that moved becomes the line; a press without a drag
// draws nothing.
void finishDrawnStroke();

// The fitting steps, on the tool's stroke and line.
void buildDrawnLine(DrawNurbsLine& tool);
void fitStrokeParameters(DrawNurbsLine& tool);
// The parameter in [0, 1] of the curve point nearest the sample, searched from t by a pattern
// search whose step halves as it turns (the parameter wraps around at the ends).
float nearestParameter(float t, const Vec3<float>& sample, NurbsLine& line);
float strokeError(DrawNurbsLine& tool);
void evolveControlPoints(DrawNurbsLine& tool);
void pointPressureFromSample(DrawNurbsLine& tool, int controlPoint, int sample);
