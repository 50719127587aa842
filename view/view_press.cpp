#include "view/view_press.h"

#include <algorithm>
#include <numbers>

#include "builds/bendy_lathe.h"
#include "builds/color_sweep.h"
#include "builds/hair.h"
#include "builds/nurbs_lathe.h"
#include "builds/ring_build.h"
#include "builds/subdivision_build.h"
#include "anim/nik_interpolator.h"
#include "anim/path_tracks.h"
#include "core/field_by_name.h"
#include "nodes/ec2.h"
#include "core/global_lists.h"
#include "core/debug_log.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/multi_user_joined.h"
#include "core/held_keys.h"
#include "core/pick_data.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "effects/bezier_effects.h"
#include "effects/bezier_patch.h"
#include "effects/tugs.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/deformers.h"
#include "nodes/grouping.h"
#include "nodes/option_tools.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "ui/window.h"
#include "view/add_bone.h"
#include "view/anim_lever.h"
#include "view/cc_lathe_segments.h"
#include "view/clue_nodes.h"
#include "view/colour_painting.h"
#include "view/control_line_click.h"
#include "view/control_line_preview.h"
#include "view/stale_drag_log.h"
#include "view/control_point_hover.h"
#include "view/control_point_selection.h"
#include "view/edit_drag_state.h"
#include "view/hair_press.h"
#include "view/handle_grabs.h"
#include "view/handle_hover.h"
#include "view/hover_state.h"
#include "view/lathe_tool_hover.h"
#include "view/merge_edge_hover.h"
#include "view/joint_drag.h"
#include "view/nik_handles.h"
#include "view/node_selection.h"
#include "view/object_tool.h"
#include "view/part_vertex_drag.h"
#include "view/patch_click.h"
#include "view/pick_state.h"
#include "view/rubber_band_press.h"
#include "view/pointer_state.h"
#include "view/scene_pick.h"
#include "view/transform_handles.h"
#include "view/tool_seams.h"
#include "view/transform_tool_hover.h"
#include "view/geometry_2d.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"
#include "view/vertex_pick.h"
#include "view/viewpoint_drag.h"

// The press and hover passes of the 3D view. A left press runs the dispatcher's decision list in
// order and starts one thing: a navigation drag by the held keys, a Viewpoint handle drag, a click
// on the model's patches (the transform tool's levers or the control point under the mouse), a
// handle grab of the selected node, a pan, or the pick of the scene with the selection of what it
// hit. An armed creation tool takes the press after the navigation keys; in paint mode the press
// starts a brush stroke, a fill or a colour pick. Shift over a selected part starts a rubber band;
// in x-ray a part under the mouse (a bone the bone tool has just added too) starts its joint drag.

