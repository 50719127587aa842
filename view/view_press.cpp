#include "view/view_press.h"

#include <algorithm>

#include "builds/bendy_lathe.h"
#include "builds/color_sweep.h"
#include "builds/nurbs_lathe.h"
#include "builds/ring_build.h"
#include "core/global_lists.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/held_keys.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "effects/tugs.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/deformers.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "ui/window.h"
#include "view/add_bone.h"
#include "view/cc_lathe_segments.h"
#include "view/clue_nodes.h"
#include "view/colour_painting.h"
#include "view/control_line_click.h"
#include "view/control_line_preview.h"
#include "view/control_point_drag.h"
#include "view/control_point_hover.h"
#include "view/control_point_selection.h"
#include "view/edit_drag_state.h"
#include "view/handle_grabs.h"
#include "view/handle_hover.h"
#include "view/hover_state.h"
#include "view/lathe_tool_hover.h"
#include "view/joint_drag.h"
#include "view/node_selection.h"
#include "view/object_tool.h"
#include "view/part_vertex_drag.h"
#include "view/patch_click.h"
#include "view/rubber_band_press.h"
#include "view/pointer_state.h"
#include "view/scene_pick.h"
#include "view/tool_seams.h"
#include "view/transform_tool_hover.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"
#include "view/viewpoint_drag.h"

// The press and hover passes of the 3D view. A left press runs the dispatcher's decision list in
// order and starts one thing: a navigation drag by the held keys, a Viewpoint handle drag, a click
// on the model's patches (the transform tool's levers or the control point under the mouse), a
// handle grab of the selected node, a pan, or the pick of the scene with the selection of what it
// hit. An armed creation tool takes the press after the navigation keys; in paint mode the press
// starts a brush stroke, a fill or a colour pick. Shift over a selected part starts a rubber band;
// the part drags take no press yet.

