#include "aids/curve_aids.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "aids/handle_drag.h"
#include "builds/nurbs_lathe.h"
#include "core/editor_state.h"
#include "core/node_type_ids.h"
#include "nodes/creation_tools.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/point_math.h"
#include "render/gizmo_scene.h"
#include "view/hover_state.h"
#include "view/view_mapping.h"

namespace {

// The curve the aid sampled last into its own line set. A drag step moves a control point or two (a
// lathe's junction points follow their neighbours): the next sampling of the same curve redoes in place
// only the knot spans the changed points reach and keeps the others.
struct CurveAidSamples {
  M_<Vec2<float>> weighted;
  M_<float> weights, knots;
  int degree = -1;
  Matrix carry;
  EvenParameters at;
  // The points multiplied by their weights for appendNurbsCurve3 (kept for their storage).
  M_<Vec3<float>> weightedPoints;
  // The points the samples were written to; compared, never read through.
  const Coordinate* drawnInto = nullptr;
  // The design points the control polygon and the markers were placed from, and how: a drag step
  // places again only the points that moved.
  M_<Vec2<float>> placedDesign;
  Matrix placedBy;
  float placedYScale = 0, placedMarkerScale = 0;
  int placedSamples = -1;
};
CurveAidSamples g_curveAidSamples;
EDITOR_STATE(g_curveAidSamples)

template <class T>
bool sameList(const M_<T>& a, const M_<T>& b) {
  return a.count == b.count && (a.count == 0 || std::memcmp(a.data, b.data, sizeof(T) * size_t(a.count)) == 0);
}

bool sameSampling(const CurveAidSamples& last, int n, const M_<float>& knots, int degree, const Matrix& carry,
                  const EvenParameters& at) {
  return last.weighted.count == n && last.degree == degree && last.at.count == at.count &&
         last.at.u0 == at.u0 && last.at.u1 == at.u1 && last.at.divisions == at.divisions &&
         std::memcmp(last.carry.m, carry.m, sizeof carry.m) == 0 && sameList(last.knots, knots);
}

// The first and last control point (weighted point or weight) that differ from the last sampling;
// first > last when none does.
std::pair<int, int> changedControlPoints(const CurveAidSamples& last, const M_<Vec2<float>>& weighted,
                                         const M_<float>& weights) {
  int first = weighted.count, end = 0;
  for (int k = 0; k < weighted.count; ++k) {
    const Vec2<float>& a = weighted.data[k];
    const Vec2<float>& b = last.weighted.data[k];
    if (a.x == b.x && a.y == b.y && weights.data[k] == last.weights.data[k]) continue;
    first = std::min(first, k);
    end = k + 1;
  }
  return {first, end - 1};
}

// The samples in `out` brought up to the curve given: when `out` still holds the last sampling, the
// spans its changed control points reach; otherwise the whole curve.
void refreshSamples(CurveAidSamples& last, bool outHoldsLast, const M_<Vec2<float>>& weighted,
                    const M_<float>& weights, const M_<float>& knots, int degree, const Matrix& carry,
                    const EvenParameters& at, Vec3<float>* out) {
  const int n = weighted.count;
  if (outHoldsLast && sameSampling(last, n, knots, degree, carry, at)) {
    const auto [first, lastChanged] = changedControlPoints(last, weighted, weights);
    if (first > lastChanged) return;
    if (resampleNurbsCurve2CarriedSpans(n - 1, degree, knots.data, weighted.data, weights.data, carry, at, first,
                                        lastChanged + degree, out)) {
      for (int k = first; k <= lastChanged; ++k) {
        last.weighted.data[k] = weighted.data[k];
        last.weights.data[k] = weights.data[k];
      }
      return;
    }
  }
  sampleNurbsCurve2Carried(n - 1, degree, knots.data, weighted.data, weights.data, carry, at, out);
  last.weighted = weighted;
  last.weights.resize(n);
  for (int k = 0; k < n; ++k) last.weights.data[k] = weights.data[k];
  last.knots = knots;
  last.degree = degree;
  last.carry = carry;
  last.at = at;
}

// The aid's point list holds the curve's samples followed by room for the n control points. The
// samples are placed in the plane with y scaled and carried by the matrix, both folded into one
// matrix that the sampler applies per knot span rather than per sample. Returns the sample count;
// `kept` tells whether the list still held the last showing's points.
int sampleCurve(const M_<Vec2<float>>& weighted, const M_<float>& weights, const M_<float>& knots, float u0,
                float u1, int degree, float yScale, const Matrix& matrix, Coordinate& coord, bool& kept) {
  const int n = weighted.count;
  const int samples = n == 2 ? 0 : 1000;
  // The kernel reads the lists unchecked: a curve whose knots or weights do not cover its points is
  // refused as an index outside them.
  if (samples > 0 && knots.count < n + degree + 1) throw &knots;
  if (samples > 0 && weights.count < n) throw &weights;
  M_<Vec3<float>>& points = coord.point.value;
  // Points made anew (a new gizmo scene) or cut short hold no samples, wherever they lie.
  const bool holdsLast = g_curveAidSamples.drawnInto == &coord && points.count >= samples + n;
  kept = holdsLast;
  points.resize(samples + n);
  g_curveAidSamples.drawnInto = &coord;
  if (samples == 0) return 0;
  Matrix carry;
  carry.setScale(1, yScale, 1);
  Matrix::multiply(carry, carry, matrix);
  const EvenParameters at{.u0 = u0, .u1 = u1, .divisions = samples + 1, .count = samples};
  refreshSamples(g_curveAidSamples, holdsLast, weighted, weights, knots, degree, carry, at, points.data);
  return samples;
}

// 0, 1, ..., n - 1 for the n points, written only when the list does not hold them already (a drag
// step keeps the count).
void numberPointsInOrder(M_<int>& indices, const M_<Vec3<float>>& points) {
  const int n = points.count;
  if (indices.count == n && (n == 0 || (indices.data[0] == 0 && indices.data[n - 1] == n - 1))) return;
  setSequentialIndices(indices, points);
}

// Whether design point d stands where the last showing placed it (same point, same placement).
struct PlacedBefore {
  bool placementKept;
  const M_<Vec2<float>>& last;
  const M_<Vec2<float>>& design;
  bool operator()(int d) const { return placementKept && last.data[d] == design.data[d]; }
};

// With a quadratic Bezier spline's knots the markers stand on points 0, 1, 3, 5, ... and the last.
// Markers the last showing left at their points keep their place; the balls follow the selection.
void addCurveMarkers(Transform& group, const M_<Vec2<float>>& design, const M_<float>& knots, int sel,
                     float yScale, const Matrix& matrix, const PlacedBefore& placedBefore) {
  const int n = design.count;
  const bool spline = classifyKnotVector(knots, n) == kQuadraticBezierSplineKnots;
  const float s = 1 / viewZoom();
  const auto step = [&](int l) { return l + (spline && l >= 1 && l <= n - 3 ? 2 : 1); };
  int count = 0;
  for (int l = 0; l < n; l = step(l)) ++count;
  const M_<Ptr<Node>>& children = group.children.value;
  const bool markersKept = children.count == count + 1 && children.data[0].get() == g_curveAidLineShape.get() &&
                           s == g_curveAidSamples.placedMarkerScale;
  fitMarkersAfter(group, g_curveAidLineShape.get(), count);
  int child = 1;
  for (int l = 0; l < n; l = step(l)) {
    auto& marker = static_cast<Transform&>(*children.data[child++]);
    const Vec2<float> p = design.data[l];
    const Vec3<float> at =
        markersKept && placedBefore(l) ? marker.translation.value : carried(matrix, {p.x, yScale * p.y, 0});
    placeMarker(marker, l == sel ? g_redBall.get() : g_greenBall.get(), at, s);
  }
  g_curveAidSamples.placedMarkerScale = s;
}

void showLatheProfile(NurbsLathe& lathe) {
  const int sel = selectedHandle(lathe);
  const M_<float>& knots = lathe.knot.value;
  const float u0 = knots[unsigned(lathe.degree)];
  const float u1 = knots[unsigned(knots.count - lathe.degree)];
  if (lathe.weight.value.count < lathe.point.value.count) throw &lathe.weight.value;
  showNurbsCurveAid(lathe.designPoint.value, lathe.point.value, lathe.weight.value, knots, sel, u0, u1,
                    lathe.degree, 1, lathe.modelMatrix);
}

// With the transform tool on whole objects the lathe's patch shows its cage instead. While the lathe
// tool works, its lines replace the lathe's.
void showNurbsLatheAid(Node& node) {
  auto& lathe = static_cast<NurbsLathe&>(node);
  if (transformCPSelectsObjects())
    lathe.patch().showAid();
  else
    showLatheProfile(lathe);
  if (AddLathe& tool = addLatheTool(); tool.state != 0) tool.showAid();
}

}  // namespace

