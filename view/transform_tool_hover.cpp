/*
 * Tests the mouse against the transform tools' handles and records a hit in shared hover state,
 * with handleKind, pivotHovered or grabMode on the tool telling which sort of handle it was.
 * Points are tried before the pivot and the first hit ends the search, so list order decides
 * between overlapping handles. Lever and handle points are used as they were last placed, while
 * the pivots are carried into the view afresh. Only when no handle is hit does the select-object
 * hover pick in the scene.
 */
#include "view/transform_tool_hover.h"

#include <iterator>

#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/global_lists.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "view/handle_hover.h"
#include "view/hover_state.h"
#include "view/pick_state.h"
#include "view/scene_pick.h"
#include "view/transform_handles.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

namespace {

bool perspective() {
  return perspectiveView != 0;
}

bool hitHandle(const Vec3<float>& p) {
  return hitTestHandle(perspective(), p.x, p.y, p.z);
}

struct LeverList {
  M_<Vec3<float>> TransformCP::*points;
  int kind;
};

// The lever tips first, then the four marker lists in the order the hover tries them.
constexpr LeverList kLeverLists[] = {{&TransformCP::leverTips, 2},
                                     {&TransformCP::tipTickEnds, 1},
                                     {&TransformCP::shaftEnds, 3},
                                     {&TransformCP::backTickStarts, 7},
                                     {&TransformCP::backTickEnds, 5}};

bool markersShown() {
  return settingsNode && settingsNode->multiPointLever.value;
}

void markHovered(Node& target, int index) {
  hoveredPointIndex = index;
  pointUnderMouse = true;
  dragTarget = &target;
  chooseViewCursor(kHandleHoverCursor);
}

Vec3<float> objectToolCentre(const TransformObj& tool) {
  const Matrix camera = currentScene ? worldToViewMatrix(*currentScene) : Matrix{};
  return carried(camera, tool.pivotPoint.value + tool.translation.value);
}

}  // namespace

// The outer loop runs over levers, so any shown mark of lever 0 wins over the tip of lever 1. A
// hit on entry 1 of shaftEnds leaves handleKind 3 and hoveredPointIndex 1. Without the markers
// only the first table row, the tips, is tried.
bool hoverLeverHandles(TransformCP& tool) {
  const int lists = markersShown() ? int(std::size(kLeverLists)) : 1;
  for (int i = 0; i < tool.leverTips.count; ++i) {
    for (int k = 0; k < lists; ++k) {
      const M_<Vec3<float>>& points = tool.*kLeverLists[k].points;
      if (i >= points.count || !hitHandle(points.data[i])) continue;
      tool.handleKind = kLeverLists[k].kind;
      markHovered(tool, i);
      return true;
    }
  }
  return false;
}

bool hoverTransformCPLevers(TransformCP& tool) {
  // Both flags are cleared before any early return, so a hover that tests nothing cannot leave an
  // old hit behind.
  tool.pivotHovered = tool.multiPointHovered = false;
  if (selectedControlPoints.count == 0) return false;
  const Matrix frame = pointToolViewMatrix();
  if (selectedControlPoints.count < tool.leverSelection.value || (editModeBits() & kSingleActiveModeBit))
    return false;
  if (hoverLeverHandles(tool)) return true;
  const Vec3<float> pivot = carried(frame, tool.pivotPoint.value + tool.translation.value);
  if (!hitHandle(pivot)) {
    chooseViewCursor(kPlainViewCursor);
    return false;
  }
  // A pivot hit does not touch hoveredPointIndex, so this flag is what tells it from a lever hit.
  tool.pivotHovered = true;
  pointUnderMouse = true;
  dragTarget = &tool;
  chooseViewCursor(kHandleHoverCursor);
  return true;
}

void placeMarkerOnHoveredLever(TransformCP& tool) {
  Vec3<float> at{0, 0, 0};
  const int i = tool.leverIdx.value;
  for (const LeverList& list : kLeverLists) {
    const M_<Vec3<float>>& points = tool.*list.points;
    // The kinds in the table are all different, so at most one list matches. An index outside that
    // list leaves the origin in place.
    if (list.kind == tool.handleKind && i >= 0 && i < points.count) at = points.data[i];
  }
  handleMarker().translation.set(at);
}

bool hoverTransformObjPoints(TransformObj& tool) {
  if (selectedObjects.count == 0) return false;
  for (int i = 0; i < tool.handlePoints.count; ++i) {
    if (!hitHandle(tool.handlePoints.data[i])) continue;
    // The drag target is the first selected object and not the tool; the tool only learns through
    // grabMode what was hit.
    markHovered(*selectedObjects.data[0], i);
    tool.grabMode = 2;
    return true;
  }
  return false;
}

bool hoverTransformObjHandles(TransformObj& tool) {
  if (selectedObjects.count == 0) return false;
  if (hoverTransformObjPoints(tool)) return true;
  if (!hitHandle(objectToolCentre(tool))) {
    // A miss sets the plain cursor, which hoverSelectObjectMode may still replace once it has
    // picked in the scene.
    chooseViewCursor(kPlainViewCursor);
    return false;
  }
  tool.grabMode = 3;
  pointUnderMouse = true;
  dragTarget = selectedObjects.data[0];
  chooseViewCursor(kHandleHoverCursor);
  return true;
}

void hoverSelectObjectMode() {
  resetHoverState();
  // The old pick is dropped first: triangleBeatsPick takes a first hit regardless of depth only
  // while pickedNode is null, and would otherwise compare it with an outdated pickDepth.
  pickedNode = nullptr;
  pickedViewpoint = nullptr;
  if (auto* viewpoint = dynamic_cast<Viewpoint*>(selectedNodeIfAny())) {
    if (hoverViewpointHandles(*viewpoint)) {
      pointUnderMouse = true;
      dragTarget = viewpoint;
      return chooseViewCursor(kHandleHoverCursor);
    }
  }
  if (g_transformObj && hoverTransformObjHandles(*g_transformObj)) return;
  Node* picked = pickCurrentScene();
  if (!picked) return chooseViewCursor(kPlainViewCursor);
  pointUnderMouse = true;
  // A hit part hands the drag to its model when pickedModel is set. Without one the part itself
  // becomes the target and grabMode is left unchanged.
  if (dynamic_cast<Art*>(picked) && pickedModel) {
    dragTarget = pickedModel;
    if (g_transformObj) g_transformObj->grabMode = 4;
  } else {
    dragTarget = picked;
  }
  chooseViewCursor(kHandViewCursor);
}
