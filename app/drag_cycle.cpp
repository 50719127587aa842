#include "app/drag_cycle.h"

#include "aids/bezier_patch_drag.h"
#include "aids/derived_value_drags.h"
#include "aids/hair_aids.h"
#include "aids/handle_drag.h"
#include "anim/anim.h"
#include "anim/auto_capture.h"
#include "anim/nik_interpolator.h"
#include "app/demo.h"
#include "app/error_log.h"
#include "app/pointer_warp.h"
#include "app/tablet_input.h"
#include "builds/nurbs_lathe.h"
#include "commands/selection_state.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "effects/bezier_patch.h"
#include "media/composition_output.h"
#include "media/live_formant.h"
#include "media/sound_nodes.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "modelling/rectangle_release.h"
#include "model/transform_matrices.h"
#include "modelling/drawn_line_tool.h"
#include "nodes/build.h"
#include "nodes/creation_tools.h"
#include "nodes/grid.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "nodes/paint_tools.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "render/renderer.h"
#include "ui/scene_tree_list.h"
#include "ui/input_state.h"
#include "view/anim_lever.h"
#include "view/edit_drag_state.h"
#include "view/geometry_2d.h"
#include "view/hover_state.h"
#include "view/model_view_matrices.h"
#include "view/pointer_state.h"
#include "view/release_snap.h"
#include "view/scene_model_update.h"
#include "view/view_camera.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"