// The gizmo makes the line set and its points as plain nodes: their type ids tell them without a
// search of the class tree, which a drag step would make twice.
AidLines curveAidLines() {
  Node* geometry = g_curveAidLineShape ? g_curveAidLineShape->geometry.value.get() : nullptr;
  if (!geometry || geometry->typeId() != int(NodeTypeId::IndexedLineSet) || !g_aidLineHolder) return {};
  auto& lines = static_cast<IndexedLineSet&>(*geometry);
  Node* coord = lines.coord.value.get();
  if (!coord || coord->typeId() != int(NodeTypeId::Coordinate)) return {};
  return {&lines, static_cast<Coordinate*>(coord)};
}

void showNurbsCurveAid(const M_<Vec2<float>>& design, const M_<Vec2<float>>& weighted,
                       const M_<float>& weights, const M_<float>& knots, int sel, float u0, float u1,
                       int degree, float yScale, const Matrix& matrix) {
  const int n = weighted.count;
  if (n == 0) {
    g_shownAid = nullptr;
    return;
  }
  const auto [lines, coord] = curveAidLines();
  if (!coord) return;
  bool kept = false;
  const int samples = sampleCurve(weighted, weights, knots, u0, u1, degree, yScale, matrix, *coord, kept);
  if (design.count < n) throw &design;
  CurveAidSamples& last = g_curveAidSamples;
  const PlacedBefore placedBefore{kept && last.placedDesign.count == n && last.placedSamples == samples &&
                                      last.placedYScale == yScale &&
                                      std::memcmp(last.placedBy.m, matrix.m, sizeof matrix.m) == 0,
                                  last.placedDesign, design};
  M_<Vec3<float>>& points = coord->point.value;
  for (int j = 0; j < n; ++j) {
    const int d = n - 1 - j;
    if (placedBefore(d)) continue;
    const Vec2<float> p = design.data[d];
    Matrix::transformPoint(points.data[samples + j], matrix, p.x, yScale * p.y, 0);
  }
  numberPointsInOrder(lines->coordIndex.value, points);
  Transform& group = *g_aidLineHolder;
  addCurveMarkers(group, design, knots, sel, yScale, matrix, placedBefore);
  last.placedDesign.resize(n);
  std::memcpy(last.placedDesign.data, design.data, sizeof(Vec2<float>) * size_t(n));
  last.placedBy = matrix;
  last.placedYScale = yScale;
  last.placedSamples = samples;
  group.rotation.value = Rotation{0, 0, 1, 0};
  g_shownAid = &group;
  // The renderer rebuilds the buffers on its next draw; the line set has no colours.
  lines->built = 0;
  coord->built = 0;
}

