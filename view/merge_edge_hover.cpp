/*
 * Runs the hover pass of the merge mode: a call carries the model's patch points into the view,
 * looks for the first patch side under the mouse that has a fitting partner, and records the two
 * in the shared mergePick. The cage colours follow that record, so the old pair is recoloured
 * before mergePick changes and the new one after. A call that finds no such pair turns the stored
 * one green and clears it.
 */
#include "view/merge_edge_hover.h"

#include <algorithm>
#include <cmath>

#include "core/program_state.h"
#include "core/scene.h"
#include "model/cage_display.h"
#include "model/patch_edge_match.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "view/complete_line_preview.h"
#include "view/curve_point_inserts.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

namespace {

constexpr Color3f kJoinEdgeColour{1, 0, 0};
constexpr Color3f kLeftEdgeColour{0, 1, 0};

Vec2<float> onView(const NurbsPatch& patch, int i, const Matrix& toView) {
  return pickProjection(carried(toView, patch.designPoint.value.data[i]), perspectiveView != 0);
}

// Whether a segment of the side lies under the mouse (the segments from the side's first point on).
bool sideUnderMouse(const NurbsPatch& patch, int side, const Matrix& toView) {
  const PatchSideRun run = patchSideRun(patch, side);
  // A side is a strided run through the point array: start 0, step 5 and count 4 visit points 0,
  // 5, 10 and 15, so last is 15.
  const int last = run.start + (run.count - 1) * run.step;
  if (run.count < 2 || run.start < 0 || last >= patch.designPoint.value.count) return false;
  const Vec2<float> mouse = pickProjection(mouseViewPosition, perspectiveView != 0);
  Vec2<float> foot;
  for (int k = 0; k + 1 < run.count; ++k) {
    const int i = run.start + k * run.step;
    if (projectPointOntoSegment2D(foot, mouse, onView(patch, i, toView), onView(patch, i + run.step, toView)))
      return true;
  }
  return false;
}

// The stored pair of edges in the cage's colours (green when left, red while hovered); the line set
// is rebuilt on its next draw.
void colourStoredPair(const Color3f& colour) {
  if (!g_cageColor) return;
  colourPatchEdges({{mergePick.hovered(), mergePick.sideA}, {mergePick.matched(), mergePick.sideB}}, colour,
                   g_cageColor->color.value);
  markCageLinesStale();
}

}  // namespace

int whichPatchEdge(NurbsPatch& patch, const Matrix& toView) {
  if (!patch.cage.value) return 0;
  const M_<Vec3<float>>& points = patch.designPoint.value;
  // A line is tested at its end points instead of along sides; with a single point both tests see
  // the same spot and 4 comes back.
  if (dynamic_cast<NurbsLine*>(&patch)) {
    if (!points.count) return 0;
    const bool perspective = perspectiveView != 0;
    if (isInMouseSquare(carried(toView, points.data[0]), perspective, pickTolerance)) return 4;
    if (isInMouseSquare(carried(toView, points.data[points.count - 1]), perspective, pickTolerance)) return 2;
    return 0;
  }
  // Where two sides meet at a corner, the earlier one in this list wins.
  for (int side : {1, 3, 4, 2})
    if (sideUnderMouse(patch, side, toView)) return side;
  return 0;
}

bool hoverMergeEdges() {
  if (mergePick.state != 1) return false;
  chooseViewCursor(kMergeCursor);
  auto* model = dynamic_cast<Quiltex*>(mergePick.model.get());
  // The mode still claims the mouse when there is no model to test.
  if (!model) return true;
  updateMouseViewPosition();
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  const Matrix toView = model->modelToViewMatrix();
  for (NurbsPatch* patch : model->patches) {
    const int side = whichPatchEdge(*patch, toView);
    if (!side) continue;
    // This pair is already stored and red, so nothing has to be recoloured.
    if (patch == mergePick.hovered() && side == mergePick.sideA) return true;
    int otherSide = 1;
    NurbsPatch* other = matchPatchEdge(*patch, side, otherSide);
    // An edge without a partner does not end the search; a later patch under the mouse may still
    // have one.
    if (!other) continue;
    // colourStoredPair reads mergePick, so green has to be applied before the four fields are
    // overwritten.
    colourStoredPair(kLeftEdgeColour);
    mergePick.patchA = Ptr<Node>(patch);
    mergePick.patchB = Ptr<Node>(other);
    mergePick.sideA = side;
    mergePick.sideB = otherSide;
    colourStoredPair(kJoinEdgeColour);
    return true;
  }
  if (mergePick.hovered() || mergePick.matched()) {
    colourStoredPair(kLeftEdgeColour);
    mergePick.patchA = Ptr<Node>();
    mergePick.patchB = Ptr<Node>();
  }
  return true;
}
