#include "view/anim_lever.h"

#include <cmath>

#include "anim/anim.h"
#include "anim/auto_capture.h"
#include "anim/morph_capture.h"
#include "anim/part_keys.h"
#include "core/control_point.h"
#include "core/edit_mode.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/modified.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "model/transform_matrices.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/option_tools.h"
#include "nodes/shape.h"
#include "nodes/viewpoint.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "render/model_drawing.h"
#include "render/renderer.h"
#include "view/clue_nodes.h"
#include "view/control_line_deletion.h"
#include "view/control_point_drag.h"
#include "view/edit_drag_state.h"
#include "view/hover_state.h"
#include "view/joint_drag.h"
#include "view/model_view_matrices.h"
#include "view/node_selection.h"
#include "view/patch_click.h"
#include "view/pick_state.h"
#include "view/transform_handles.h"
#include "view/vertex_pick.h"
#include "view/pointer_state.h"
#include "view/view_cursor.h"
#include "view/view_mapping.h"
#include "ui/scene_tree_list.h"
#include "ui/window.h"

namespace {

// What the press grabbed, kept in the lever's drag state for the moves and the release.
constexpr int kTurnPart = 1;
constexpr int kMovePart = 2;
// The part-cage clue's hover kind of a patch point of the animated cage.
constexpr int kCagePointHover = 5;

Anim* openAnim() {
  return dynamic_cast<Anim*>(activeAnimation());
}

Vec3<float> normalized(const Vec3<float>& v) {
  Vec3<float> unit;
  Vec3<float>::normalize(unit, v);
  return unit;
}

Rotation turnAbout(const Vec3<float>& axis, float angle) {
  return Rotation{axis.x, axis.y, axis.z, angle};
}

float angleOf(const Vec3<float>& v) {
  return std::atan2(v.y, v.x);
}

void startLeverDrag(int state) {
  resetStaleDragLog();
  if (AnimLever* lever = g_animLever.get()) lever->dragState = state;
  editDragActive = true;
  setViewCursorVisible(false);
}

// The transform tool's lever or pivot, grabbed as on a patch: the animated control points follow.
bool grabToolLever(AnimLever& lever) {
  TransformCP* tool = g_transformCP.get();
  if (!tool || selectedControlPoints.count < tool->leverSelection.value || tool->sameScreenPosition.value ||
      dragTarget.get() != tool)
    return false;
  grabTransformCPLever(*tool, hoveredPointIndex, tool->pivotHovered);
  pickedNode = &lever;
  return true;
}

// The lines chosen for deletion take the click: an empty choice ends the tool, the select form
// selects their points; the lines are not deleted under the lever.
bool clickChosenLinesUnderLever() {
  if (lineDeletion.state != 2) return false;
  if (lineDeletion.chosenLines.count == 0 || lineDeletion.selectLinesInstead) return clickChosenLines();
  chooseViewCursor(kPanViewCursor);
  return true;
}

// The part under the mouse becomes the selection and its drag moves it.
void grabAnimatedPart(AnimLever& lever) {
  Art* part = asPart(dragTarget.get());
  if (!part) return;
  if (selectedNodeIfAny() != part) selectPartShowInPanel(part, sceneTreeWindow.get());
  lever.dragPoint = part->translation.value;
  if (part->model) {
    part->model->pickedPart = nullptr;
    part->model->selectedVertex = part->model->pickedTriangle = part->model->pickedCorner = 0;
  }
  resetAnimLever();
  pickedNode = &lever;
}

// The axis the lever turns the part about: the tool's rotation axis switch, from the view into the
// frame the part's rotation is expressed in.
Vec3<float> leverAxis(int row) {
  const TransformCP* tool = g_transformCP.get();
  Vec3<float> axis{0, 0, 0};
  if (!tool || tool->rotAxisZ.value)
    axis = {0, 0, 1};
  else if (tool->rotAxisY.value)
    axis = {0, 1, 0};
  else if (tool->rotAxisX.value)
    axis = {-1, 0, 0};
  else
    return axis;
  const Rotation view = currentScene ? currentScene->viewOrientation : Rotation{};
  const Rotation toPart = view.inverse() * accumulateLocalRotation(row);
  return normalized(toPart.rotateVector(axis));
}

// The grabbed handle's turn around the part since the last step turns the part.
void turnPartByHandle(AnimLever& lever, Art& part, int row, const Vec3<float>& p) {
  aidDragged = true;
  const int g = lever.activeHandle;
  if (g < 0 || g >= lever.handlePoints.count) return logStaleDragStep("the grabbed lever handle is gone");
  const Vec3<float> c = partCentreInView(part);
  const Vec3<float> at = p + transformCPGrabOffset;
  const float a = angleOf(at - c) - angleOf(lever.handlePoints.data[g] - c);
  lever.leverAngle.set(a);
  if (!part.ik.value) {
    part.rotation.set(part.rotation.value * turnAbout(leverAxis(row), a));
  } else {
    const Rotation view = currentScene ? currentScene->viewOrientation : Rotation{};
    part.ikRot.set(part.ikRot.value * turnAbout(normalized(view.inverse().rotateVector({0, 0, 1})), a));
    if (Anim* anim = openAnim()) {
      if (g_autoCapture) keyPartField(&part.ikRot, *anim, part);
      anim->evaluateOnce = 1;
      anim->stepFrame();
      anim->evaluateOnce = 0;
    }
  }
  lever.handlePoints.data[g] = at;
  handleMarker().translation.value = at;
  turnAnimLeverHandles(lever, g);
  buildPartHandleLines(lever, part);
}

// The field the lever drag changed, to key at its release.
Field* changedField(Art& part, int state) {
  if (state == kMovePart) return part.ik.value ? static_cast<Field*>(&part.ikPos) : &part.translation;
  return part.ik.value ? static_cast<Field*>(&part.ikRot) : &part.rotation;
}

}  // namespace