void appendNurbsCurve3(IndexedLineSet& lines, const M_<Vec3<float>>& points, const M_<float>& weights,
                       const M_<float>& knots, float u0, float u1, int degree) {
  const int n = points.count;
  Coordinate* coord = lineSetCoord(lines);
  if (n == 0 || !coord) return;
  M_<Vec3<float>>& out = coord->point.value;
  const int o = out.count;
  const int g = n == 2 ? 2 : 100 * n - 99;
  out.resize(o + g);
  if (n == 2) {
    out.data[o] = points.data[0];
    out.data[o + 1] = points.data[1];
  } else {
    if (knots.count < n + degree + 1) throw &knots;
    // The kernel takes the points multiplied by their weights.
    M_<Vec3<float>>& weighted = g_curveAidSamples.weightedPoints;
    weighted.resize(n);
    for (int i = 0; i < n; ++i) weighted.data[i] = scaled(points.data[i], weights[unsigned(i)]);
    const EvenParameters at{.u0 = u0, .u1 = u1, .divisions = g, .count = g - 1};
    sampleNurbsCurve3(n - 1, degree, knots.data, weighted.data, weights.data, at, out.data + o);
    out.data[o + g - 1] = points.data[n - 1];
  }
  M_<int>& indices = lines.coordIndex.value;
  for (int j = 0; j < g; ++j) indices.append(o + j);
  indices.append(-1);
  markLineSetStale(lines);
}

void addCurveAids(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::NurbsLathe), AidOperations{.show = showNurbsLatheAid});
}
