// The caller rules of handle drags and the drags of the point-list nodes whose classes lie below the
// aids: subdivision surfaces, NURBS tracks, the coordinate-effect curves, the Bezier effects' curves
// and the parts, which hand the drag to the clue or lever they show.

#include "aids/handle_drag.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>

#include "aids/aid_operations.h"
#include "anim/anim.h"
#include "builds/bezier_lathe_build.h"
#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/field_by_name.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/modified.h"
#include "core/node_type_ids.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "effects/bezier_effects.h"
#include "model/quiltex.h"
#include "nodes/build.h"
#include "nodes/grouping.h"
#include "nodes/part_anim_clue.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "render/renderer.h"
#include "ui/text_cell_commands.h"
#include "view/hover_state.h"
#include "view/model_view_matrices.h"
#include "view/scene_model_update.h"
#include "view/view_camera.h"
#include "view/view_mapping.h"

HandleDragState g_handleDrag;
EDITOR_STATE(g_handleDrag)

namespace {

void dragSubdivisionPoint(Node& node, const Vec3<float>& view) {
  auto* points = typedField<Vec3<float>, Multiple>(&node, "point");
  points->value[unsigned(selectedHandle(node))] = viewToWorldPoint(view);
  finishHandleDrag(node);
}

// Entry k (the second of the selection) of the key values follows the point, and the marker and the
// drag point stay on it; an open animation shows the edited track at once.
void dragTrackKey(Node& node, const Vec3<float>& view) {
  handleDragMoved = true;
  const int k = selectedHandle(node, 1);
  typedField<Vec3<float>, Multiple>(&node, "keyValue")->value[unsigned(k)] = viewToWorldPoint(view);
  placeDragPoint(view);
  handleMarker().translation.value = view;
  node.update();
  finishHandleDrag(node);
  if (Anim* anim = activeAnim()) anim->stepFrame();
}

// The point in the effect's frame: p × viewToWorld × T(-location) × R(orientation)⁻¹.
Vec2<float> inEffectFrame(Node& node, const Vec3<float>& view) {
  Vec3<float> p = viewToWorldPoint(view);
  if (auto* location = typedField<Vec3<float>, Single>(&node, "location")) {
    p = Vec3<float>{p.x - location->value.x, p.y - location->value.y, p.z - location->value.z};
  }
  if (auto* orientation = typedField<Rotation, Single>(&node, "orientation"))
    p = orientation->value.inverse().rotateVector(p);
  return Vec2<float>{p.x, p.y};
}

// The curve point follows the pointer; in tangent mode the point's tangent turns to point from the
// dragged tangent handle to the curve point.
void dragEffectCurvePoint(Node& node, const Vec3<float>& view) {
  const Vec2<float> m = inEffectFrame(node, view);
  const int sel = selectedHandle(node);
  M_<Vec2<float>>& points = typedField<Vec2<float>, Multiple>(&node, "point")->value;
  if (tangentDragMode == 1) {
    const Vec2<float> p = points[unsigned(sel)];
    typedField<float, Multiple>(&node, "tangent")->value[unsigned(sel)] = std::atan2(p.y - m.y, p.x - m.x);
  } else {
    points[unsigned(sel)] = m;
  }
  node.update();
  finishHandleDrag(node);
}

// The Bezier point editor moves the selected control point (its free handles along, unless Shift is
// held), then the effect regenerates and its handles follow. The point comes into the curve's plane
// by the curve's inverse placement.
template <class P>
void dragBezierPoint(BezierCurve<P>& curve, Node& node, const Vec3<float>& local) {
  if constexpr (std::is_same_v<P, Vec2<float>>)
    curve.moveSelectedPoint(Vec2<float>{local.x, local.y});
  else
    curve.moveSelectedPoint(local);
  node.update();
  finishHandleDrag(node);
}

template <class Effect>
void dragPlacedBezierPoint(Node& node, const Vec3<float>& view) {
  auto& effect = static_cast<Effect&>(node);
  Vec3<float> local;
  const Vec3<float> world = viewToWorldPoint(view);
  Matrix::transformPoint(local, effect.toLocal, world.x, world.y, world.z);
  dragBezierPoint(effect, node, local);
}

// The tape's curve is drawn a quarter turn round y: the turn back brings the point into its plane.
void dragTapePoint(Node& node, const Vec3<float>& view) {
  auto& tape = static_cast<BezierTape&>(node);
  const Vec3<float> local = Rotation{0, 1, 0, std::numbers::pi_v<float> / 2}.rotateVector(viewToWorldPoint(view));
  dragBezierPoint(tape, node, local);
}

// A part hands the drag to the clue or lever shown for it; any other shown aid takes none.
void forwardPartDrag(Node&, const Vec3<float>& view) {
  if (auto* clue = dynamic_cast<PartAnimClue*>(g_shownAid)) clue->drag(view.x, view.y, view.z);
}

bool ctrlHeld() {
  return heldKeys().isDown(vkControl);
}

}  // namespace

