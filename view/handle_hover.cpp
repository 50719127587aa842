/*
 * Handle positions are carried through the camera into view space and tested there against the
 * mouse, and a hit is left in shared state such as dragTarget, pickedNode, hoveredSelectionIndex
 * or hoveredBone. The part test walks the model's flat part list, the bone test walks parent and
 * child pairs from that list, and the point tests scan a point list from its end. A miss is
 * handled differently from test to test: some clear the target or choose another cursor, while
 * others just return false and leave the state as it was.
 */
#include "view/handle_hover.h"

#include <cmath>

#include "anim/path_tracks.h"
#include "core/editor_state.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/creation_tools.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "view/clue_nodes.h"
#include "view/control_point_hover.h"
#include "view/hover_state.h"
#include "view/pick_state.h"
#include "view/tool_seams.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

BoneHover hoveredBone;
EDITOR_STATE(hoveredBone)

namespace {

Matrix cameraMatrix() {
  return currentScene ? worldToViewMatrix(*currentScene) : Matrix{};
}

// A part's handle: its ik position through the camera while ik is on, else its drawn origin.
Vec3<float> partHandle(Art& part, const Matrix& camera) {
  if (part.ik.value) return carried(camera, part.ikPos.value);
  return carried(camera, carried(part.worldMatrix, {0, 0, 0}));
}

// The foot of p on the segment a-b, when it falls within the segment and within pickTolerance of it.
bool footOnSegment(const Vec3<float>& a, const Vec3<float>& b, const Vec3<float>& p, Vec3<float>& foot) {
  // Only x and y count, so the ends and p must already be projected to the screen. With a = (0,
  // 0), b = (10, 0) and p = (4, 1), t is 40 / 100 = 0.4 and the foot is (4, 0), a hit if
  // pickTolerance exceeds 1.
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length2 = dx * dx + dy * dy;
  // Two joints that project onto the same spot give no direction, and t would be a division by
  // zero.
  if (length2 == 0) return false;
  const float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
  if (t < 0 || t > 1) return false;
  foot = {a.x + t * dx, a.y + t * dy, 0};
  return std::hypot(p.x - foot.x, p.y - foot.y) < pickTolerance;
}

}  // namespace

bool hitTestXRayParts(Quiltex& model, bool perspective) {
  pickedNode = nullptr;
  const Matrix camera = cameraMatrix();
  // A hit on the selected part ends the search, so it wins over other parts whose handles overlap
  // it. This branch sets pickedNode but not dragTarget.
  if (Art* selected = asPart(selectedNodeIfAny())) {
    const Vec3<float> h = partHandle(*selected, camera);
    if (hitTestHandle(perspective, h.x, h.y, h.z)) {
      pickedNode = selected;
      return true;
    }
  }
  bool found = false;
  for (int i = model.flatParts.count - 1; i >= 0; --i) {
    Art& part = *model.flatParts.data[i];
    const Vec3<float> h = partHandle(part, camera);
    // A hit does not end the loop: a part accepted later replaces the one before it.
    if (!hitTestNearestArtHandle(perspective, h.x, h.y, h.z)) continue;
    dragTarget = &part;
    pickedNode = &part;
    found = true;
  }
  return found;
}

bool hoverSelectedPartCursor(Quiltex& model) {
  g_partCageClue->hoverKind = 0;
  if (model.xRay.value && hitTestXRayParts(model, perspectiveView != 0)) {
    // Needed for the selected part, whose hit leaves dragTarget untouched.
    dragTarget = pickedNode;
    pointUnderMouse = true;
    g_partCageClue->hoverKind = 2;
    chooseViewCursor(kHandleHoverCursor);
    return true;
  }
  // While the bone tool is in use its own cursor stays; otherwise the plain cursor is chosen only
  // if another one is showing.
  if (addBoneToolState() == 0 && g_viewCursor.chosen != kPlainViewCursor) chooseViewCursor(kPlainViewCursor);
  return false;
}

