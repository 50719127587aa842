/*
 * Ends a control-point drag in world space, where the grid snaps, and works through shared state:
 * the selection, the transform tool and the mouse's view position. One function rebuilds the
 * grabbed point from the tool's translation, snaps it, carries it to view space and feeds it to
 * the aid as one more drag step. The other only places the handle marker.
 */
#include "view/release_snap.h"

#include <cmath>

#include "core/control_point.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/grid.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "view/hover_state.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/model_view_matrices.h"
#include "view/view_mapping.h"

namespace {

// The grabbed point where the drag left it, in the world.
Vec3<float> grabbedPointInWorld(const TransformCP& tool) {
  // Only the translation since the drag began counts: a grab at x = 1 with the translation gone
  // from 2 to 5 ends at x = 4.
  Vec3<float> p = tool.grabPoint + (tool.translation.value - tool.startTranslation);
  // Reads the first entry unchecked, so the selection must not be empty here.
  auto* patch = dynamic_cast<NurbsPatch*>(selectedControlPoints.data[0].node);
  if (auto* model = patch ? dynamic_cast<Quiltex*>(patch->model) : nullptr) {
    Vec3<float> world;
    Matrix::transformPoint(world, model->transformMatrix(), p.x, p.y, p.z);
    p = world;
  }
  return p;
}

}  // namespace

bool snapControlPointOnRelease(Node& aid, Vec3<float>& dragPoint) {
  if (selectedControlPoints.count == 0) return false;
  TransformCP* tool = g_transformCP.get();
  if (!tool) return true;
  if (tool->leverGrabbed) {
    tool->resetLever();
    tool->leverGrabbed = false;
    return true;
  }
  if (!g_grid || !g_grid->snap.value || !currentScene) return true;
  Vec3<float> snapped = grabbedPointInWorld(*tool);
  g_grid->snapPoint(snapped);
  Vec3<float> view;
  Matrix::transformPoint(view, worldToViewMatrix(*currentScene), snapped.x, snapped.y, snapped.z);
  // The grab offset is taken off so that the point, not the mouse, lands on the grid.
  mouseViewPosition = dragPoint = view - transformCPGrabOffset;
  if (auto* handles = dynamic_cast<VisualAid*>(&aid)) handles->dragHandle(dragPoint.x, dragPoint.y, dragPoint.z);
  return true;
}

bool showGridSnapOnRelease() {
  if (!g_grid || !g_grid->snap.value || !currentScene) return false;
  Vec3<float> world = carried(viewToWorldMatrix(*currentScene), mouseViewPosition);
  g_grid->snapPoint(world);
  const Vec3<float> view = carried(worldToViewMatrix(*currentScene), world);
  if (!std::isfinite(view.x) || !std::isfinite(view.y) || !std::isfinite(view.z)) return false;
  handleMarker().translation.value = view;
  return true;
}
