/*
 * Recorded stroke points become a polyline appended to the model's line shape, with one colour per
 * point. Points, colours and indices have to grow together, so the preview is added only if all
 * the nodes it needs are found.
 */
#include "view/line_drawing_stroke.h"

#include <algorithm>

#include "builds/nurbs_line_build.h"
#include "core/editor_state.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"

LineDrawingStroke g_lineDrawingStroke;
EDITOR_STATE(g_lineDrawingStroke)

Color3f pressureToColor(const LineDrawingStroke& stroke, int index) {
  const float p = float(stroke.pressures[unsigned(index)]);
  // Full colour is reached at about half pressure: 256 gives a of about 0.5, and 512 or more is
  // capped at 1.
  const float a = std::min(1.0f, 2 * p / 1023);
  const Color3f& c = stroke.currentColour;
  return {(1 - a) + c.r * a, (1 - a) + c.g * a, (1 - a) + c.b * a};
}

void showDrawnStroke(LineDrawingStroke& stroke) {
  if (!stroke.model) return;
  IndexedLineSet* lines = lineSetOf(stroke.model->lineShape.get());
  if (!lines) return;
  auto* coordinates = dynamic_cast<Coordinate*>(lines->coord.value.get());
  auto* colours = dynamic_cast<Color*>(lines->color.value.get());
  if (!coordinates || !colours) return;
  M_<Vec3<float>>& points = coordinates->point.value;
  const int first = points.count;
  for (int i = 0; i < stroke.points.count; ++i) {
    points.append(stroke.points.data[i]);
    colours->color.value.append(stroke.colorPressure ? pressureToColor(stroke, i) : Color3f{1, 0.5f, 0.5f});
  }
  // Indices continue after the points already there: with 5 present and a stroke of 3, they are 5,
  // 6, 7, and the -1 ends the polyline.
  for (int i = first; i < points.count; ++i) lines->coordIndex.value.append(i);
  lines->coordIndex.value.append(-1);
  lines->built = coordinates->built = colours->built = 0;
}

void refreshDrawnStrokePreview() {
  if (g_lineDrawingStroke.state == 1 || g_lineDrawingStroke.state == 2) showDrawnStroke(g_lineDrawingStroke);
}