namespace {

bool perspective() {
  return perspectiveView != 0;
}

bool held(int key) {
  return heldKeys().isDown(key);
}

// D, S, Alt and Z start a navigation drag, unless the mouse is on the transform tool's handle.
bool startNavigationByKeys(const Pointer& pointer) {
  const bool onTool = pointUnderMouse && g_transformCP && dragTarget.get() == g_transformCP.get();
  const bool alt = pointer.modifiers & Pointer::alt, shift = pointer.modifiers & Pointer::shift;
  if (!onTool) {
    if (held('D')) return startViewRotateDrag(pointer.x, pointer.y, false), true;
    if (held('S')) return startViewPan(), true;
    if (alt) {
      if (pointer.modifiers & Pointer::control) return startViewPan(), true;
      if (shift) return startViewRotateDrag(pointer.x, pointer.y, false), true;
      return startAltViewDrag(), true;
    }
  }
  if (!held('Z')) return false;
  if (shift)
    startToolRadiusDrag();
  else
    startViewRotateDrag(pointer.x, pointer.y, false);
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

// The cage points of a subdivision, last to first, as they stand in the view.
HandleGrab grabSubdivisionPoint(Subdivision& subdivision) {
  const M_<Vec3<float>>& points = subdivision.point.value;
  for (int i = points.count - 1; i >= 0; --i) {
    const Vec3<float> view = carried(cachedCameraMatrix, points.data[i]);
    if (!grabPointHandle(perspective(), view.x, view.y, view.z, selectedIndexSlot(subdivision), i)) continue;
    afterGrab(subdivision);
    subdivision.showAid();
    lowerSelectedModelIn();
    break;
  }
  return HandleGrab::stop;
}

// A coordinate effect's control curve lies in its frame (its orientation, then its location): the
// selected point first, then every point last to first. A miss leaves the press to the pan rules.
HandleGrab grabEffectCurvePoint(Node& effect, EC2& curve) {
  const M_<Vec2<float>>& points = curve.controlCurvePoints();
  auto* orientation = typedField<Rotation, Single>(&effect, "orientation");
  auto* location = typedField<Vec3<float>, Single>(&effect, "location");
  const Matrix frame = transformMatrix({1, 1, 1}, orientation ? orientation->value : Rotation{},
                                       location ? location->value : Vec3<float>{0, 0, 0});
  const Matrix m = product(frame, cachedCameraMatrix);
  const int selected = selectedIndexSlot(effect);
  bool hit = selected >= 0 && selected < points.count && grabPlanarListPoint(effect, points, selected, m);
  for (int i = points.count - 1; i >= 0 && !hit; --i) hit = grabPlanarListPoint(effect, points, i, m);
  if (!hit) return HandleGrab::fallThrough;
  afterGrab(effect);
  return HandleGrab::stop;
}

// A Bezier tape's profile points stand up its side: each is turned a quarter turn about -y, then
// seen through the view; the last point first.
HandleGrab grabBezierTapePoint(BezierTape& tape) {
  const Matrix m = product(rotationMatrix(Rotation{0, -1, 0, std::numbers::pi_v<float> / 2}), cachedCameraMatrix);
  const M_<Vec2<float>>& points = tape.point.value;
  for (int i = points.count - 1; i >= 0; --i) {
    if (!grabPlanarListPoint(tape, points, i, m)) continue;
    afterGrab(tape);
    break;
  }
  return HandleGrab::stop;
}

// A Bezier curve's points where its aid draws them: placed by the curve's frame, then seen through
// the view; the last point first. The grabbed point becomes the curve's selected one.
Vec3<float> inCurvePlane(const Vec2<float>& p) {
  return {p.x, p.y, 0};
}
Vec3<float> inCurvePlane(const Vec3<float>& p) {
  return p;
}

template <class P>
HandleGrab grabBezierCurvePoint(Node& node, BezierCurve<P>& curve) {
  if (!curve.points || !curve.selection) return HandleGrab::stop;
  const Matrix m = product(curve.toWorld, cachedCameraMatrix);
  const M_<P>& points = *curve.points;
  M_<int>& selection = *curve.selection;
  if (selection.count == 0) selection.resize(1);
  for (int i = points.count - 1; i >= 0; --i) {
    const Vec3<float> view = carried(m, inCurvePlane(points.data[i]));
    if (!grabPointHandle(perspective(), view.x, view.y, view.z, selection.data[0], i)) continue;
    afterGrab(node);
    break;
  }
  return HandleGrab::stop;
}

// The control points of a Bezier patch node, first to last, as they stand in the view; the grabbed
// point becomes the node's picked point and the zone holding it its selected patch. While a rubber
// band is still kept on the patch (its release picks no control points), the press starts the band
// again at the mouse instead.
HandleGrab grabBezierPatchPoint(BezierPatch& patch) {
  if (g_rubberBand.inProgress) {
    startRubberBandAtMouse();
    return HandleGrab::stop;
  }
  const M_<Vec3<float>>& points = patch.point.value;
  M_<int>* state = patch.fieldInts();
  if (!state || state->count < 4) return HandleGrab::stop;
  for (int i = 0; i < points.count; ++i) {
    const Vec3<float> view = carried(cachedCameraMatrix, points.data[i]);
    if (!grabPointHandle(perspective(), view.x, view.y, view.z, state->data[0], i)) continue;
    pickBezierZone(patch);
    patch.showAid();
    afterGrab(patch);
    break;
  }
  return HandleGrab::stop;
}

// The key point of a track the hover found: the mouse goes onto it and its drag starts (the cursor
// stays with Ctrl held).
HandleGrab grabTrackKey(NurbsTrack& track) {
  if (!pointUnderMouse || dragTarget.get() != &track) return HandleGrab::stop;
  const int k = hoveredSelectionIndex;
  M_<int>* selection = track.fieldInts();
  if (k < 0 || k >= track.keyValue.value.count || !selection || selection->count < 2) {
    appendDebugLog("3D view: the hovered key is no longer in its track");
    resetHoverState();
    return HandleGrab::stop;
  }
  selection->data[1] = k;
  mouseViewPosition = carried(cachedCameraMatrix, track.keyValue.value.data[k]);
  transformCPGrabOffset = {0, 0, 0};
  track.showAid();
  afterGrab(track);
  lowerSelectedModelIn();
  if (held(vkControl)) return HandleGrab::stop;
  editDragActive = true;
  setViewCursorVisible(false);
  return HandleGrab::stop;
}

// A sound node or harmonic patch (media classes, asked through the hook table) ends the press
// whether or not one of its handles was taken.
HandleGrab afterMediaGrab(Node& node, bool grabbed) {
  if (grabbed) afterGrab(node);
  return HandleGrab::stop;
}

// The handles of the selected node, by class; a class with handles ends the press whether or not
// one was hit, any other node goes on to the pan and pick rules.
HandleGrab grabSelectedHandle() {
  Node* selected = selectedNodeIfAny();
  int taken = 0;
  if (auto* subdivision = dynamic_cast<Subdivision*>(selected)) return grabSubdivisionPoint(*subdivision);
  if (auto* curve = dynamic_cast<EC2*>(selected)) return grabEffectCurvePoint(*selected, *curve);
  if (auto* tape = dynamic_cast<BezierTape*>(selected)) return grabBezierTapePoint(*tape);
  if (auto* curve = dynamic_cast<Bezier3f*>(selected)) return grabBezierCurvePoint(*selected, *curve);
  if (auto* curve = dynamic_cast<Bezier*>(selected)) return grabBezierCurvePoint(*selected, *curve);
  if (auto* patch = dynamic_cast<BezierPatch*>(selected)) return grabBezierPatchPoint(*patch);
  if (auto* track = dynamic_cast<NikInterpolator*>(selected)) {
    if (grabNikKeyPoint(*track)) afterGrab(*track);
    return HandleGrab::stop;
  }
  if (auto* track = dynamic_cast<NurbsTrack*>(selected)) return grabTrackKey(*track);
  if (bool grabbed = false; grabMediaNodeHandle(selected, perspective(), grabbed))
    return afterMediaGrab(*selected, grabbed);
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
  if (auto* hair = dynamic_cast<Hair*>(selected)) return pressOnHair(*hair), HandleGrab::stop;
  return HandleGrab::fallThrough;
}

// The animation lever while it is the shown aid in animation mode (an animation is open with a part
// selected). Left on show in another mode (paint mode keeps the aid it finds, an animation playing on
// keeps it in modelling mode), it takes neither the hover nor the press there.
AnimLever* shownAnimLever() {
  AnimLever* lever = g_animLever.get();
  const bool animating = editModeBits() & kAnimationModeBit;
  return lever && animating && g_shownAid == lever ? lever : nullptr;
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
  mouseViewPosition = handleMarker().translation.value;  // the joint's handle the hover found
  transformCPGrabOffset = {0, 0, 0};
  pickedNode = g_partCageClue.get();
  // In animation mode the lever stands for the part: its drag moves the part.
  if (AnimLever* lever = shownAnimLever()) {
    placeAnimationModeHandles();
    if (Art* part = asPart(selectedNodeIfAny())) {
      buildPartHandleLines(*lever, *part);
      lever->dragPoint = part->translation.value;
    }
    lever->dragState = 2;
    pickedNode = lever;
  }
  return true;
}

// The lever's own press while it is the shown aid: its handles, the part, the tool's levers.
bool pressOnShownLever() {
  AnimLever* lever = shownAnimLever();
  Art* part = asPart(selectedNodeIfAny());
  return lever && part && pressOnAnimLever(*lever, *part);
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

// A part the pick found. In home mode nothing happens unless a multi-user world is joined. With an
// animation open or in skeleton mode, a part of an x-ray model is only selected, unless in poly edit
// mode the pick found one of the selected vertices. Otherwise the picked vertex starts its drag.
void pressOnPickedPart(Art& part, int mode) {
  if ((mode & kHomeModeBit) && !g_multiUserJoined) return;
  const bool onSelectedVertex = (mode & kPolyEditModeBit) && vertexPick.hitSelectedVertex;
  const bool posing = activeAnimation() || (mode & kSkeletonEditModeBit);
  if (!onSelectedVertex && posing && part.model && part.model->xRay.value) {
    if (selectedNodeIfAny() == &part) return;
    selectPartShowInPanel(&part, sceneTreeWindow.get());
    resetPolyEditPicks(*part.model);
    return;
  }
  startPartVertexDrag(part);
}

// A part the x-ray pick found hands the press to the animation lever (the pick selected the part):
// the drag moves the part with its joint under the pointer.
bool pressOnPickedLever() {
  auto* lever = dynamic_cast<AnimLever*>(pickedNode);
  if (!lever) return false;
  if (Art* part = asPart(selectedNodeIfAny())) buildPartHandleLines(*lever, *part);
  mouseViewPosition = handleMarker().translation.value;  // the joint's handle the pick hit
  transformCPGrabOffset = {0, 0, 0};
  lever->dragState = 2;
  resetStaleDragLog();
  editDragActive = true;
  setViewCursorVisible(false);
  return true;
}

// Whatever else the pick of the scene found becomes the selected row and is shown.
void selectPickedNode(int mode) {
  if (!pickedNode || pressOnPickedLever()) return;
  if (Art* part = asPart(pickedNode)) return pressOnPickedPart(*part, mode);
  selectNodeShowInPanel(pickedNode, sceneTreeWindow.get());
}

// The lever's handles around the selected part, while the lever is shown.
bool hoverShownLever(Art& part) {
  AnimLever* lever = shownAnimLever();
  return lever && hoverAnimLever(*lever, part);
}

// A part whose model animates its cage: the lever, the part in x-ray, then the cage's points (hover
// kind 5 when a patch point is under the mouse).
bool hoverAnimatedCage(Art& part, Quiltex& model) {
  if (hoverShownLever(part)) return true;
  if (hoverSelectedPartCursor(model)) return true;
  hoverControlPoints(model);
  if (dynamic_cast<NurbsPatch*>(dragTarget.get())) g_partCageClue->hoverKind = 5;
  return true;
}

// The press after the navigation keys, with the pick cleared: it leaves its find in pickedNode.
void pressAndPick(const Vec3<float>& at) {
  if (creationToolPress(at, pickedNode)) return;
  // The bone tool adds its part and makes it the drag target under the mouse: the same press goes
  // on to the x-ray part step, which starts the drag of the new joint.
  if (addBoneToolState() != 0 && !pointUnderMouse) addBoneAtMouse();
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
  if (pressOnShownLever()) return;
  if (pressRadialTugHandle()) return;
  if (panOnPress(mode, true)) return;
  if (mode & kModellingModeBit) return;
  if ((mode & kPaintModeBit) && (mode & kBrushFollowModeBit)) return startBrushStroke();
  if (activeAnimation()) hoveredSelectionIndex = 0;
  vertexPick.hitSelectedVertex = false;
  pickCurrentScene();
  if ((mode & kPaintModeBit) && pressPaintTool(mode)) return;
  selectPickedNode(mode);
  if (!pickedNode && (mode & kPolyEditModeBit)) startViewPan();
}

}  // namespace

Node* leftButtonDown3D(const Pointer& pointer) {
  const Vec3<float> at = updateMouseViewPosition();
  if (startNavigationByKeys(pointer)) return nullptr;
  if (g_middleDrag) return nullptr;
  if (currentScene) cachedCameraMatrix = worldToViewMatrix(*currentScene);
  clearTransformCPGrabFlags();
  pickedNode = nullptr;
  pressAndPick(at);
  return pickedNode;
}

void middleButtonDown3D() {
  startViewPan();
}

bool hoverCreationTools(const Pointer&) {
  if (editDragActive) return false;
  updateMouseViewPosition();
  resetHoverState();
  return hoverLatheTool() || hoverNurbsLineTool();
}

bool hover3DViewTools(const Pointer& pointer) {
  if (editDragActive) return true;
  if (hoverControlLineTools()) return true;
  if (hoverMergeEdges()) return true;
  if (hoverCreationTools(pointer)) return true;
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
  if (hoverSelectedNikInterpolator(selected)) return true;
  if (auto* track = dynamic_cast<NurbsTrack*>(selected)) {
    const bool hit = hoverNurbsTrackKeys(*track);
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
    if (hoverShownLever(*part)) return true;
    return hoverSelectedPartCursor(*model);
  }
  constexpr int kPartModes = kSkeletonEditModeBit | kPaintColorCodedVerticesModeBit | kPaintColorCodedControlPointsModeBit;
  if (!(mode & kPartModes) && selectedControlPoints.count > 0 && g_transformCP &&
      hoverTransformCPLevers(*g_transformCP))
    return true;
  if (Art* part = asPart(selected)) return hoverAnimatedCage(*part, *model);
  hoverControlPoints(*model);
  return true;
}
