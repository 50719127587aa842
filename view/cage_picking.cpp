// Picking cage faces and coarse-cage quads with the selection rectangle.

#include "view/cage_picking.h"

#include <algorithm>
#include <vector>

#include "core/edit_mode.h"
#include "model/cage_table.h"
#include "model/quiltex.h"
#include "nurbs/cage_display.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/patch_net.h"
#include "view/geometry_2d.h"
#include "view/view_mapping.h"


namespace {

// The projection goes through the cached view matrix, so g_cageDisplay.viewMatrix must hold the
// model's matrix before this is called; both pick functions set it first.
Vec2<float> screenOf(NurbsPatch& patch, int index) {
  return projectWithCachedViewMatrix(patch.designPoint.at(index));
}

bool triangleTouchesRectangle(Vec2<float> a, Vec2<float> b, Vec2<float> c, bool backface) {
  if (backface && !isTriangleFrontFacing2D(a, b, c)) return false;
  for (Vec2<float> p : {a, b, c})
    if (isViewPointInSelectionRectangle(p.x, p.y)) return true;
  // A triangle that encloses the whole rectangle has no corner inside it and no edge crossing it,
  // so only the test of the rectangle's corners finds it.
  return triangleCrossesSelectionRect(a, b, c) || selectionCornerInTriangle(a, b, c);
}

// The fan (corner 0, corner i, corner i + 1) of a polygon on the screen.
bool polygonTouchesRectangle(const std::vector<Vec2<float>>& corners, bool backface) {
  // Four corners give the triangles 0, 1, 2 and 0, 2, 3; fewer than three give none, so such a
  // polygon is never picked.
  for (size_t i = 1; i + 1 < corners.size(); ++i)
    if (triangleTouchesRectangle(corners[0], corners[i], corners[i + 1], backface)) return true;
  return false;
}

bool backfaceSelect() {
  return editModeBits() & kBackfaceSelectModeBit;
}

struct Quad {
  ControlPoint corners[4];
  int firstPoint;  // the model point number of the first corner
};

void collectPatchQuads(NurbsPatch& patch, bool backface, std::vector<Quad>& out) {
  const int u = wholeCount(patch.dim.value.x), v = wholeCount(patch.dim.value.y);
  const bool insideOut = patch.effectiveInsideOut();
  for (int r = 0; 2 * r + 2 < v; ++r)
    for (int c = 0; 2 * c + 2 < u; ++c) {
      // A quad spans two points each way in a row-major net. With u = 5, r = 1 and c = 1 the
      // corners are a = 12, b = 14, d = 22 and e = 24.
      const int a = 2 * r * u + 2 * c, b = a + 2, d = a + 2 * u, e = d + 2;
      // Swapping b and d reverses the winding for an inside-out patch, so the front-facing test
      // sees its turned side. Corner a stays first either way, which keeps the quad's sort number
      // unchanged.
      const int order[4] = {a, insideOut ? d : b, e, insideOut ? b : d};
      std::vector<Vec2<float>> screen;
      for (int index : order) screen.push_back(screenOf(patch, index));
      if (!polygonTouchesRectangle(screen, backface)) continue;
      Quad quad{{}, patch.firstPointIndex + order[0]};
      for (int k = 0; k < 4; ++k) quad.corners[k] = ControlPoint{&patch, order[k]};
      out.push_back(quad);
    }
}

}  // namespace

void pickCageRuns(Quiltex& model) {
  g_cageDisplay.viewMatrix = model.modelToViewMatrix();
  const bool backface = backfaceSelect();
  M_<CtrlPolyPoint>& table = model.cageTable;
  forEachCageGroup(table, [&](int start) {
    std::vector<Vec2<float>> screen;
    // The group's first entry holds its corner count in run, and the corners follow it in the
    // table.
    for (int i = start; i < start + table.data[start].run; ++i) {
      const CtrlPolyPoint& corner = table.data[i];
      if (!corner.patch) throw &table;
      screen.push_back(screenOf(*corner.patch, corner.index));
    }
    if (polygonTouchesRectangle(screen, backface)) g_selectedCageFaces.append(start);
  });
  // One flag per table entry sorts the starts and drops repeats in one pass; starts outside the
  // table, which an earlier selection may still hold, are dropped too.
  std::vector<bool> picked(size_t(table.count), false);
  for (int start : g_selectedCageFaces)
    if (start >= 0 && start < table.count) picked[size_t(start)] = true;
  g_selectedCageFaces.resize(0);
  for (int start = 0; start < table.count; ++start)
    if (picked[size_t(start)]) g_selectedCageFaces.append(start);
}

void pickCageQuads(Quiltex& model, bool adding) {
  g_cageDisplay.viewMatrix = model.modelToViewMatrix();
  std::vector<Quad> quads;
  // The earlier selection is a flat list of four corners per quad, so it is regrouped before the
  // list is emptied below.
  if (adding)
    for (int i = 0; i + 3 < g_selectedCageQuads.count; i += 4) {
      Quad quad{};
      for (int k = 0; k < 4; ++k) quad.corners[k] = g_selectedCageQuads.data[i + k];
      auto* patch = dynamic_cast<NurbsPatch*>(quad.corners[0].node);
      quad.firstPoint = (patch ? patch->firstPointIndex : 0) + quad.corners[0].index;
      quads.push_back(quad);
    }
  const bool backface = backfaceSelect();
  for (NurbsPatch* patch : model.patches) collectPatchQuads(*patch, backface, quads);
  // Earlier quads stand before new ones in the list, and the stable sort keeps them there among
  // equal numbers.
  std::stable_sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.firstPoint < b.firstPoint; });
  g_selectedCageQuads.resize(0);
  const ControlPoint* kept = nullptr;
  for (const Quad& quad : quads) {
    const ControlPoint& first = quad.corners[0];
    // Copies of a quad share their first corner, so comparing with the last kept quad removes a
    // neighbouring repeat.
    if (kept && kept->node == first.node && kept->index == first.index) continue;
    for (const ControlPoint& corner : quad.corners) g_selectedCageQuads.append(corner);
    kept = &quad.corners[0];
  }
}
