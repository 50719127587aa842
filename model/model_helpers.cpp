/*
 * Fills its tables by plain loops; buildVertexOwnerTable goes over the parts twice, as the table
 * can be sized only once the vertices are counted.
 */
#include "model/model_helpers.h"

#include "model/art.h"
#include "nurbs/nurbs_patch.h"

void buildVertexOwnerTable(M_<Art*>& table, M_<Art*>& parts) {
  int total = 0;
  for (Art* part : parts) {
    part->firstVertex = total;
    total += part->vertexCount();
  }
  table.resize(total);
  int at = 0;
  for (Art* part : parts)
    for (int v = 0; v < part->vertexCount(); ++v) table.data[at++] = part;
}

int bezierPatchRegionStart(M_<Vec2<float>>& dim, int k) {
  int start = 0;
  for (int i = 0; i < k; ++i) {
    const Vec2<float>& size = dim[unsigned(i)];
    // Sizes (4, 4) and (3, 5) give 16, then 31, the start of patch 2.
    start = int(size.x * size.y + float(start));
  }
  return start;
}

void mirrorPatchPointsX(NurbsPatch& patch) {
  M_<Vec3<float>>& points = patch.point.value;
  for (int i = points.count - 1; i >= 0; --i) points.data[i].x = -points.data[i].x;
}
