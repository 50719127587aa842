// The aids of the CCLathe (its arc profile in the profile plane, with the origin cross, the base
// tick, a marker per vertex and the selected vertex's direction handle) and of the BendyLathe (its
// spine with the control polygon, the rings' cage rows and, while the ring control points are shown,
// the selected ring's centre and corners).

#include "aids/lathe_aids.h"

#include <cmath>
#include <numbers>

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "aids/handle_drag.h"
#include "builds/bendy_lathe.h"
#include "core/editor_state.h"
#include "core/node_type_ids.h"
#include "nodes/deformers.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/bspline.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"
#include "view/hover_state.h"
#include "view/view_mapping.h"

namespace {

constexpr double kPi = std::numbers::pi;

Vec3<float> at2(float x, float y) {
  return {x, y, 0};
}

struct LatheSizes {
  float stick, cross, ring;
};

// Dividing by the zoom keeps these lengths the same on screen: at zoom 2 the stick is 0.1 and the
// cross 0.04 / 2 = 0.02 in profile units.
LatheSizes latheSizes() {
  const float zoom = viewZoom();
  const float stick = 0.2f / zoom;
  return {stick, stick * 0.2f, 1.75f * g_handleUnit / zoom};
}

// The selected arc's extras: its centre, a bar across the centre when the end's radius lies on a
// multiple of 45 degrees, a ring round the centre from the end's direction, the stick and back.
void appendSelectedArc(M_<Vec3<float>>& points, CCLathe& lathe, const CCLathe::Segment& s,
                       const LatheSizes& size) {
  // The pen stands on the arc's end here and must come back to it, because the whole profile is
  // one polyline and the next arc is joined to the last point. The handle lies on the radius, one
  // stick beyond the end; the floor on the length avoids a division by zero, and a zero radius
  // puts the handle on the end itself.
  const float dx = s.endX - s.centerX, dy = s.endY - s.centerY;
  float length = std::hypot(dx, dy);
  if (length <= 1e-9f) length = 1e-9f;
  const Vec2<float> h{s.endX + dx * size.stick / length, s.endY + dy * size.stick / length};
  // Kept in the lathe because addLatheMarkers later places the handle's ball there.
  lathe.handlePoint = h;
  points.append(at2(s.centerX, s.centerY));
  // The direction in units of 45 degrees: an end at offset (3, 3) gives 1 and gets the bar, while
  // one at 50 degrees gives about 1.11 and gets none.
  const double q = std::atan2(dy, dx) * 4 / kPi;
  if (std::fabs(q - std::floor(q + 0.5)) < 0.0001) {
    float across = std::hypot(dx, dy);
    if (across <= 0.00001f) across = 0.00001f;
    // (-dy, dx) is the radius turned a quarter, so the bar stands across it and reaches two ring
    // radii to each side. For an offset of (3, 0) the scale is 2 * ring / 3, px is 0 and py is 2 *
    // ring.
    const float scale = 2 * size.ring / across;
    const float px = -dy * scale, py = dx * scale;
    points.append(at2(s.centerX + px, s.centerY + py))
        .append(at2(s.centerX - px, s.centerY - py))
        .append(at2(s.centerX, s.centerY));
  }
  // Start direction plus swept angle is the end's direction, so the full circle begins and closes
  // on the radius and the stroke to the handle runs along it.
  appendArc(points, s.centerX, s.centerY, size.ring, std::atan2(s.startOffsetY, s.startOffsetX) + s.angle,
            2 * kPi);
  points.append(at2(h.x, h.y)).append(at2(s.endX, s.endY));
}

// Draws everything as one unbroken stroke, so each detail retraces its way to a point from which
// the next may start. It also sets handlePoint for the selected vertex, and so has to run before
// addLatheMarkers.
void appendProfile(M_<Vec3<float>>& points, CCLathe& lathe, int sel, const LatheSizes& size) {
  const float c = size.cross, base = lathe.baseRad.value;
  points.append(at2(0, 0))
      .append(at2(0, -c))
      .append(at2(0, c))
      .append(at2(0, 0))
      .append(at2(-c, 0))
      .append(at2(c, 0));
  // Starting at half a turn, at (-ring, 0), keeps the joining strokes from the cross and on to the
  // base tick on the x axis, where they add no slanting line.
  appendArc(points, 0, 0, size.ring, kPi, 2 * kPi);
  points.append(at2(base, 0)).append(at2(base, -c / 2)).append(at2(base, c / 2)).append(at2(base, 0));
  for (int k = 0; k < lathe.segments.count; ++k) {
    const CCLathe::Segment s = lathe.segments.data[k];
    // Segment 0 contributes only its end, the profile's first vertex, and no arc. With no radius
    // to follow, its handle takes its direction from the first curve value, in radians.
    if (k == 0) {
      if (sel != 0) continue;
      const float direction = lathe.curve.value[0u];
      const Vec2<float> h{s.endX + size.stick * std::cos(direction),
                          s.endY + size.stick * std::sin(direction)};
      lathe.handlePoint = h;
      points.append(at2(s.endX, s.endY)).append(at2(h.x, h.y)).append(at2(s.endX, s.endY));
      continue;
    }
    appendArc(points, s.centerX, s.centerY, std::hypot(s.startOffsetX, s.startOffsetY),
              std::atan2(s.startOffsetY, s.startOffsetX), s.angle);
    if (k == sel) appendSelectedArc(points, lathe, s, size);
  }
}

// Adds the vertex balls in segment order and the handle's ball last; a lathe without segments gets
// neither. Red for the selected vertex wins over cyan, which marks the first vertex and, with
// autoClose on, the last one too.
void addLatheMarkers(Transform& group, CCLathe& lathe, int sel) {
  const int m = lathe.segments.count;
  if (m == 0) return;
  const float s = 1 / viewZoom();
  M_<Ptr<Node>>& children = group.children.value;
  for (int k = 0; k < m; ++k) {
    const CCLathe::Segment& segment = lathe.segments.data[k];
    Node* ball = g_greenBall.get();
    if (k == sel)
      ball = g_redBall.get();
    else if (k == 0 || (k == m - 1 && lathe.autoClose.value))
      ball = g_cyanBall.get();
    addMarker(children, ball, at2(segment.endX, segment.endY), s);
  }
  addMarker(children, lathe.handleSelected ? g_redBall.get() : g_greenBall.get(),
            at2(lathe.handlePoint.x, lathe.handlePoint.y), s);
}

void showCCLatheAid(Node& node) {
  auto& lathe = static_cast<CCLathe&>(node);
  // The segments come first, since both the profile and the markers read them. The checks below
  // return before the group or the lines are touched, so the aid shown before stays whole.
  lathe.rebuildSegments();
  const int sel = selectedHandle(lathe);
  IndexedLineSet* lines = aidLineSet();
  Coordinate* coord = lines ? lineSetCoord(*lines) : nullptr;
  if (!coord || !g_latheAidHolder) return;
  restartHandleGroup(*g_latheAidHolder);
  M_<Vec3<float>>& points = coord->point.value;
  points.resize(0);
  appendProfile(points, lathe, sel, latheSizes());
  setSequentialIndices(lines->coordIndex.value, points);
  addLatheMarkers(*g_latheAidHolder, lathe, sel);
  g_shownAid = g_latheAidHolder.get();
  markLineSetStale(*lines);
}

// ---- bendy lathe

// The spine's samples, kept for the program's run so that a refresh during a drag allocates nothing.
struct SpineSamples {
  M_<Vec3<float>> samples;
};
SpineSamples g_spineSamples;
EDITOR_STATE(g_spineSamples)

M_<Vec3<float>>& spineSamples() {
  return g_spineSamples.samples;
}

// Fills out with 1000 curve points, or none for a spine of two points, whose control polygon is
// already the straight line.
void sampleSpine(BendyLathe& lathe, M_<Vec3<float>>& out) {
  const M_<Vec3<float>>& weighted = lathe.point.value;
  const int n = weighted.count;
  const int samples = n == 2 ? 0 : 1000;
  const M_<float>& knots = lathe.knot.value;
  // With degree 3 and the knots 0 0 0 0 1 1 1 1 the range runs from knots[3] = 0 to knots[5] = 1.
  const float u0 = knots[unsigned(lathe.degree)];
  const float u1 = knots[unsigned(knots.count - lathe.degree)];
  // The sampler gets bare pointers and cannot check lengths itself, so a short weight list is
  // thrown here, before out is resized.
  if (lathe.weight.value.count < n) throw &lathe.weight.value;
  out.resize(samples);
  const EvenParameters at{.u0 = u0, .u1 = u1, .divisions = samples + 1, .count = samples};
  sampleNurbsCurve3(n - 1, lathe.degree, knots.data, weighted.data, lathe.weight.value.data, at, out.data);
}

// The patch's rows 0, 1, 3, 5, ... and its last, each a polyline after a -1; the drawn row sel2 places
// the ring markers on its odd columns while the ring control points are shown.
void appendRingRows(M_<Vec3<float>>& points, M_<int>& indices, BendyLathe& lathe, int sel2,
                    Transform& group) {
  NurbsPatch& patch = lathe.patch();
  const int columns = int(patch.dim.value.x), rows = int(patch.dim.value.y);
  const bool rings = lathe.showRingControlPoints.value;
  const float s = 1 / viewZoom();
  indices.append(-1);
  // drawn counts the rows shown and k the patch's rows. With 7 rows, k takes 0, 1, 3, 5, 6 while
  // drawn runs 0 to 4, so sel2 = 2 marks row 3.
  for (int k = 0, drawn = 0; k < rows; ++k, ++drawn) {
    for (int c = 0; c < columns; ++c) {
      const Vec3<float> p = patch.designPoint.value[unsigned(k * columns + c)];
      indices.append(points.count);
      points.append(p);
      if (!rings || drawn != sel2 || c % 2 == 0) continue;
      // Odd columns 1, 3, 5 map to children 2, 3, 4, behind two earlier children, one of them the
      // yellow centre. showSpineAid must have added these markers already; here they move to their
      // corners and change from green to red.
      auto* marker = dynamic_cast<Transform*>(group.children.value[unsigned(c / 2 + 2)].get());
      marker->translation.value = p;
      marker->scale.value = {s, s, s};
      marker->children.value.resize(0);
      if (g_redBall) marker->children.value.append(Ptr<Node>(g_redBall.get()));
    }
    indices.append(-1);
    // Skips one row on top of the loop's own step, except after row 0 and near the end, where a
    // skip would miss the last row.
    if (k >= 1 && k < rows - 2) ++k;
  }
}

}  // namespace

