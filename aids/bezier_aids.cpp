// The aids of the Bezier effects and of the Bezier lathe build: the curve as last sampled, the
// control polygon back from the last point to the first, and a marker per control point (red on the
// selected one, cyan on fixed ones), all placed in the world by the curve's frame.

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "builds/bezier_lathe_build.h"
#include "core/node_type_ids.h"
#include "effects/bezier_effects.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "view/hover_state.h"
#include "view/view_mapping.h"

namespace {

constexpr float kTapeTurn = -1.5707963f;

Vec3<float> inPlane(const Vec2<float>& p) {
  return {p.x, p.y, 0};
}
Vec3<float> inPlane(const Vec3<float>& p) {
  return p;
}

Node* bezierMarkerBall(int k, int sel, const M_<bool>& fix) {
  if (k == sel) return g_redBall.get();
  return fix[unsigned(k)] ? g_cyanBall.get() : g_greenBall.get();
}

// The tape's curve lies across its axis: its group turns a quarter round y.
template <class P>
void showBezierCurveAid(BezierCurve<P>& curve, bool tape) {
  const M_<P>& points = *curve.points;
  const int n = points.count;
  if (n == 0) {
    g_shownAid = nullptr;
    return;
  }
  const int sel = (*curve.selection)[0u];
  const auto [lines, coord] = handleAidLines();
  if (!coord) return;
  const Matrix& m = curve.toWorld;
  const M_<P>& samples = curve.samples;
  M_<Vec3<float>>& out = coord->point.value;
  out.resize(samples.count + n);
  for (int i = 0; i < samples.count; ++i) out.data[i] = carried(m, inPlane(samples.data[i]));
  for (int j = 0; j < n; ++j) out.data[samples.count + j] = carried(m, inPlane(points.data[n - 1 - j]));
  setSequentialIndices(lines->coordIndex.value, out);

  Transform& group = *g_aidLineHolder;
  restartHandleGroup(group);
  const float s = 1 / viewZoom();
  for (int k = 0; k < n; ++k)
    addMarker(group.children.value, bezierMarkerBall(k, sel, *curve.fix), carried(m, inPlane(points.data[k])), s);
  group.rotation.value = tape ? Rotation{0, 1, 0, kTapeTurn} : Rotation{0, 0, 1, 0};
  g_shownAid = &group;
  markLineSetStale(*lines);
}

template <class Effect>
void showProfileAid(Node& node) {
  showBezierCurveAid<Vec2<float>>(static_cast<Effect&>(node), false);
}

void showTapeAid(Node& node) {
  showBezierCurveAid<Vec2<float>>(static_cast<BezierTape&>(node), true);
}

void showBendAid(Node& node) {
  showBezierCurveAid<Vec3<float>>(static_cast<BezierBend&>(node), false);
}

// While the transform tool moves whole objects the build shows its first patch's cage.
void showLatheBuildAid(Node& node) {
  auto& build = static_cast<BezierLatheBuild&>(node);
  if (transformCPSelectsObjects()) return build.primaryPatch()->showAid();
  showBezierCurveAid<Vec2<float>>(build, false);
}

}  // namespace

void addBezierAids(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::BezierScale), AidOperations{.show = showProfileAid<BezierScale>});
  add(int(NodeTypeId::BezierCircumScale), AidOperations{.show = showProfileAid<BezierCircumScale>});
  add(int(NodeTypeId::BezierShift), AidOperations{.show = showProfileAid<BezierShift>});
  add(int(NodeTypeId::BezierTwist), AidOperations{.show = showProfileAid<BezierTwist>});
  add(int(NodeTypeId::BezierLathe), AidOperations{.show = showProfileAid<BezierLathe>});
  add(int(NodeTypeId::BezierTape), AidOperations{.show = showTapeAid});
  add(int(NodeTypeId::BezierBend), AidOperations{.show = showBendAid});
  add(int(NodeTypeId::BezierLatheBuild), AidOperations{.show = showLatheBuildAid});
}
