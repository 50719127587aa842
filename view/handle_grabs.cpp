/*
 * Tests whether the mouse is on a node's handle and, on a hit, grabs it. Each handle's place is
 * carried into view space and held against a square at the mouse; a hit moves the mouse position
 * onto the handle and, as a rule unless Ctrl is held, starts the drag. Which handle was taken is
 * left in an index slot or in a shared variable such as grabbedRingHandle. Where a ring has
 * several handles they are tried in a fixed order and the first hit wins.
 */
#include "view/handle_grabs.h"

#include <cmath>

#include "builds/bendy_lathe.h"
#include "builds/ring_build.h"
#include "core/field_by_name.h"
#include "core/held_keys.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/node_state.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "platform/keys.h"
#include "view/hover_state.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/tool_seams.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"


namespace {

constexpr float kPi = 3.14159265358979f;

bool inGrabSquare(const Vec3<float>& view, bool perspective) {
  return std::isfinite(view.x) && std::isfinite(view.y) && std::isfinite(view.z) &&
         isInMouseSquare(view, perspective, viewUnitsPerPixel);
}

// The drag starts unless Ctrl is held (Ctrl only selects the handle).
void startGrabDrag() {
  if (heldKeys().isDown(vkControl)) return;
  editDragActive = true;
  setViewCursorVisible(false);
}

// The common ending of a grab: the mouse snaps onto the handle, the drag starts, the index is kept
// and the aid of the selected node is shown again.
bool endGrab(const Vec3<float>& view, int& slot, int index) {
  mouseViewPosition = view;
  startGrabDrag();
  // Written before the refresh, so the aid is shown again with the new index in place; this
  // happens with Ctrl held too.
  slot = index;
  refreshSelectedVisualAid();
  return true;
}

bool grabTugHandleAt(const Vec3<float>& view, bool perspective) {
  const FD<float, Single>* radius = typedField<float, Single>(radialTugTool(), "radius");
  const float scale = currentScene ? currentScene->viewScale.x : 1;
  // The handle stands to the right of the point by the scaled radius: at x = 2 with scale 3 and
  // radius 0.5 it is at 3.5. Without a radius field it lies on the point itself.
  const Vec3<float> handle{view.x + scale * (radius ? radius->value : 0), view.y, view.z};
  if (!inGrabSquare(handle, perspective)) {
    tugRadiusGrabbed = false;
    return false;
  }
  mouseViewPosition = handle;
  pickedNode = shownAid;
  // Starts the drag directly, not through startGrabDrag, so Ctrl does not hold it back here.
  editDragActive = true;
  setViewCursorVisible(false);
  tugRadiusGrabbed = true;
  return true;
}

}  // namespace

int& selectedIndexSlot(Node& node) {
  M_<int>* list = node.fieldInts();
  // Nodes without ints share one spare slot, so callers can write through the reference without a
  // test.
  return list && list->count > 0 ? list->data[0] : g_hover.noHandleSlot;
}

bool grabPointHandle(bool perspective, float x, float y, float z, int& out, int index) {
  const Vec3<float> view{x, y, z};
  return inGrabSquare(view, perspective) && endGrab(view, out, index);
}

bool grabPlanarPointHandle(const Matrix& m, bool perspective, float x, float y, int& out, int index) {
  const Vec3<float> view = carried(m, {x, y, 0});
  return grabPointHandle(perspective, view.x, view.y, view.z, out, index);
}

bool grabPlanarListPoint(Node& node, const M_<Vec2<float>>& points, int index, const Matrix& m) {
  const Vec2<float>& p = points[unsigned(index)];
  const Vec3<float> view = carried(m, {p.x, p.y, 0});
  return inGrabSquare(view, perspectiveView != 0) && endGrab(view, selectedIndexSlot(node), index);
}

bool grabRadiusHandle(const Matrix& m, Vec3<float>& mouse, bool perspective, float angle, float cx, float cz,
                      float gizmoScale) {
  const float r = 0.1f * gizmoScale;
  // The handle sits on a circle about (cx, cz) in the xz plane of m: with gizmoScale 10 the radius
  // is 1, and angle 0 puts it at cx - 1.
  const Vec3<float> view = carried(m, {cx - r * std::cos(angle), 0, cz - r * std::sin(angle)});
  const Vec3<float> kept = mouseViewPosition;
  // inGrabSquare takes no mouse argument, so the caller's position stands in mouseViewPosition for
  // the test only and is taken out again on hit and miss alike.
  mouseViewPosition = mouse;
  const bool hit = inGrabSquare(view, perspective);
  mouseViewPosition = kept;
  if (!hit) return false;
  mouse = view;
  startGrabDrag();
  radiusHandleGrabbed = true;
  return true;
}