void showSpineAid(BendyLathe& lathe, int sel0, int sel2) {
  const int n = lathe.point.value.count;
  if (n == 0) {
    g_shownAid = nullptr;
    return;
  }
  const auto [lines, coord] = handleAidLines();
  if (!coord) return;
  M_<Vec3<float>>& samples = spineSamples();
  // Sampled before the shared line set is emptied, so a throw from here leaves the lines shown so
  // far intact.
  sampleSpine(lathe, samples);
  const Matrix& m = lathe.modelMatrix;
  M_<Vec3<float>>& points = coord->point.value;
  points.resize(0);
  for (const Vec3<float>& p : samples) points.append(carried(m, p));
  // Running backwards lets the stroke pass from the curve's far end straight into the last control
  // point.
  for (int j = n - 1; j >= 0; --j) points.append(carried(m, lathe.designPoint.value[unsigned(j)]));
  M_<int>& indices = lines->coordIndex.value;
  // Has to come before appendRingRows, which adds its own indices behind a -1; numbering all
  // points afterwards would join the rows to the spine.
  setSequentialIndices(indices, points);
  Transform& group = *g_aidLineHolder;
  restartHandleGroup(group);
  const float s = 1 / viewZoom();
  if (!lathe.showRingControlPoints.value)
    for (int j = 0; j < n; ++j)
      addMarker(group.children.value, j == sel0 ? g_redBall.get() : g_greenBall.get(),
                carried(m, lathe.designPoint.value[unsigned(j)]), s);
  // Read even while the ring control points are hidden, so sel2 must name an existing ring in
  // either mode.
  const Vec3<float> centre = lathe.ringCentres[unsigned(sel2)];
  if (lathe.showRingControlPoints.value) {
    const int columns = int(lathe.patch().dim.value.x);
    addMarker(group.children.value, g_yellowBall.get(), carried(m, centre), s);
    // One marker for each odd column between the first and the last: 9 columns give 4. The centre
    // is only a starting place until appendRingRows moves them.
    for (int c = 0; c < (columns - 1) / 2; ++c) addMarker(group.children.value, g_greenBall.get(), centre, s);
  }
  appendRingRows(points, indices, lathe, sel2, group);
  group.rotation.value = Rotation{0, 0, 1, 0};
  g_shownAid = &group;
  markLineSetStale(*lines);
}

namespace {

// With the transform tool on whole objects the lathe's patch shows its own aid.
void showBendyLatheAid(Node& node) {
  auto& lathe = static_cast<BendyLathe&>(node);
  if (transformCPSelectsObjects()) return lathe.patch().showAid();
  // Entry 0 of the selection is the spine point and entry 2 the ring, so the list needs at least
  // three entries.
  showSpineAid(lathe, selectedHandle(lathe, 0), selectedHandle(lathe, 2));
}

}  // namespace

// Each show function casts its node without a check, so it must stay registered under exactly the
// type it casts to.
void addLatheAids(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::CCLathe), AidOperations{.show = showCCLatheAid});
  add(int(NodeTypeId::BendyLathe), AidOperations{.show = showBendyLatheAid});
}
