// The aids of the coordinate effects. The elliptic-arc effects show their path sampled piece by
// piece, a marker per control point and the direction arrow on the selected point, all in the
// effect's own frame (the holder carries it). The circular-arc bends and the CCTranslate and CCScale
// show the selected segment of their chain as a thin tube: the tube model's generator chain (a
// straight lathe one unit long, a shift along y, a copy of the bend and the effect's placement)
// reshapes it.

#include <cmath>

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "aids/bend_path.h"
#include "aids/handle_drag.h"
#include "core/node_type_ids.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "nodes/deformers.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/visual_aid.h"
#include "render/gizmo_scene.h"
#include "render/model_mesh.h"

namespace {

constexpr float kTubeRadius = 0.025f;

// The holder keeps the line shape and the direction arrow; from child 2 on, one marker per point.
// Markers already there are kept, so a drag reuses them.
void fitMarkerCount(Transform& holder, int n) {
  M_<Ptr<Node>>& children = holder.children.value;
  while (children.count > n + 2) children.resize(children.count - 1);
  while (children.count < n + 2) addMarker(children, g_greenBall.get(), {0, 0, 0}, 1);
}

void placeCurveMarker(Node& child, const Vec2<float>& at, Node* ball, float s) {
  auto& marker = static_cast<Transform&>(child);
  marker.translation.value = Vec3<float>{at.x, at.y, 0};
  marker.scale.value = Vec3<float>{s, s, s};
  M_<Ptr<Node>>& held = marker.children.value;
  held.resize(0);
  held.append(Ptr<Node>(ball));
}

void showEffectCurveAid(EC2& curve) {
  const M_<Vec2<float>>& p = curve.controlCurvePoints();
  const int n = p.count;
  if (n == 0) return;
  IndexedLineSet* lines = aidLineSet();
  Coordinate* coord = lines ? lineSetCoord(*lines) : nullptr;
  if (!coord || !g_arrowHolder || !g_directionArrow) return;
  const float s = 1 / viewZoom();
  g_directionArrow->scale.value = Vec3<float>{s, s, s};
  const int sel = selectedHandle(dynamic_cast<Node&>(curve));
  const M_<float>& tangent = curve.controlCurveAngles();
  // A selected point without its angle throws before anything is drawn.
  if (sel >= 0 && sel < n) (void)tangent[unsigned(sel)];
  sampleBendPath(curve, coord->point.value);
  setSequentialIndices(lines->coordIndex.value, coord->point.value);

  Transform& holder = *g_arrowHolder;
  fitMarkerCount(holder, n);
  for (int j = n - 1; j >= 0; --j) {
    placeCurveMarker(*holder.children.value[unsigned(j + 2)], p.data[j],
                     j == sel ? g_redBall.get() : g_greenBall.get(), s);
    if (j != sel) continue;
    g_directionArrow->translation.value = Vec3<float>{p.data[j].x, p.data[j].y, 0};
    g_directionArrow->rotation.value = Rotation{0, 0, 1, tangent[unsigned(j)]};
  }
  Vec3<float> location{0, 0, 0};
  Rotation orientation{0, 0, 1, 0};
  curve.controlCurvePlacement(location, orientation);
  holder.translation.value = location;
  holder.rotation.value = orientation;
  g_shownAid = &holder;
  markLineSetStale(*lines);
}

template <class Effect>
void showECAid(Node& node) {
  showEffectCurveAid(static_cast<Effect&>(node));
}

bool tubeReady() {
  return g_tubeModel && g_tubeLathe && g_tubeBend && g_tubeTransformA && g_tubeTransformB;
}

// What the tube shows of one chain: its lists, the placement and whether the bend's turns go along.
struct TubeChain {
  const M_<float>& curve;
  const M_<float>& distance;
  const M_<float>* yAngle;
  Vec3<float> location;
  Rotation orientation;
};

// The selected segment, 0 counting as 1; one past the distances throws the distance list.
int selectedSegment(Node& node, const M_<float>& distance) {
  int sel = selectedHandle(node);
  if (sel == 0) sel = 1;
  if (unsigned(sel - 1) >= unsigned(distance.count)) throw &distance;
  return sel;
}

void showTube(Node& node, const TubeChain& chain) {
  if (chain.distance.count == 0 || !tubeReady()) return;
  const int sel = selectedSegment(node, chain.distance);
  g_tubeLathe->distance.value = M_<float>{chain.distance[unsigned(sel - 1)]};
  float shift = 0;
  for (int k = 0; k + 1 < sel; ++k) shift += chain.distance[unsigned(k)];
  g_tubeTransformA->translation.value = Vec3<float>{0, shift, 0};
  g_tubeTransformA->update();
  g_tubeBend->distance.value = chain.distance;
  g_tubeBend->curve.value = chain.curve;
  // The bend reads one turn per distance; a chain without turns has none.
  M_<float>& turns = g_tubeBend->yAngle.value;
  turns.resize(0);
  if (chain.yAngle) turns = *chain.yAngle;
  while (turns.count < chain.distance.count) turns.append(0);
  g_tubeLathe->baseRad.value = kTubeRadius / viewZoom();
  g_tubeTransformB->translation.value = chain.location;
  g_tubeTransformB->rotation.value = chain.orientation;
  g_tubeTransformB->update();
  g_tubeModel->rebuildParts();
  markModelChanged(*g_tubeModel);
  flushModelChanges(*g_tubeModel);
  rebuildModelMesh(*g_tubeModel);
  g_shownAid = g_tubeModel.get();
}

void showCCBendAid(Node& node) {
  auto& bend = static_cast<CCBend&>(node);
  showTube(node, {bend.curve.value, bend.distance.value, &bend.yAngle.value, bend.location.value,
                  bend.orientation.value});
}

// The tube of a CCTranslate or CCScale lies baseRad along x from the location.
template <class Effect>
void showShiftedTubeAid(Node& node) {
  auto& effect = static_cast<Effect&>(node);
  Vec3<float> at = effect.location.value;
  at.x += effect.baseRad.value;
  showTube(node, {effect.curve.value, effect.distance.value, nullptr, at, effect.orientation.value});
}

}  // namespace

void addCoordinateEffectAids(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::ECLathe), AidOperations{.show = showECAid<ECLathe>});
  add(int(NodeTypeId::ECScale), AidOperations{.show = showECAid<ECScale>});
  add(int(NodeTypeId::ECShift), AidOperations{.show = showECAid<ECShift>});
  add(int(NodeTypeId::ECSyncBend), AidOperations{.show = showECAid<ECSyncBend>});
  add(int(NodeTypeId::ECTwist), AidOperations{.show = showECAid<ECTwist>});
  add(int(NodeTypeId::EvolveCoord), AidOperations{.show = showECAid<EvolveCoord>});
  add(int(NodeTypeId::ECBend), AidOperations{.show = showECAid<ECBend>});
  add(int(NodeTypeId::CCBend), AidOperations{.show = showCCBendAid});
  add(int(NodeTypeId::CCTranslate), AidOperations{.show = showShiftedTubeAid<CCTranslate>});
  add(int(NodeTypeId::CCScale), AidOperations{.show = showShiftedTubeAid<CCScale>});
}