void hoverBones(Quiltex& model) {
  const Matrix camera = cameraMatrix();
  // The bones and the mouse as they show on the screen (the pick projection).
  const bool perspective = perspectiveView;
  auto onScreen = [perspective](const Vec3<float>& view) {
    const Vec2<float> p = pickProjection(view, perspective);
    return Vec3<float>{p.x, p.y, 0};
  };
  const Vec3<float> mouse = onScreen(mouseViewPosition);
  for (int i = model.flatParts.count - 1; i >= 0; --i) {
    Art& parent = *model.flatParts.data[i];
    const Vec3<float> start = onScreen(carried(camera, carried(parent.worldMatrix, {0, 0, 0})));
    for (int c = parent.part.value.count - 1; c >= 0; --c) {
      Art* child = asPart(parent.part.value.data[c].get());
      // Entries that are not parts are skipped but still counted, so childIndex is a place in the
      // parent's whole list.
      if (!child) continue;
      const Vec3<float> end = onScreen(carried(camera, carried(child->worldMatrix, {0, 0, 0})));
      Vec3<float> foot;
      if (!footOnSegment(start, end, mouse, foot)) continue;
      const float dx = end.x - start.x, dy = end.y - start.y;
      // The fraction is measured along the longer screen axis, which cannot be zero because
      // footOnSegment refused a bone without length. With dx = 3, dy = 4 and the foot 1 above the
      // start in y, it is 1 / 4 = 0.25.
      hoveredBone = {&parent, child, c,
                     std::fabs(dy) < std::fabs(dx) ? (foot.x - start.x) / dx : (foot.y - start.y) / dy};
      chooseViewCursor(kOverBoneCursor);
      setAddBoneToolState(2);
      return;
    }
  }
  // With no bone hit, hoveredBone keeps its last value; tool state 1 instead of 2 tells that it is
  // not current.
  chooseViewCursor(kAwayFromBoneCursor);
  setAddBoneToolState(1);
}

bool hoverViewpointHandles(Viewpoint& viewpoint) {
  const Matrix camera = cameraMatrix();
  const bool perspective = perspectiveView != 0;
  const Vec3<float> position = viewpoint.position.value, up = viewpoint.up.value;
  const struct {
    Vec3<float> point;
    int handle;
  } handles[] = {{position, 2},
                 {viewpoint.lookAt.value, 3},
                 {{position.x + up.x, position.y + up.y, position.z + up.z}, 1}};
  for (const auto& h : handles) {
    const Vec3<float> view = carried(camera, h.point);
    if (!hitTestHandle(perspective, view.x, view.y, view.z)) continue;
    hoveredViewpointHandle = h.handle;
    return true;
  }
  // hoveredViewpointHandle is not cleared here, so only the returned value tells of a miss.
  return false;
}

bool hoverPointsFromLast(Node& owner, const M_<Vec3<float>>& points) {
  cachedCameraMatrix = cameraMatrix();
  for (int i = points.count - 1; i >= 0; --i) {
    if (!hitTestPointNearest(perspectiveView != 0, carried(cachedCameraMatrix, points.data[i]))) continue;
    dragTarget = &owner;
    hoveredSelectionIndex = i;
    return true;
  }
  // A miss leaves dragTarget and hoveredSelectionIndex as they were.
  return false;
}

bool hoverNurbsTrackKeys(NurbsTrack& track) {
  return hoverPointsFromLast(track, track.keyValue.value);
}

void hoverAddNurbsLinePoints(AddNurbsLine& tool) {
  // Cleared before the search so that a miss, or a tool without a line, leaves no earlier target
  // for the next press.
  dragTarget = Ptr<Node>();
  cachedCameraMatrix = cameraMatrix();
  if (auto* line = dynamic_cast<NurbsLine*>(tool.line.get())) {
    const M_<Vec3<float>>& points = line->point.value;
    for (int i = points.count - 1; i >= 0; --i) {
      if (!hitTestPointNearest(perspectiveView != 0, carried(cachedCameraMatrix, points.data[i]))) continue;
      dragTarget = &tool;
      hoveredSelectionIndex = i;
      chooseViewCursor(kHandleHoverCursor);
      return;
    }
  }
  chooseViewCursor(kToolClickCursor);
}

bool hoverNurbsLineTool() {
  auto* tool = dynamic_cast<AddNurbsLine*>(g_creationTools.addNurbsLine.get());
  if (!tool || tool->state != 1) return false;
  auto* line = dynamic_cast<NurbsLine*>(tool->line.get());
  if (!line || line->point.value.count != 1) return false;
  // The result is true even if the point was missed, since target and cursor have been set either
  // way.
  hoverAddNurbsLinePoints(*tool);
  return true;
}