namespace {

// Where the pointer was at the last step of the drag; a fresh drag starts from the press.
struct StepMemory {
  bool fresh = true;
  int x = 0, y = 0;
};

StepMemory g_dragStepMemory;
EDITOR_STATE(g_dragStepMemory)

StepMemory& stepMemory() {
  return g_dragStepMemory;
}

bool pointerMovedSinceLastStep(const Pointer& pointer) {
  StepMemory& last = stepMemory();
  if (last.fresh) {
    last = StepMemory{false, g_pressX, g_pressY};
  }
  if (pointer.x == last.x && pointer.y == last.y) return false;
  last.x = pointer.x;
  last.y = pointer.y;
  return true;
}

bool valueOrTurnDragRunning() {
  return g_toolRadiusDrag || g_altDragPending || g_viewZoomDrag || g_rightDrag || g_ctrlRightDrag;
}

// The rubber band's moving corner follows the pointer.
void stretchRubberBand(const Vec3<float>& at) {
  selectionRectangle.x1 = at.x;
  selectionRectangle.y1 = at.y;
  selectionRectangle.z1 = at.z;
  refreshSelectedVisualAid();
}

void dragTheGrabbedHandle(const Vec3<float>& at) {
  if (!editDragActive) return;
  leverHandleActive = g_transformCP && g_transformCP->leverGrabbed;
  try {
    dragGrabbedHandle(editDragNode(), at);
  } catch (...) {
    logCurrentError();
  }
}

// The release after a drag of control points (a patch's, or the transform tool's lever); a snapped
// point moves the drag's point `at` with it.
void finishControlPointDrag(Vec3<float>& at) {
  if (!editDragActive || navigationDragRunning()) return;
  Node* node = editDragNode();
  if (dynamic_cast<NurbsPatch*>(node) || dynamic_cast<TransformCP*>(node)) snapControlPointOnRelease(*node, at);
}

// The grabbed profile point of the lathe goes to the grid in the world, then back into the profile.
void snapLatheProfilePoint(NurbsLathe& lathe) {
  const int k = selectedHandle(lathe);
  Vec2<float>& weighted = lathe.point.value[unsigned(k)];
  const float w = lathe.weight.value.count ? lathe.weight.value[unsigned(k)] : 1.0f;
  Vec3<float> world = carried(lathe.modelMatrix, {weighted.x / w, weighted.y / w, 0});
  if (g_grid) g_grid->snapPoint(world);
  const Vec3<float> back = carried(lathe.inverseModelMatrix, world);
  weighted = {w * back.x, w * back.y};
  lathe.update();
  finishHandleDrag(lathe);
}

// While an animation is shown, an IK interpolator keys its grabbed point again at the pointer,
// snapped to the grid; not after a drag of the animation lever.
void rekeyNikPointOnGrid(NikInterpolator& track, const Vec3<float>& at) {
  if (!activeAnimation()) return;
  if (editDragActive && dynamic_cast<AnimLever*>(editDragNode())) return;
  const Vec3<float> world = viewToWorldPoint(at);
  runGuarded("the IK key point", [&] { dragNikKeyPoint(track, world, true); });
}

// The line tool's point dragged after its click goes to the grid as a patch point does: the tool
// drags it once more, to its snapped place, and shows its handles again. A click that did not move
// keeps its point where it was clicked. The drag's point `at` goes with the snapped point.
bool finishLineToolPoint(Vec3<float>& at) {
  AddNurbsLine& tool = addNurbsLineTool();
  if (tool.state == 0 || !tool.line || !currentScene) return false;
  if (g_grid && g_grid->snap.value && g_viewDrag.pointerMovedSincePress) {
    Vec3<float> world = viewToWorldPoint(at);
    g_grid->snapPoint(world);
    at = carried(worldToViewMatrix(*currentScene), world);
    placeDragPoint(at);
    runGuarded("the line tool's point", [&] { tool.dragHandle(at.x, at.y, at.z); });
  }
  tool.showAid();
  return true;
}

// A handle that really moved is snapped to the grid, by the selected node; the drag's point `at`
// follows a snapped line-tool point.
void snapMovedHandle(Vec3<float>& at) {
  Node* selected = selectedNodeIfAny();
  if (auto* lathe = dynamic_cast<NurbsLathe*>(selected)) {
    if (!heldKeys().isDown(vkReturn)) snapLatheProfilePoint(*lathe);
    return;
  }
  // While the line tool builds its line, a mirrored line's row is selected: the point dragged is
  // still the tool's.
  if (finishLineToolPoint(at)) return;
  // A hair lock keeps its points; the other builds' patches were finished with the control points.
  if (dynamic_cast<Lock*>(selected) || dynamic_cast<Build*>(selected)) return;
  // A dragged IK key point goes to the grid while snapping is on.
  if (auto* track = dynamic_cast<NikInterpolator*>(selected)) {
    if (g_grid && g_grid->snap.value) rekeyNikPointOnGrid(*track, at);
    return;
  }
  auto* part = dynamic_cast<Art*>(selected);
  if (!part) return;
  if (editModeBits() & kSkeletonEditModeBit) return snapDraggedPart(*part);
  if (auto* track = dynamic_cast<NikInterpolator*>(part->nikInterpolator)) rekeyNikPointOnGrid(*track, at);
}

// A moved handle of a Chords: the open animation's composition is made again for it.
void regenerateDraggedChords() {
  if (!editDragActive) return;
  if (auto* chords = dynamic_cast<Chords*>(editDragNode()))
    runGuarded("the Chords regeneration", [&] { chordsHandleDragEnded(*chords); });
}

// With an open animation whose sound track starts with a Composition, the composition sounds the
// edited patch again (when an oscillator of it plays the patch) or the edited oscillator's patch.
void playEditedPatch(NurbsPatch& patch) {
  const AnimComposition open = openAnimComposition();
  if (open.composition)
    runGuarded("the composition", [&] { rerenderForPatch(*open.composition, *open.anim, &patch); });
}

void playEditedOscillator() {
  auto* oscillator = dynamic_cast<Oscillator*>(selectedNodeIfAny());
  const AnimComposition open = openAnimComposition();
  if (oscillator && open.composition)
    runGuarded("the composition", [&] { rerenderOscillatorPatch(*open.composition, *open.anim, *oscillator); });
}

// The transform tool's dragged pivot goes to the grid and is committed.
void snapDraggedPivot() {
  TransformCP* tool = g_transformCP.get();
  if (!tool || !tool->pivotGrabbed || !g_grid || !g_grid->snap.value) return;
  Vec3<float> pivot = tool->pivotPoint.value + tool->translation.value;
  g_grid->snapPoint(pivot);
  tool->translation.value = pivot - tool->pivotPoint.value;
  tool->resetLever();
}

// The handle's place in the world, where a demo moves the pointer after a drag.
void followHandleInDemo(const Vec3<float>& at) {
  if (!g_demoRunning || !currentScene) return;
  moveCursorToProjectedPoint(carried(viewToWorldMatrix(*currentScene), at));
}

// The released rubber band: a Bezier patch mirrors its seams again; a part picks its rectangle by
// the modifiers and the palette, a build's (a patch's) on the model it works on. A hair lock in
// region mode keeps its own region selection.
void finishRubberBand() {
  Node* selected = selectedNodeIfAny();
  if (auto* bezier = dynamic_cast<BezierPatch*>(selected))
    runGuarded("the Bezier patch's seams", [&] { updateBezierPatchAcrossCells(*bezier); });
  if (Art* part = asPart(selected)) {
    runGuarded("the rectangle selection", [&] { finishRectangle(*part); });
    if (currentPalette && currentPalette->rectangle.value) updateSelectedPartModel();
    return;
  }
  if (auto* lock = dynamic_cast<Lock*>(selected); lock && (editModeBits() & kRegionModeBit)) {
    runGuarded("the region selection", [&] { selectRegionsInRectangle(*lock); });
    return;
  }
  if (!dynamic_cast<Build*>(selected)) return;
  if (Quiltex* model = selectedTargetModel())
    runGuarded("the control-point selection", [&] { pickControlPoints(*model); });
}

// A part the animation lever moved: with auto capture on it goes to the grid before the release
// keys it; the grabbed handle then stands at the drag point `at` and the part's handles are placed
// again.
void finishLeverMovedPart(const Vec3<float>& at) {
  Art* part = asPart(selectedNodeIfAny());
  if (!part) return;
  if (g_autoCapture) snapDraggedPart(*part);
  handleMarker().translation.value = at + transformCPGrabOffset;
  part->showAid();
}

// The lever's move again, with the part's place snapped to the grid; the model's matrices follow
// and the open animation steps once with it.
void snapLeverMovedPart(Art& part) {
  AnimLever* lever = g_animLever.get();
  Quiltex* model = part.model;
  if (!lever || !model) return;
  if (part.ik.value) {
    Vec3<float> target = part.ikPos.value;
    g_grid->snapPoint(target);
    moveAnimatedPart(*lever, part, target);
  } else {
    Vec3<float> at = part.translation.value;
    g_grid->snapPoint(at);
    moveAnimatedPart(*lever, part, at + part.worldCentre);
  }
  model->recomputeWorldMatrices();
  if (auto* anim = dynamic_cast<Anim*>(activeAnimation())) anim->evaluateOnce = 1;
  markModified();
}

void clearDragFlags() {
  g_viewZoomDrag = g_viewDrag.centreDrag = g_altDragPending = g_toolRadiusDrag = false;
  g_middleDrag = g_rightDrag = g_ctrlRightDrag = g_touchPan = false;
  g_viewDrag.rubberBandRunning = g_viewDrag.pointerMovedSincePress = g_viewDrag.partDragRunning = false;
  handleDragMoved = false;
  tangentDragMode = 0;
  editDragActive = false;
  stepMemory().fresh = true;
}

}  // namespace

