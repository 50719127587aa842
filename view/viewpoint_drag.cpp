/*
 * Turns view-space mouse points into edits of a viewpoint's position, aim or up vector. The press
 * records a snapshot in the shared viewpointDragStart, which must precede the moves, since they
 * read the handle and start values from it.
 */
#include "view/viewpoint_drag.h"

#include "core/editor_state.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/transform_matrices.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "view/hover_state.h"
#include "view/model_view_matrices.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_mapping.h"

ViewpointDragStart viewpointDragStart;
EDITOR_STATE(viewpointDragStart)

namespace {

Vec3<float> grabbedHandle(const ViewpointDragStart& start) {
  switch (start.handle) {
    case 1:
      return start.position + start.up;
    case 2:
      return start.position;
    case 3:
      return start.lookAt;
    default:
      return {0, 0, 0};
  }
}

}  // namespace

void startViewpointDrag(Viewpoint& viewpoint, int handle) {
  viewpointDragStart = {
      handle, viewpoint.position.value, viewpoint.lookAt.value, viewpoint.up.value, {0, 0, 0}};
  // The snapshot is already stored here, so an out-of-range handle makes later moves change
  // nothing.
  if (handle < 1 || handle > 3 || !currentScene) return;
  mouseViewPosition = carried(worldToViewMatrix(*currentScene), grabbedHandle(viewpointDragStart));
}

void dragViewpointHandle(Viewpoint& viewpoint, const Vec3<float>& at) {
  if (!currentScene) return;
  const ViewpointDragStart& start = viewpointDragStart;
  const Vec3<float> world = carried(viewToWorldMatrix(*currentScene), at);
  const Vec3<float> moved = world - grabbedHandle(start);
  switch (start.handle) {
    case 1:
      // Up is stored relative to the position: position (0,0,5) with the handle at (1,1,5) gives
      // (1,1,0).
      viewpoint.up.set(world - viewpoint.position.value);
      break;
    case 2:
      // Adding the total movement to the starting aim, not the current one, keeps repeated moves
      // from accumulating.
      viewpoint.lookAt.value = start.lookAt + moved;
      viewpoint.position.set(world);
      break;
    case 3:
      viewpoint.lookAt.set(world);
      break;
    default:
      return;
  }
  aidDragged = true;
}