bool hoverAnimLever(AnimLever& lever, Art& part) {
  const int levers = g_transformCP ? g_transformCP->leverSelection.value : 3;
  if (selectedControlPoints.count >= levers) return false;
  if (part.ik.value && !part.pin.value) return false;
  for (int i = 0; i < lever.handlePoints.count; ++i) {
    const Vec3<float>& h = lever.handlePoints.data[i];
    if (!hitTestHandle(perspectiveView != 0, h.x, h.y, h.z)) continue;
    pickedNode = &part;
    transformCPGrabOffset = h - mouseViewPosition;
    dragTarget = &part;
    hoveredPointIndex = i;
    pointUnderMouse = true;
    g_partCageClue->hoverKind = 1;
    chooseViewCursor(kHandleHoverCursor);
    return true;
  }
  return false;
}

bool pressOnAnimLever(AnimLever& lever, Art& part) {
  if (!pointUnderMouse) return true;
  if (grabToolLever(lever)) {
    startLeverDrag(0);
    return true;
  }
  if (clickChosenLinesUnderLever()) return true;
  // A point of the animated cage: its drag is the patch's own.
  if (dynamic_cast<NurbsPatch*>(dragTarget.get()) && part.model && part.model->animCP.value)
    return clickPatchOrCage(*part.model);
  if (g_partCageClue->hoverKind == 2) {
    grabAnimatedPart(lever);
    startLeverDrag(kMovePart);
    return true;
  }
  lever.activeHandle = hoveredPointIndex;
  pickedNode = &lever;
  startLeverDrag(kTurnPart);
  return true;
}

void dragAnimLever(AnimLever& lever, const Vec3<float>& p) {
  if (animVertexGrab) {
    aidDragged = true;
    moveDraggedVertexInBuffer(p.x, p.y, p.z);
    return;
  }
  Art* part = asPart(selectedNodeIfAny());
  if (!part || !part->model) return;
  Quiltex& model = *part->model;
  handleDragMoved = true;
  if (TransformCP* tool = g_transformCP.get(); tool && (tool->leverGrabbed || tool->pivotGrabbed))
    return dragSelectedControlPoints(model, p);
  // A grabbed point of the animated cage: the selected points follow, and the release keys them.
  if (g_partCageClue && g_partCageClue->hoverKind == kCagePointHover) {
    translateSelectedPoints(model, p);
    handleMarker().translation.value = p;
    return;
  }
  const int row = rowOfSelectedPart(*part);
  if (lever.dragState == kMovePart)
    dragAnimatedPart(lever, *part, p);
  else
    turnPartByHandle(lever, *part, row, p);
  model.recomputeWorldMatrices();
  if (Anim* anim = openAnim()) queueModelMorphers(*anim, model);
  model.meshDirty = true;
  markModified();
}

