#include "view/patch_click.h"

#include "core/control_point.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/pick_data.h"
#include "core/selection.h"
#include "model/quiltex.h"
#include "nodes/build.h"
#include "nodes/option_tools.h"
#include "nodes/visual_aid.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "ui/window.h"
#include "view/control_line_click.h"
#include "view/control_point_drag.h"
#include "view/control_point_selection.h"
#include "view/geometry_2d.h"
#include "view/hair_press.h"
#include "view/handle_grabs.h"
#include "view/hover_state.h"
#include "view/node_selection.h"
#include "view/pick_state.h"
#include "view/rubber_band_press.h"
#include "view/tool_seams.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

namespace {

bool held(int key) {
  return heldKeys().isDown(key);
}

// The patch the press is about: the hover's, or with whole objects picked the selected build's own.
NurbsPatch* pressedPatch(const TransformCP* tool) {
  if (tool && tool->selectObject.value)
    if (auto* build = dynamic_cast<Build*>(selectedNodeIfAny()))
      if (NurbsPatch* primary = build->primaryPatch()) return primary;
  return dynamic_cast<NurbsPatch*>(dragTarget.get());
}

void startHiddenDrag() {
  editDragActive = true;
  if (!g_viewCursor.hidden) setViewCursorVisible(false);
}

// The axis switches back on after a lever grab, the multi-point and picking state cleared.
void resetToolAxes(TransformCP& tool) {
  tool.multiPointHovered = false;
  tool.dragOffset = {0, 0, 0};
  tool.pointSelectionFlags[0] = tool.pointSelectionFlags[1] = false;
  tool.xTug.value = tool.yTug.value = true;
  tool.zTug.set(true);
}

bool grabLeverHandle(TransformCP& tool) {
  if (!pointUnderMouse || dragTarget.get() != &tool) return false;
  if (tool.xTug.value && tool.yTug.value && tool.zTug.value)
    tool.pointSelectionFlags[0] = tool.pointSelectionFlags[1] = false;
  grabTransformCPLever(tool, hoveredPointIndex, tool.pivotHovered);
  resetToolAxes(tool);
  pickedNode = &tool;
  startHiddenDrag();
  return true;
}

// The tug works on the grabbed point alone: the selection is cut down to it. Its radius handle
// takes the press when the mouse is on it; otherwise every patch point's place is kept for the tug.
bool grabTugRadius(Quiltex& model, NurbsPatch& patch) {
  const int kept = hoveredSelectionIndex;
  if (kept < 0 || kept >= selectedControlPoints.count || kept >= selectedControlPointStarts.count) return false;
  const ControlPoint point = selectedControlPoints.data[kept];
  const Vec3<float> start = selectedControlPointStarts.data[kept];
  selectedControlPoints.resize(0);
  selectedControlPoints.append(point);
  selectedControlPointStarts.resize(0);
  selectedControlPointStarts.append(start);
  hoveredSelectionIndex = activeSelectionIndex = 0;
  if (auto* owner = dynamic_cast<NurbsPatch*>(point.node)) owner->editPositions[0] = point.index;
  if (grabPatchTugRadiusHandle(patch, perspectiveView != 0)) {
    pickedNode = &patch;
    return true;
  }
  savePatchPoints(model);
  return false;
}

// With points that share a screen position, the click picks through a small square instead of the
// hover: every point inside it is selected and the first is grabbed, with the mouse put onto it.
bool pickAtClick(Quiltex& model, TransformCP* tool, NurbsPatch* clicked) {
  clearControlPointSelection();
  if (tool && tool->xTug.value && tool->yTug.value && tool->zTug.value)
    tool->pointSelectionFlags[0] = tool->pointSelectionFlags[1] = false;
  const Vec3<float> m = mouseViewPosition;
  selectionRectangle = {m.x - 0.01f, m.y + 0.01f, m.z, m.x + 0.01f, m.y - 0.01f, m.z};
  pickControlPointsOfModel(&model);
  if (selectedControlPoints.count == 0 || selectedControlPointStarts.count == 0) return true;
  const ControlPoint first = selectedControlPoints.data[0];
  auto* patch = dynamic_cast<NurbsPatch*>(first.node);
  if (!patch || first.index < 0 || first.index >= patch->designPoint.value.count) return true;
  patch->editPositions[0] = first.index;
  mouseViewPosition = carried(model.modelToViewMatrix(), patch->designPoint.value.data[first.index]);
  if (patch != clicked) selectBuildShowInPanel(patch->ownerBuild, sceneTreeWindow.get());
  // The moves go to the grabbed point's patch, from the point itself.
  dragTarget = patch;
  hoveredPointIndex = first.index;
  hoveredSelectionIndex = 0;
  hoveredPointSelected = true;
  transformCPGrabOffset = {0, 0, 0};
  startHiddenDrag();
  if (tool) tool->resetLever();
  takeTransformCPGrab();
  refreshSelectedVisualAid();
  lowerSelectedModelIn();
  return true;
}

bool grabPointUnderMouse(Quiltex& model, NurbsPatch* patch) {
  if (held(vkControl) && held(vkAlt)) {
    pointUnderMouse = false;
    dragTarget = Ptr<Node>();
    return false;
  }
  if (!pointUnderMouse || !patch || patch != dragTarget.get()) return false;
  if (hoveredPointIndex < 0 || hoveredPointIndex >= patch->designPoint.value.count) {
    appendDebugLog("3D view: the hovered control point is no longer in its patch");
    resetHoverState();
    return true;
  }
  selectControlPointUnderMouse(model, *patch);
  // The grabbed selection shows at once: its markers and the transform tool's handles.
  if (editDragActive) refreshSelectedVisualAid();
  if (auto* strand = dynamic_cast<Strand*>(selectedNodeIfAny()); strand && editDragActive)
    afterStrandPointGrab(*strand, hoveredPointIndex);
  if (selectedControlPoints.count > 0 && radialTugActive() && grabTugRadius(model, *patch)) return true;
  if (TransformCP* tool = g_transformCP.get()) tool->showAid();
  return true;
}

}  // namespace

bool clickPatchOrCage(Quiltex& model) {
  TransformCP* tool = g_transformCP.get();
  NurbsPatch* patch = pressedPatch(tool);
  if (pressOnLockRegion(model, patch)) return true;
  // The patch-join tool's click comes after the Delete key's insert and before the control lines'
  // pending inserts; the chosen lines and the frozen preview between them are never armed with it
  // (each tool's arming clears the others').
  if (!held(vkDelete) && patchJoinClick()) return true;
  if (clickPendingControlLine(model)) return true;
  if (startCageRubberBand(model)) return true;
  const bool sharedPositions = tool && tool->sameScreenPosition.value;
  const int levers = tool ? tool->leverSelection.value : 3;
  if (tool && selectedControlPoints.count >= levers && !sharedPositions && grabLeverHandle(*tool)) return true;
  if (sharedPositions) return pickAtClick(model, tool, patch);
  return grabPointUnderMouse(model, patch);
}
