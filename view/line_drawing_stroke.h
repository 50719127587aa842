#pragma once

// The stroke the freehand line tool (modelling/drawn_line_tool) records while the user draws a NURBS
// line, and its preview in the model's line shape.

#include "core/array.h"
#include "core/values.h"

class Quiltex;

struct LineDrawingStroke {
  // 0 idle, 1 drawing (the stroke is being recorded), 2 drawn (the line made from it exists and can
  // be refitted).
  int state = 0;
  // The recorded points, in the model's coordinates, and the pen pressure (0 to 1023) at each.
  M_<Vec3<float>> points;
  M_<int> pressures;
  // Shade the preview by pressure, from white to the current colour.
  bool colorPressure = false;
  Color3f currentColour{1, 1, 1};
  Quiltex* model = nullptr;  // not owned
};

// The line-drawing tool's stroke.
extern LineDrawingStroke g_lineDrawingStroke;

// White blended towards the tool's colour by the point's pressure p: a = min(1, 2p / 1023).
Color3f pressureToColor(const LineDrawingStroke& stroke, int index);

// Appends the stroke to its model's line shape as one polyline: each point coloured by its pressure
// when colorPressure is TRUE, else (1, 0.5, 0.5). Nothing happens when the model has no line shape.
void showDrawnStroke(LineDrawingStroke& stroke);

// The build cycle's refresh: the stroke's preview while it is drawn and while its line can be
// refitted (states 1 and 2); nothing when idle.
void refreshDrawnStrokePreview();