void dragAnimatedPart(AnimLever& lever, Art& part, const Vec3<float>& p) {
  Quiltex* model = part.model;
  if (!model) return;
  if (!part.ik.value && model->flatParts[0u] != &part) return;
  Vec3<float> w = p + transformCPGrabOffset;
  const Matrix viewToWorld = currentScene ? viewToWorldMatrix(*currentScene) : Matrix{};
  if (part.ik.value) {
    w = carried(viewToWorld, w);
  } else {
    Matrix identity;
    model->updateInverseWorldMatrices(identity);
    Node* parent = parentNodeOf(rowOfSelectedPart(part));
    if (Art* parentPart = asPart(parent))
      w = carried(parentPart->inverseWorldMatrix, carried(viewToWorld, w));
    else if (parent == model)
      w = carried(model->inverseModelMatrix, carried(viewToWorld, w));
  }
  moveAnimatedPart(lever, part, w);
  if (Anim* anim = openAnim()) anim->evaluateOnce = 1;
}

void moveAnimatedPart(AnimLever& lever, Art& part, const Vec3<float>& w) {
  Quiltex* model = part.model;
  if (!model) return;
  if (!part.ik.value && model->flatParts[0u] != &part) return;
  aidDragged = true;
  if (part.ik.value) {
    // The model's IK pass keeps this part where the drag puts it and solves its chain from there.
    model->ikDragPart = &part;
    part.ikPos.set(w);
  } else {
    Matrix identity;
    model->updateInverseWorldMatrices(identity);
    Node* parent = parentNodeOf(rowOfSelectedPart(part));
    if (!asPart(parent) && parent != model) return;
    part.translation.set(w - part.worldCentre);
    placeAnimationModeHandles();
    buildPartHandleLines(lever, part);
  }
  if (Anim* anim = openAnim(); anim && g_autoCapture) keyPartField(changedField(part, kMovePart), *anim, part);
}

namespace {

// With morph capture on, the vertices a poly-edit drag moved while an Anim is open become morph keys
// of their parts at the slider, and the morphs are played again.
void captureDraggedVertexMorphs() {
  Anim* anim = openAnim();
  Art* part = asPart(selectedNodeIfAny());
  if (!anim || !part || !part->model || !(editModeBits() & kPolyMorphCaptureModeBit)) return;
  captureModelVertexMorphs(*anim, *part->model, g_modelPickVertices);
  reapplyModelMorphers(*anim);
}

// A drag of a patch point of a part whose model animates its cage (hover kind 5) leaves the moved
// selected points keyed as control-point morphs at the slider.
void captureDraggedPointMorphs() {
  if (!g_partCageClue || g_partCageClue->hoverKind != kCagePointHover || !g_viewDrag.pointerMovedSincePress) return;
  Anim* anim = openAnim();
  Art* part = asPart(selectedNodeIfAny());
  if (!anim || !part || !part->model || !part->model->animCPActive) return;
  computeMorphPartMatrices(*anim, *part->model);
}

}  // namespace

bool animLeverMovedPart() {
  const AnimLever* lever = g_animLever.get();
  return lever && lever->dragState == kMovePart && editDragNode() == lever && handleDragMoved;
}

void finishAnimLeverDrag() {
  if (animVertexGrab) {
    animVertexGrab = false;
    captureDraggedVertexMorphs();
  }
  captureDraggedPointMorphs();
  AnimLever* lever = g_animLever.get();
  if (!lever) return;
  const int state = lever->dragState;
  lever->dragState = 0;
  if (editDragNode() != lever || !handleDragMoved || (state != kTurnPart && state != kMovePart)) return;
  Art* part = asPart(selectedNodeIfAny());
  Anim* anim = openAnim();
  if (!part || !anim || !g_autoCapture) return;
  keyPartField(changedField(*part, state), *anim, *part);
  repaintControlPanels();
}