namespace {

bool perspective() {
  return perspectiveView != 0;
}

bool held(int key) {
  return heldKeys().isDown(key);
}

// D, S, Alt and Z start a navigation drag, unless the mouse is on the transform tool's handle.
bool startNavigationByKeys() {
  const bool onTool = pointUnderMouse && g_transformCP && dragTarget.get() == g_transformCP.get();
  if (!onTool) {
    if (held('D')) return startViewRotateDrag(g_mouseX, g_mouseY, false), true;
    if (held('S')) return startViewPan(), true;
    if (held(vkAlt)) {
      if (held(vkControl)) return startViewPan(), true;
      if (held(vkShift)) return startViewRotateDrag(g_mouseX, g_mouseY, false), true;
      return startAltViewDrag(), true;
    }
  }
  if (!held('Z')) return false;
  if (held(vkShift))
    startToolRadiusDrag();
  else
    startViewRotateDrag(g_mouseX, g_mouseY, false);
  return true;
}

void clearTransformCPGrabFlags() {
  if (TransformCP* tool = g_transformCP.get())
    tool->stretchDragging = tool->leverGrabbed = tool->pivotGrabbed = false;
}

// The selected Viewpoint's handle under the mouse: the drag starts with the mouse on the handle.
bool pressOnViewpoint(int mode) {
  if ((mode & (kAnimationModeBit | kSelectObjectModeBit)) && pickedViewpoint) {
    selectNodeShowInPanel(pickedViewpoint, sceneTreeWindow.get());
    return true;
  }
  auto* viewpoint = dynamic_cast<Viewpoint*>(dragTarget.get());
  if (!viewpoint || !pointUnderMouse) return false;
  pickedNode = viewpoint;
  editDragActive = true;
  resetStaleDragLog();
  startViewpointDrag(*viewpoint, hoveredViewpointHandle);
  setViewCursorVisible(false);
  return true;
}

// The model of the hovered patch, else the model under the mouse.
Quiltex* pressedModel() {
  if (auto* patch = dynamic_cast<NurbsPatch*>(dragTarget.get()))
    if (auto* model = dynamic_cast<Quiltex*>(patch->model)) return model;
  return hoveredModel();
}

// Modelling mode: a press with no hover target, on a patch or on the transform tool's handle goes to
// the model's patches first.
bool pressOnPatches(int mode) {
  if (!(mode & kModellingModeBit)) return false;
  Node* target = dragTarget.get();
  const bool onTool = g_transformCP && target == g_transformCP.get();
  if (target && !dynamic_cast<NurbsPatch*>(target) && !onTool) return false;
  Quiltex* model = pressedModel();
  return model && clickPatchOrCage(*model);
}

// The pan a press in an empty place starts (home mode, the paint and cage modes without a target,
// paint mode with Alt); Shift keeps the press for the selection rules.
bool panOnPress(int mode, bool modellingOnly) {
  if (held(vkShift)) return false;
  const int cageModes = modellingOnly
                            ? kModellingModeBit
                            : (kAnimationModeBit | kModellingModeBit | kSkeletonEditModeBit |
                               kPaintColorCodedVerticesModeBit | kPaintColorCodedControlPointsModeBit);
  const bool pans =
      (mode & kHomeModeBit) || ((mode & cageModes) && !dragTarget) || ((mode & kPaintModeBit) && held(vkAlt));
  if (!pans) return false;
  startViewPan();
  return true;
}

// After a handle grab: the node updates and the panel shows the new value.
void afterGrab(Node& node) {
  resetStaleDragLog();
  pickedNode = &node;
  node.update();
  repaintNodePanel();
}

// Every tug's distance handle, 8 distances up its frame's y axis; the last tug first, and the loop
// goes on after a hit, so of overlapping handles the first tug's is taken.
void grabSineTugHandles(SineTug& tug) {
  const int count = std::min({tug.distance.value.count, tug.location.value.count, tug.orientation.value.count});
  for (int i = count - 1; i >= 0; --i) {
    const Matrix frame = transformMatrix({1, 1, 1}, tug.orientation.value.data[i], tug.location.value.data[i]);
    const Vec3<float> view = carried(product(frame, cachedCameraMatrix), {0, 8 * tug.distance.value.data[i], 0});
    if (!grabPointHandle(perspective(), view.x, view.y, view.z, selectedIndexSlot(tug), i)) continue;
    afterGrab(tug);
    lowerSelectedModelIn();
  }
}

// The sweep's start, then the end of each band up its y axis; the first hit is taken. The sweep's
// model holds still whether or not a handle is taken.
void grabColorSweepHandle(ColorSweep& sweep) {
  const Matrix m = product(sweep.sweepMatrix, cachedCameraMatrix);
  float y = 0;
  for (int k = 0; k <= sweep.distance.value.count; ++k) {
    if (k > 0) y += sweep.distance.value.data[k - 1];
    if (!grabPlanarPointHandle(m, perspective(), 0, y, selectedIndexSlot(sweep), k)) continue;
    afterGrab(sweep);
    break;
  }
  lowerSelectedModelIn();
}

enum class HandleGrab { stop, fallThrough };

// The handles of the selected node, by class; a class with handles ends the press whether or not
// one was hit, any other node goes on to the pan and pick rules.
HandleGrab grabSelectedHandle() {
  Node* selected = selectedNodeIfAny();
  int taken = 0;
  if (auto* build = dynamic_cast<RingBuild*>(selected)) {
    const int ring = build->fieldInts() && build->fieldInts()->count > 0 ? build->fieldInts()->data[0] : 0;
    if (ring < 0 || ring >= build->location.value.count || ring >= build->scaleX.value.count ||
        ring >= build->scaleZ.value.count || ring >= build->orientation.value.count)
      return HandleGrab::stop;
    Matrix own;
    own.setTransform(build->translation.value, build->rotation.value, build->scale.value);
    Matrix m;
    Matrix::multiply(m, own, cachedCameraMatrix);
    if (grabRingBuildHandle(*build, perspective(), taken, ring, m)) afterGrab(*build);
    return HandleGrab::stop;
  }
  if (auto* lathe = dynamic_cast<CCLathe*>(selected)) {
    if (pressOnCCLathe(*lathe, perspective())) afterGrab(*lathe);
    return HandleGrab::stop;
  }
  if (auto* tug = dynamic_cast<SineTug*>(selected)) return grabSineTugHandles(*tug), HandleGrab::stop;
  if (auto* sweep = dynamic_cast<ColorSweep*>(selected)) return grabColorSweepHandle(*sweep), HandleGrab::stop;
  if (auto* lathe = dynamic_cast<BendyLathe*>(selected)) {
    // The selected ring is the element of the radius group, the third of the lathe's groups.
    const int ring = lathe->fieldInts() && lathe->fieldInts()->count > 2 ? lathe->fieldInts()->data[2] : 0;
    if (ring < 0 || ring >= lathe->ringCentres.count || ring >= lathe->ringFrames.count ||
        ring >= lathe->radius.value.count)
      return HandleGrab::stop;
    if (grabBendyLatheHandle(*lathe, cachedCameraMatrix, perspective(), ring)) afterGrab(*lathe);
    return HandleGrab::stop;
  }
  return HandleGrab::fallThrough;
}

void resetPolyEditPicks(Quiltex& model) {
  model.pickedPart = nullptr;
  model.selectedVertex = model.pickedTriangle = model.pickedCorner = 0;
}

// A part under the mouse in x-ray becomes the selected part and its joint the drag's target; its
// children's joints at the press are kept for the drag.
bool pressOnXRayPart() {
  Art* selected = asPart(selectedNodeIfAny());
  Quiltex* model = selected ? selected->model : nullptr;
  if (!model || !model->xRay.value || !pointUnderMouse || g_partCageClue->hoverKind != 2) return false;
  if (Art* target = asPart(dragTarget.get())) {
    if (target != selected) selectPartShowInPanel(target, sceneTreeWindow.get());
    if (target->model) resetPolyEditPicks(*target->model);
    rememberJointStarts(*target);
  }
  resetStaleDragLog();
  editDragActive = true;
  setViewCursorVisible(false);
  refreshSelectedVisualAid();
  g_partCageClue->model = model;
  transformCPGrabOffset = {0, 0, 0};
  pickedNode = g_partCageClue.get();
  return true;
}

// The profile point the hover found on the selected NURBS lathe: the mouse goes onto it and its
// drag starts (the cursor stays with Ctrl held).
bool pressOnNurbsLathe() {
  auto* lathe = dynamic_cast<NurbsLathe*>(selectedNodeIfAny());
  if (!lathe || !pointUnderMouse) return false;
  const int k = hoveredSelectionIndex;
  if (k < 0 || k >= lathe->designPoint.value.count) {
    appendDebugLog("3D view: the hovered profile point is no longer in its lathe");
    resetHoverState();
    return true;
  }
  if (!held(vkControl)) setViewCursorVisible(false);
  const Vec2<float> p = lathe->designPoint.value.data[k];
  mouseViewPosition = carried(product(lathe->modelMatrix, cachedCameraMatrix), {p.x, p.y, 0});
  transformCPGrabOffset = {0, 0, 0};
  selectedIndexSlot(*lathe) = k;
  lathe->showAid();
  lathe->update();
  repaintNodePanel();
  lowerSelectedModelIn();
  resetStaleDragLog();
  editDragActive = true;
  pickedNode = lathe;
  return true;
}

// The tug radius handle of the selected immediate part, while the Radial Tug is armed and no
// animation is open; its drag sets the radius.
bool pressRadialTugHandle() {
  auto* part = dynamic_cast<ImmediatePart*>(selectedNodeIfAny());
  if (!part || !radialTugActive() || activeAnimation()) return false;
  if (!grabTugRadiusHandle(*part, perspective())) return false;
  resetStaleDragLog();
  g_partClue->model = part->model;
  pickedNode = g_partClue.get();
  return true;
}

// Whatever the pick of the scene found becomes the selected row and is shown; in poly edit mode a
// picked vertex starts its drag.
void selectPickedNode(int mode) {
  if (!pickedNode) return;
  if (Art* part = asPart(pickedNode)) {
    if ((mode & kPolyEditModeBit) && !(mode & kHomeModeBit)) return startPartVertexDrag(*part);
    return selectPartShowInPanel(part, sceneTreeWindow.get());
  }
  selectNodeShowInPanel(pickedNode, sceneTreeWindow.get());
}

}  // namespace