namespace {

// The view matrices of the open scene brought up to its view; none without a scene.
const HandleDragState::ViewMatrices* viewMatricesNow() {
  if (!currentScene) return nullptr;
  HandleDragState::ViewMatrices& memo = g_handleDrag.view;
  const Scene& scene = *currentScene;
  // Bit for bit, so that the matrices are exactly those the view would give.
  const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  if (memo.made && same(memo.scale, scene.viewScale) && same(memo.centre, scene.viewCenter) &&
      same(memo.orientation, scene.viewOrientation))
    return &memo;
  memo.scale = scene.viewScale;
  memo.centre = scene.viewCenter;
  memo.orientation = scene.viewOrientation;
  memo.toWorld = viewToWorldMatrix(scene);
  memo.toView = worldToViewMatrix(scene);
  memo.made = true;
  return &memo;
}

}  // namespace

Vec3<float> viewToWorldPoint(const Vec3<float>& view) {
  Vec3<float> world = view;
  if (const auto* matrices = viewMatricesNow())
    Matrix::transformPoint(world, matrices->toWorld, view.x, view.y, view.z);
  return world;
}

Matrix worldToViewNow() {
  const auto* matrices = viewMatricesNow();
  return matrices ? matrices->toView : Matrix{};
}

int selectedHandle(Node& node, int entry) {
  M_<int>* selection = node.fieldInts();
  if (!selection) throw &node;
  return (*selection)[unsigned(entry)];
}

// The drag's values stay written when the handles cannot be shown again (an index the aid reads
// lies outside its list): the previous aid stays and the log says why.
void finishHandleDrag(Node& node) {
  bringSceneModelsUpToDate();
  markModified();
  VisualAid* aid = visualAidOf(&node);
  if (!aid) return;
  try {
    aid->showAid();
  } catch (...) {
    appendDebugLog(String("The handles of ") + node.name + " could not be shown after the drag");
  }
}

void dragGrabbedHandle(Node* target, const Vec3<float>& viewPoint) {
  if (!target) return;
  if (transformCPSelectsObjects()) {
    auto* build = dynamic_cast<Build*>(target);
    if (NurbsPatch* patch = build ? build->primaryPatch() : nullptr)
      patch->dragHandle(viewPoint.x, viewPoint.y, viewPoint.z);
    return;
  }
  if (auto* clue = dynamic_cast<PartAnimClue*>(target)) return clue->drag(viewPoint.x, viewPoint.y, viewPoint.z);
  if (ctrlHeld() && !leverHandleActive) return;
  if (VisualAid* aid = visualAidOf(target)) aid->dragHandle(viewPoint.x, viewPoint.y, viewPoint.z);
}

void addPointListDrags(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::Subdivision), AidOperations{.drag = dragSubdivisionPoint});
  add(int(NodeTypeId::NurbsTrack), AidOperations{.drag = dragTrackKey});
  for (NodeTypeId type : {NodeTypeId::ECScale, NodeTypeId::ECShift, NodeTypeId::ECTwist, NodeTypeId::ECLathe,
                          NodeTypeId::ECSyncBend, NodeTypeId::ECBend})
    add(int(type), AidOperations{.drag = dragEffectCurvePoint});
  add(int(NodeTypeId::BezierScale), AidOperations{.drag = dragPlacedBezierPoint<BezierScale>});
  add(int(NodeTypeId::BezierCircumScale), AidOperations{.drag = dragPlacedBezierPoint<BezierCircumScale>});
  add(int(NodeTypeId::BezierShift), AidOperations{.drag = dragPlacedBezierPoint<BezierShift>});
  add(int(NodeTypeId::BezierTwist), AidOperations{.drag = dragPlacedBezierPoint<BezierTwist>});
  add(int(NodeTypeId::BezierLathe), AidOperations{.drag = dragPlacedBezierPoint<BezierLathe>});
  add(int(NodeTypeId::BezierBend), AidOperations{.drag = dragPlacedBezierPoint<BezierBend>});
  add(int(NodeTypeId::BezierLatheBuild), AidOperations{.drag = dragPlacedBezierPoint<BezierLatheBuild>});
  add(int(NodeTypeId::BezierTape), AidOperations{.drag = dragTapePoint});
  for (NodeTypeId type : {NodeTypeId::Part, NodeTypeId::ImmediatePart})
    add(int(type), AidOperations{.drag = forwardPartDrag});
}
