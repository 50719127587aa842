// The handles of the sound nodes. The synthesiser's curves (an oscillator's notes, an envelope, the
// modulators' wet curves, a chord spectrum, a harmonic) show as planar NURBS curves with a marker
// per control point; the envelope, the amplitude modulator and the chords add a tick for every value
// their own update samples along the curve. A harmonic patch shows its net with markers and, behind
// them, its timbre surface computed by the preview model, whose vertices become the patch's coord.

#include "aids/aid_geometry.h"
#include "aids/curve_aids.h"
#include "aids/handle_drag.h"
#include "media/sound_nodes.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/nurbs_patch.h"
#include "nurbs/point_math.h"
#include "render/gizmo_scene.h"
#include "render/model_mesh.h"

namespace {

constexpr float kSoundYScale = 0.1f;

// knots[degree] and knots[count - degree]; 0 and 0 for a curve without knots.
void parameterRange(const M_<float>& knots, int degree, float& u0, float& u1) {
  u0 = u1 = 0;
  if (knots.count == 0) return;
  u0 = knots[unsigned(degree)];
  u1 = knots[unsigned(knots.count - degree)];
}

void showSoundCurve(Node& node, const M_<Vec2<float>>& design, const M_<Vec2<float>>& weighted,
                    const M_<float>& weights, const M_<float>& knots, int degree, float yScale) {
  const int sel = selectedHandle(node);
  float u0, u1;
  parameterRange(knots, degree, u0, u1);
  showNurbsCurveAid(design, weighted, weights, knots, sel, u0, u1, degree, yScale, Matrix{});
}

// A vertical tick from (x, 0) to (x, 0.1 y) for every sampled value, after the curve's polyline in
// the curve's line set.
template <class Sample>
void appendTicks(const M_<Sample>& samples) {
  const AidLines aid = curveAidLines();
  if (!aid.coord || g_shownAid != g_aidLineHolder.get()) return;
  M_<Vec3<float>>& points = aid.coord->point.value;
  M_<int>& indices = aid.lines->coordIndex.value;
  for (int i = 0; i < samples.count; ++i) {
    const int k = points.count;
    points.append({samples.data[i].x, 0, 0}).append({samples.data[i].x, kSoundYScale * samples.data[i].y, 0});
    indices.append(k).append(k + 1).append(-1);
  }
  markLineSetStale(*aid.lines);
}

template <class Modulator>
void showWetCurve(Modulator& node) {
  showSoundCurve(node, node.wet.value, node.wet.value, node.curve.weights, node.curve.knots, node.curve.degree,
                 kSoundYScale);
}

}  // namespace

void Oscillator::showAid() {
  showSoundCurve(*this, designNote.value, note.value, fWeight.value, fKnot.value, degree, kSoundYScale);
}

void Envelope::showAid() {
  showSoundCurve(*this, point.value, point.value, curve.weights, curve.knots, curve.degree, kSoundYScale);
  appendTicks(curve.samples);
}

void AmplitudeModulator::showAid() {
  showWetCurve(*this);
  appendTicks(curve.samples);
}

void FrequencyModulator::showAid() {
  showWetCurve(*this);
}

void Chords::showAid() {
  showSoundCurve(*this, spectrum.value, spectrum.value, spectrumWeights, spectrumKnots, degree, kSoundYScale);
  appendTicks(partialPoints);
}

void Harmonic::showAid() {
  showSoundCurve(*this, designPoint.value, point.value, weight.value, knot.value, degree, 1);
}

// ---------------------------------------------------------------------------------------------
// The harmonic patch