void leftButtonDown3D() {
  updateMouseViewPosition();
  if (startNavigationByKeys()) return;
  if (g_middleDrag) return;
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  clearTransformCPGrabFlags();
  pickedNode = nullptr;
  if (creationToolPress()) return;
  // The bone tool adds its part and makes it the drag target; the part drag itself is not built,
  // so the press ends there rather than picking what lies under the new joint.
  if (addBoneToolState() != 0 && !pointUnderMouse) {
    addBoneAtMouse();
    if (pointUnderMouse) return;
  }
  const int mode = editModeBits();
  if (pressOnViewpoint(mode)) return;
  if (mode & kSelectObjectModeBit) {
    if (pointUnderMouse && g_transformObj) clickSelectObject(*g_transformObj);
    return;
  }
  if (insertCurvePointOnPress()) return;
  if (pressOnNurbsLathe()) return;
  if (pressOnPatches(mode)) return;
  switch (grabSelectedHandle()) {
    case HandleGrab::stop:
      return;
    case HandleGrab::fallThrough:
      if (panOnPress(mode, false)) return;
      break;
  }
  if (startPartRubberBand()) return;
  if (pressOnXRayPart()) return;
  if (pressRadialTugHandle()) return;
  if (panOnPress(mode, true)) return;
  if (mode & kModellingModeBit) return;
  if ((mode & kPaintModeBit) && (mode & kBrushFollowModeBit)) return startBrushStroke();
  if (activeAnimation()) hoveredSelectionIndex = 0;
  pickCurrentScene();
  if ((mode & kPaintModeBit) && pressPaintTool(mode)) return;
  selectPickedNode(mode);
  if (!pickedNode && (mode & kPolyEditModeBit)) startViewPan();
}

void middleButtonDown3D() {
  startViewPan();
}

bool hover3DViewTools() {
  if (editDragActive) return true;
  if (hoverControlLineTools()) return true;
  updateMouseViewPosition();
  resetHoverState();
  if (hoverLatheTool()) return true;
  const int mode = editModeBits();
  if (mode & kSelectObjectModeBit) {
    hoverSelectObjectMode();
    return true;
  }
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
  if (hoverSelectedNurbsLathe()) return true;
  Quiltex* model = hoveredModel();
  if (!model) return false;
  if (Art* part = asPart(selected); part && !controlPointsEditable()) {
    if (addBoneToolState() != 0) {
      hoverBones(*model);
      return true;
    }
    return hoverSelectedPartCursor(*model);
  }
  constexpr int kPartModes = kSkeletonEditModeBit | kPaintColorCodedVerticesModeBit | kPaintColorCodedControlPointsModeBit;
  if (!(mode & kPartModes) && selectedControlPoints.count > 0 && g_transformCP &&
      hoverTransformCPLevers(*g_transformCP))
    return true;
  hoverControlPoints(*model);
  return true;
}
