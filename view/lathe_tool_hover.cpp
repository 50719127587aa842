/*
 * The tool's state selects which points are tested: axis handles in state 2, profile points in
 * state 3. Both tests need a lathe and an open scene, and both write the shared hover state on a
 * hit and on a miss, so a press never meets a target from an earlier pass.
 */
#include "view/lathe_tool_hover.h"

#include "builds/nurbs_lathe.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/creation_tools.h"
#include "nodes/grouping.h"
#include "nodes/viewpoint.h"
#include "render/renderer.h"
#include "view/control_point_hover.h"
#include "view/hover_state.h"
#include "view/pick_state.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

bool hoverAddLatheHandles(AddLathe& tool) {
  auto* lathe = dynamic_cast<NurbsLathe*>(tool.lathe.get());
  if (lathe && currentScene) {
    const Vec3<float>& t = lathe->translation.value;
    const Matrix toView = worldToViewMatrix(*currentScene);
    for (int i = 0; i < tool.handlePoints.count; ++i) {
      const Vec3<float>& h = tool.handlePoints.data[i];
      Vec3<float> v;
      // Handle points are offsets from the lathe's location: (1, 0, 0) on a lathe at (5, 2, 0) is
      // tested at (6, 2, 0), carried into view space.
      Matrix::transformPoint(v, toView, h.x + t.x, h.y + t.y, h.z + t.z);
      if (!hitTestHandle(perspectiveView != 0, v.x, v.y, v.z)) continue;
      hoveredPointIndex = i;
      dragTarget = &tool;
      pointUnderMouse = true;
      handleMarker().translation.value = v;
      chooseViewCursor(kHandleHoverCursor);
      return true;
    }
  }
  g_pickDistance = 1000000;
  pointUnderMouse = false;
  dragTarget = Ptr<Node>();
  chooseViewCursor(kToolClickCursor);
  return false;
}

void hoverAddLatheCurve(AddLathe& tool) {
  dragTarget = Ptr<Node>();
  pointUnderMouse = false;
  auto* lathe = dynamic_cast<NurbsLathe*>(tool.lathe.get());
  if (lathe && currentScene) {
    cachedCameraMatrix = worldToViewMatrix(*currentScene);
    if (hoverLatheProfilePoints(*lathe, perspectiveView != 0)) {
      dragTarget = &tool;
      chooseViewCursor(kHandleHoverCursor);
      return;
    }
  }
  chooseViewCursor(kToolClickCursor);
}

bool hoverLatheTool() {
  auto* tool = dynamic_cast<AddLathe*>(g_creationTools.addLathe.get());
  if (!tool) return false;
  if (tool->state == 2) {
    // The result is dropped because the tool owns the hover in this state even when no handle is
    // hit.
    hoverAddLatheHandles(*tool);
    return true;
  }
  if (tool->state != 3) return false;
  hoverAddLatheCurve(*tool);
  return true;
}