namespace {

Vec3<float> designOf(const HarmonicPatch& patch, int i) {
  return divided(patch.point.value[unsigned(i)], patch.weight.value[unsigned(i)]);
}

void appendPolyline(M_<int>& indices, int first, int step, int count) {
  for (int i = 0; i < count; ++i) indices.append(first + i * step);
  indices.append(-1);
}

// The net (design points, last first), its rows and columns, a marker per point.
void drawHarmonicNet(HarmonicPatch& patch, int sel, AidLines aid) {
  const int n = patch.point.value.count;
  const int du = int(patch.dim.value.x), dv = int(patch.dim.value.y);
  M_<Vec3<float>>& points = aid.coord->point.value;
  points.resize(0);
  for (int i = n - 1; i >= 0; --i) points.append(designOf(patch, i));
  M_<int>& indices = aid.lines->coordIndex.value;
  indices.resize(0);
  for (int r = 0; r < dv; ++r) appendPolyline(indices, r * du, 1, du);
  for (int c = 0; c < du; ++c) appendPolyline(indices, c, du, dv);
  Transform& group = *g_aidLineHolder;
  restartHandleGroup(group);
  const float s = 1 / viewZoom();
  for (int j = 0; j < du * dv; ++j)
    addMarker(group.children.value, j == sel ? g_redBall.get() : g_greenBall.get(), designOf(patch, j), s);
  group.rotation.value = Rotation{0, 0, 1, 0};
}

// Two triangles per cell of a harmonics x staves grid of (staves + 1) points a row.
void writePreviewTriangles(Stem& stem, int staves, int harmonics) {
  M_<int>& indices = stem.coordIndex.value;
  indices.resize(0);
  for (int r = 0; r + 1 < harmonics; ++r)
    for (int c = 0; c < staves; ++c) {
      const int a = r * (staves + 1) + c, b = (r + 1) * (staves + 1) + c;
      indices.append(a + 1).append(b).append(a).append(a + 1).append(b + 1).append(b);
    }
}

void writePreviewMap(Stem& stem, const HarmonicPatch& patch) {
  const int staves = patch.staves.value, harmonics = patch.harmonics.value;
  const M_<float>& v = patch.vCoord.value;
  stem.staves.value.resize(1);
  stem.staves.value[0u] = staves;
  stem.color.value.resize(v.count);
  stem.coord.value.resize(v.count);
  writePreviewTriangles(stem, staves, harmonics);
  if (v.count == 0) return;
  for (int r = 0; r < harmonics; ++r)
    for (int c = 0; c <= staves; ++c) {
      const int k = r * (staves + 1) + c;
      stem.coord.value[unsigned(k)] = Vec2<float>{float(c) / float(staves), v[unsigned(k)]};
    }
}

// The preview model's patch takes the harmonic patch's net and builds the surface; its part's
// vertices are the timbre's coord. A preview without its patch or stem throws the list that should
// hold it.
void computeHarmonicPreview(HarmonicPatch& patch) {
  Quiltex& model = *g_harmonicAidModel;
  auto* preview = dynamic_cast<NurbsPatch*>(model.build.value[0u].get());
  if (!preview) throw &model.build.value;
  auto* stem = dynamic_cast<Stem*>(preview->stem.value[0u].get());
  if (!stem) throw &preview->stem.value;
  writePreviewMap(*stem, patch);
  preview->point.value = patch.point.value;
  preview->weight.value = patch.weight.value;
  preview->uKnot.value = patch.uKnot.value;
  preview->vKnot.value = patch.vKnot.value;
  preview->dim.value = patch.dim.value;
  preview->order.value = patch.order.value;
  preview->showAll.value = true;
  preview->regenerate();
  markModelChanged(model);
  flushModelChanges(model);
  auto* part = dynamic_cast<Art*>(stem->part.value[0u].get());
  if (!part) throw &stem->part.value;
  patch.coord.value = part->coord.value;
}

}  // namespace

void HarmonicPatch::showAid() {
  if (point.value.count == 0) {
    g_shownAid = nullptr;
    return;
  }
  const int sel = selectedHandle(*this);
  const AidLines aid = handleAidLines();
  if (!aid.coord || !g_harmonicAidModel || !g_harmonicAidTransform) return;
  drawHarmonicNet(*this, sel, aid);
  computeHarmonicPreview(*this);
  g_shownAid = g_harmonicAidTransform.get();
  rebuildModelMesh(*g_harmonicAidModel);
  markLineSetStale(*aid.lines);
}
