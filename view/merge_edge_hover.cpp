#include "view/merge_edge_hover.h"

#include <algorithm>
#include <cmath>

#include "core/program_state.h"
#include "core/scene.h"
#include "model/line_plan.h"
#include "model/patch_edge_match.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "view/complete_line_preview.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

namespace {

// The reach of the hover, in pick squares.
constexpr float kSideReachInPickSquares = 4;
constexpr Color3f kEdgeColour{1, 1, 0};

// A side as a run of point indices.
struct SideRun {
  int start = 0;
  int step = 1;
  int count = 0;
};

SideRun runOfSide(const NurbsPatch& patch, int side) {
  const int u = wholeCount(patch.dim.value.x), v = wholeCount(patch.dim.value.y);
  switch (side) {
    case 1:
      return {0, 1, u};
    case 2:
      return {u - 1, u, v};
    case 3:
      return {u * (v - 1), 1, u};
    default:
      return {0, u, v};
  }
}

float distanceToSegment(Vec2<float> m, Vec2<float> a, Vec2<float> b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length2 = dx * dx + dy * dy;
  float t = length2 > 0 ? ((m.x - a.x) * dx + (m.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float ex = a.x + t * dx - m.x, ey = a.y + t * dy - m.y;
  return std::sqrt(ex * ex + ey * ey);
}

// The distance on the view plane from the mouse to the side's polyline; a lone point counts as one.
float sideDistance(const NurbsPatch& patch, const SideRun& run, const Matrix& toView, bool perspective) {
  const M_<Vec3<float>>& points = patch.designPoint.value;
  const Vec2<float> mouse = pickProjection(mouseViewPosition, perspective);
  float best = 1e30f;
  Vec2<float> previous{};
  for (int k = 0; k < run.count; ++k) {
    const int i = run.start + k * run.step;
    if (i < 0 || i >= points.count) return 1e30f;
    const Vec2<float> p = pickProjection(carried(toView, points.data[i]), perspective);
    best = std::min(best, distanceToSegment(mouse, k == 0 ? p : previous, p));
    previous = p;
  }
  return best;
}

void highlightSide(PreviewLines out, const NurbsPatch& patch, int side) {
  const SideRun run = runOfSide(patch, side);
  const M_<Vec3<float>>& points = patch.designPoint.value;
  for (int k = 1; k < run.count; ++k) {
    const int i = run.start + (k - 1) * run.step, j = i + run.step;
    if (i < 0 || j < 0 || i >= points.count || j >= points.count) return;
    appendSegment(out, points.data[i], points.data[j], kEdgeColour);
  }
}

// The two edges after the cage in the cage line set (nothing until the cage was drawn).
void drawMergeEdges() {
  const CompleteLineState& cage = cutInsertTool;
  if (!g_cageLines || !g_cageCoord || !g_cageColor || cage.cageIndexCount == 0) return;
  PreviewLines out{g_cageLines->coordIndex.value, g_cageCoord->point.value, g_cageColor->color.value};
  out.coordIndex.resize(std::min(cage.cageIndexCount, out.coordIndex.count));
  out.points.resize(std::min(cage.cageCoordCount, out.points.count));
  out.colors.resize(std::min(cage.cageCoordCount, out.colors.count));
  if (NurbsPatch* a = mergePick.hovered()) highlightSide(out, *a, mergePick.sideA);
  if (NurbsPatch* b = mergePick.matched()) highlightSide(out, *b, mergePick.sideB);
  markCageLinesStale();
}

}  // namespace

HoveredSide patchSideUnderMouse(Quiltex& model) {
  const Matrix toView = model.modelToViewMatrix();
  const bool perspective = perspectiveView != 0;
  HoveredSide nearest;
  float best = kSideReachInPickSquares * pickTolerance;
  for (NurbsPatch* patch : model.patches)
    for (int side = 1; side <= 4; ++side) {
      const float d = sideDistance(*patch, runOfSide(*patch, side), toView, perspective);
      if (d >= best) continue;
      best = d;
      nearest = {patch, side};
    }
  return nearest;
}

bool hoverMergeEdges() {
  if (mergePick.state != 1) return false;
  chooseViewCursor(kMergeCursor);
  auto* model = dynamic_cast<Quiltex*>(mergePick.model.get());
  if (!model) return true;
  updateMouseViewPosition();
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  const HoveredSide hovered = patchSideUnderMouse(*model);
  if (!hovered.patch || (hovered.patch == mergePick.hovered() && hovered.side == mergePick.sideA)) return true;
  int otherSide = 1;
  NurbsPatch* other = matchPatchEdge(*hovered.patch, hovered.side, otherSide);
  mergePick.patchA = Ptr<Node>(other ? hovered.patch : nullptr);
  mergePick.patchB = Ptr<Node>(other);
  if (other) {
    mergePick.sideA = hovered.side;
    mergePick.sideB = otherSide;
  }
  drawMergeEdges();
  return true;
}