bool grabBendyLatheHandle(BendyLathe& lathe, const Matrix& m, bool perspective, int ring) {
  const Vec3<float> centre = lathe.ringCentres[unsigned(ring)];
  // A throwaway slot for grabPointHandle; -1 in grabbedRingHandle marks the centre, while 0 and up
  // name the handles around it.
  int taken = 0;
  if (grabPointHandle(perspective, carried(m, centre).x, carried(m, centre).y, carried(m, centre).z, taken, -1)) {
    grabbedRingHandle = -1;
    return true;
  }
  const int count = lathe.controlStaves;
  const float radius = lathe.radius.value[unsigned(ring)] * float(lathe.cornerScale);
  const Rotation& turn = lathe.ringFrames[unsigned(ring)];
  for (int h = 0; h < count; ++h) {
    // Odd multiples of pi / count put each handle midway between two multiples of 2 pi / count:
    // with 4 staves the first is at pi / 4, offset (-0.71, 0, -0.71) for radius 1 before the turn.
    const float theta = float(2 * h + 1) * kPi / float(count);
    const Vec3<float> offset = turn.rotateVector({-std::sin(theta) * radius, 0, -std::cos(theta) * radius});
    const Vec3<float> view = carried(m, {centre.x + offset.x, centre.y + offset.y, centre.z + offset.z});
    if (!inGrabSquare(view, perspective)) continue;
    mouseViewPosition = view;
    startGrabDrag();
    grabbedRingHandle = h;
    return true;
  }
  return false;
}

bool grabRingBuildHandle(RingBuild& build, bool perspective, int& out, int ring, const Matrix& m) {
  if (build.location.value.count == 0) return false;
  Matrix local;
  // The scale stays 1 because the handle points below already carry the ring's extents.
  local.setTransform(build.location.value[unsigned(ring)], build.orientation.value[unsigned(ring)], {1, 1, 1});
  const Matrix frame = product(local, m);
  // Each pair holds the extent to the negative side first, then the positive: scaleX (1, 2) puts
  // handle 3 at x = 2 and handle 1 at x = -1.
  const Vec2<float> x = build.scaleX.value[unsigned(ring)], z = build.scaleZ.value[unsigned(ring)];
  const struct {
    Vec3<float> point;
    int handle;
  } handles[] = {{{0, 0, 0}, 4}, {{x.y, 0, 0}, 3}, {{0, 0, z.y}, 2}, {{-x.x, 0, 0}, 1}, {{0, 0, -z.x}, 0}};
  // The centre comes first in the list, so it wins where small extents bring the handles together.
  for (const auto& h : handles) {
    const Vec3<float> view = carried(frame, h.point);
    if (!inGrabSquare(view, perspective)) continue;
    grabbedRingBuildHandle = h.handle;
    return endGrab(view, out, ring);
  }
  return false;
}

bool grabTugRadiusHandle(ImmediatePart& part, bool perspective) {
  if (!part.model) return false;
  const int vertex = part.model->selectedVertex;
  if (vertex < 0 || vertex >= part.coord.value.count) return false;
  const Vec3<float> p = part.coord.value.data[vertex];
  // A vertex is in the part's own space and needs worldMatrix first; grabPatchTugRadiusHandle
  // carries its design point by the camera matrix alone.
  return grabTugHandleAt(carried(cachedCameraMatrix, carried(part.worldMatrix, p)), perspective);
}

bool grabPatchTugRadiusHandle(NurbsPatch& patch, bool perspective) {
  if (patch.designPoint.value.count == 0) return false;
  const Vec3<float> p = patch.designPoint.value[unsigned(patch.editPositions[0])];
  return grabTugHandleAt(carried(cachedCameraMatrix, p), perspective);
}

Matrix ringFrame(RingBuild& build) {
  // The ring is the build's first int, or 0 without one; location and orientation must both hold
  // an entry there.
  const int ring = build.fieldInts() && build.fieldInts()->count > 0 ? build.fieldInts()->data[0] : 0;
  Matrix local, own;
  local.setTransform(build.location.value[unsigned(ring)], build.orientation.value[unsigned(ring)], {1, 1, 1});
  own.setTransform(build.translation.value, build.rotation.value, build.scale.value);
  return product(local, own);
}