void dragMouseMove(const Pointer& pointer) {
  if (!g_viewCaptured || !currentScene || !pointerMovedSinceLastStep(pointer)) return;
  const Vec3<float> at = updateMouseViewPosition();
  if (valueOrTurnDragRunning()) return dragView3D();
  g_viewDrag.pointerMovedSincePress = true;
  if (g_viewDrag.rubberBandRunning) return stretchRubberBand(at);
  if (g_middleDrag || g_viewDrag.centreDrag || g_touchPan) return dragView3D();
  // A paint stroke goes on as the drag of the brush, a freehand line as the drag of its tool: each
  // is the grabbed node.
  dragTheGrabbedHandle(at);
}

NurbsPatch* selectedPatchForDrag() {
  Node* selected = selectedNodeIfAny();
  if (auto* patch = dynamic_cast<NurbsPatch*>(selected)) return patch;
  auto* build = dynamic_cast<Build*>(selected);
  if (!build || !g_transformCP || !g_transformCP->selectObject.value) return nullptr;
  return build->primaryPatch();
}

void snapDraggedPart(Art& part) {
  if (!g_grid || !g_grid->snap.value) return;
  if (!(editModeBits() & kSkeletonEditModeBit)) {
    if (animLeverMovedPart() && g_shownAid == g_animLever.get()) snapLeverMovedPart(part);
    return;
  }
  Vec3<float> at = part.translation.value;
  g_grid->snapPoint(at);
  part.translation.set(at);
  bringSceneModelsUpToDate();
  markModified();
}

void releaseLeftDrag(const Pointer& pointer) {
  Vec3<float> at = pointer.view;
  tabletDisable();
  captureMouse(false);
  g_viewCaptured = false;
  finishControlPointDrag(at);
  // A part the lever moved is snapped by its own finish, the handle left at the pointer.
  const bool leverMovedPart = animLeverMovedPart();
  if (leverMovedPart) finishLeverMovedPart(at);
  finishAnimLeverDrag();
  if (handleDragMoved) {
    snapMovedHandle(at);
    regenerateDraggedChords();
  }
  finishDrawnStroke();
  if (!leverMovedPart && editDragActive && g_viewDrag.pointerMovedSincePress && !navigationDragRunning() &&
      !g_viewDrag.rubberBandRunning)
    showGridSnapOnRelease();
  g_viewDrag.partDragRunning = false;
  tangentDragMode = 0;
  endDragReset(at);
  repaintNodePanel();
}

void releaseViewDrag() {
  tabletDisable();
  g_rightDrag = g_ctrlRightDrag = g_middleDrag = false;
  g_toolRadiusDrag = g_viewZoomDrag = g_altDragPending = g_viewDrag.centreDrag = false;
  g_touchPan = false;
  g_viewCaptured = false;
  stepMemory().fresh = true;
  endViewDrag();
  captureMouse(false);
}

void endDragReset(const Vec3<float>& at) {
  const bool viewDragRan = navigationDragRunning();
  if (dynamic_cast<Lock*>(selectedNodeIfAny()) && (editModeBits() & kRegionModeBit)) {
    showSelectedBorderPointInRegionTool();
  } else if (NurbsPatch* patch = selectedPatchForDrag()) {
    snapDraggedPivot();
    if (patch->model && handleDragMoved) playEditedPatch(*patch);
  } else if (g_viewDrag.pointerMovedSincePress) {
    playEditedOscillator();
  }
  if (g_viewDrag.rubberBandRunning) {
    g_viewDrag.rubberBandRunning = false;
    g_shownAid = g_aidLineHolder.get();
    finishRubberBand();
    refreshSelectedVisualAid();
  } else if (!viewDragRan) {
    followHandleInDemo(at);
  }
  endViewDrag();
  if (g_transformCP) g_transformCP->leverMode = 0;
  clearDragFlags();
}
