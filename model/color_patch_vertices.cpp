#include "model/art.h"
#include "model/color_effect.h"
#include "nurbs/nurbs_patch.h"

void ColorPatch::colourGeneratedVertices(Art& part, const M_<Vec3<float>>& points, int firstVertex,
                                         int firstColour) {
  const int cells = int(dim.value.x) * int(dim.value.y);
  if (color.value.count < cells) color.value.resize(cells);
  auto* effect = dynamic_cast<ColorEffect*>(part.effectiveEffect);
  if (!effect) return;
  M_<Color3f>& colours = effect->color.value;
  for (int k = firstVertex; k < points.count; ++k)
    colours[unsigned(firstColour + k - firstVertex)] = colorAtUV(points.data[k].x, points.data[k].y);
}
