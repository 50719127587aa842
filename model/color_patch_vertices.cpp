/*
 * Gives the vertices from firstVertex on their colours in the part's ColorEffect, sampling the
 * patch's colours with each point's x and y as (u, v).
 */
#include "model/art.h"
#include "model/model_operations.h"
#include "model/color_effect.h"
#include "nurbs/nurbs_patch.h"

void colourColorPatchVertices(ColorPatch& patch, Art& part, const M_<Vec3<float>>& points,
                              int firstVertex, int firstColour) {
  const int cells = int(patch.dim.value.x) * int(patch.dim.value.y);
  // Runs even for a part without a ColorEffect; a longer list is kept.
  if (patch.color.value.count < cells) patch.color.value.resize(cells);
  auto* effect = dynamic_cast<ColorEffect*>(part.effectiveEffect);
  if (!effect) return;
  M_<Color3f>& colours = effect->color.value;
  // With firstVertex 10 and firstColour 40, point 12 fills entry 42.
  for (int k = firstVertex; k < points.count; ++k)
    colours[unsigned(firstColour + k - firstVertex)] = patch.colorAtUV(points.data[k].x, points.data[k].y);
}
