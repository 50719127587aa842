#include "view/view_press.h"

#include "builds/bendy_lathe.h"
#include "builds/ring_build.h"
#include "core/debug_log.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "ui/window.h"
#include "view/control_point_hover.h"
#include "view/control_point_selection.h"
#include "view/edit_drag_state.h"
#include "view/handle_grabs.h"
#include "view/handle_hover.h"
#include "view/hover_state.h"
#include "view/node_selection.h"
#include "view/scene_pick.h"
#include "view/tool_seams.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"

// The press and hover passes of the 3D view as far as they are built: control points (hover, click
// selection), the selected Viewpoint's, RingBuild's and BendyLathe's handles, x-ray parts, and the
// pick of the scene (triangles, vertices, Viewpoints) with the selection of what it found. The
// creation tools, the transform tools and the rubber band take no press yet.

namespace {

bool perspective() {
  return perspectiveView != 0;
}

// A press on the control point the last hover found.
bool clickHoveredControlPoint() {
  auto* patch = dynamic_cast<NurbsPatch*>(dragTarget.get());
  if (!pointUnderMouse || !patch) return false;
  auto* model = dynamic_cast<Quiltex*>(patch->model);
  if (!model) return false;
  if (hoveredPointIndex < 0 || hoveredPointIndex >= patch->designPoint.value.count) {
    appendDebugLog("3D view: the hovered control point is no longer in its patch");
    resetHoverState();
    return true;
  }
  selectControlPointUnderMouse(*model, *patch);
  return true;
}

bool grabSelectedHandle() {
  Node* selected = selectedNodeIfAny();
  int taken = 0;
  if (auto* build = dynamic_cast<RingBuild*>(selected)) {
    const int ring = build->fieldInts() && build->fieldInts()->count > 0 ? build->fieldInts()->data[0] : 0;
    if (ring < 0 || ring >= build->location.value.count || ring >= build->scaleX.value.count ||
        ring >= build->scaleZ.value.count || ring >= build->orientation.value.count)
      return false;
    Matrix own;
    own.setTransform(build->translation.value, build->rotation.value, build->scale.value);
    Matrix m;
    Matrix::multiply(m, own, cachedCameraMatrix);
    return grabRingBuildHandle(*build, perspective(), taken, ring, m);
  }
  if (auto* lathe = dynamic_cast<BendyLathe*>(selected)) {
    const int ring = lathe->fieldInts() && lathe->fieldInts()->count > 0 ? lathe->fieldInts()->data[0] : 0;
    if (ring < 0 || ring >= lathe->ringCentres.count || ring >= lathe->ringFrames.count || ring >= lathe->radius.value.count)
      return false;
    return grabBendyLatheHandle(*lathe, cachedCameraMatrix, perspective(), ring);
  }
  return false;
}

// Whatever the pick of the scene found becomes the selected row and is shown.
void selectPickedNode() {
  if (!pickCurrentScene()) return;
  if (Art* part = asPart(pickedNode)) return selectPartShowInPanel(part, sceneTreeWindow.get());
  selectNodeShowInPanel(pickedNode, sceneTreeWindow.get());
}

}  // namespace

void leftButtonDown3D() {
  pickedNode = nullptr;
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  if (clickHoveredControlPoint()) return;
  if (grabSelectedHandle()) return;
  selectPickedNode();
}

void middleButtonDown3D() {
  startViewPan();
}

bool hover3DViewTools() {
  if (editDragActive) return true;
  updateMouseViewPosition();
  resetHoverState();
  Node* selected = selectedNodeIfAny();
  if (auto* viewpoint = dynamic_cast<Viewpoint*>(selected)) {
    hoveredViewpointHandle = 0;
    if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
    const bool hit = hoverViewpointHandles(*viewpoint);
    if (hit) dragTarget = viewpoint;
    pointUnderMouse = hit;
    chooseViewCursor(hit ? kHandleHoverCursor : kPlainViewCursor);
    return true;
  }
  Quiltex* model = hoveredModel();
  if (!model) return false;
  if (Art* part = asPart(selected); part && !controlPointsEditable()) {
    if (addBoneToolState() != 0) {
      hoverBones(*model);
      return true;
    }
    return hoverSelectedPartCursor(*model);
  }
  hoverControlPoints(*model);
  return true;
}
