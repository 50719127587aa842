/*
 * Resets the view or centres it on a handle, working on the current scene and the selected node.
 * The cursor and edit state are cleared before the scene is tested, so that much happens with no
 * scene open.
 */
#include "commands/view_commands.h"

#include "commands/selection_state.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/selection.h"
#include "nodes/node_lists.h"
#include "nodes/viewpoint.h"
#include "nodes/viewpoint_view.h"
#include "nodes/visual_aid.h"
#include "ui/tool_bar.h"
#include "ui/window.h"
#include "ui/window_paint.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

void escapeKey() {
  g_cursorLocked = false;
  setMainCursor(SystemCursor::arrow);
  clearEditState();
  centreDragPoint();
  if (!currentScene) return;
  currentScene->viewCenter = {0, 0, 0};
  currentScene->viewOrientation = Rotation{0, 0, 1, 0};
  currentScene->viewScale = {1, 1, 1};
  currentViewpointIndex = 0;
  // The list is collected before its count is read; with no Viewpoint in it, the default view set
  // above stays.
  collectViewpoints();
  if (viewpointList.count > 0) applyViewpoint(*currentScene, *viewpointList[0u]);
  updateToolBarToggleIcons();
  paintWindow(mainToolBar.get());
  refreshViewDependentAids();
}

void centerViewToControlPoint() {
  Node* selected = selectedNodeIfAny();
  if (auto* aid = dynamic_cast<VisualAid*>(selected)) return aid->centerViewOnHandle();
  refuseCommand("A Part or B\xE9zier node type must be selected for this command");
}
