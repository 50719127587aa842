// The aids of the tracks edited as curves in space: a NurbsTrack's pieces sampled finely with its
// key values as the control polygon back and a marker per value, and a NikInterpolator's chains
// (the grabbed side's points with markers, and the NURBS curves of the long, short and derived
// chains).

#include "aids/aid_geometry.h"
#include "aids/aid_operations.h"
#include "aids/curve_aids.h"
#include "aids/handle_drag.h"
#include "anim/nik_interpolator.h"
#include "anim/path_tracks.h"
#include "core/debug_log.h"
#include "core/editor_state.h"
#include "core/node_type_ids.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nodes/visual_aid.h"
#include "nurbs/bspline.h"
#include "nurbs/point_math.h"
#include "render/gizmo_scene.h"

namespace {

constexpr int kPieceSamples = 1000;

// The track's samples, kept for the program's run so that a refresh during a drag allocates nothing
// for them.
struct TrackSamples {
  M_<Vec3<float>> samples;
};
TrackSamples g_trackSamples;
EDITOR_STATE(g_trackSamples)

M_<Vec3<float>>& trackSamples() {
  return g_trackSamples.samples;
}

// A piece of e values: both ends for a straight one, else 1000 points of its curve ending exactly on
// its last value. A piece the working lists do not hold draws nothing.
void appendPieceSamples(NurbsTrack& track, int s, M_<Vec3<float>>& out) {
  NurbsTrack::Segment seg;
  if (!track.segment(s, seg)) return;
  const Vec3<float>* q = seg.values;
  if (seg.count <= 2) {
    out.append(q[0]).append(q[1]);
    return;
  }
  const int o = out.count;
  out.resize(o + kPieceSamples - 1);
  const EvenParameters at{.u0 = seg.first, .u1 = seg.last, .divisions = kPieceSamples - 1, .count = kPieceSamples - 1};
  sampleNurbsCurve3(seg.count - 1, track.degree, seg.knots, q, seg.weights, at, out.data + o);
  out.append(q[seg.count - 1]);
}

// The track's pieces into out (also spelt NurbsTrack::sampleCurve). Pieces that do not fit the key
// values draw no samples; that is logged once.
void sampleTrackCurve(NurbsTrack& track, M_<Vec3<float>>& out) {
  out.resize(0);
  if (!track.spansFitValues()) {
    if (!track.misfitReported)
      appendDebugLog(String("NurbsTrack ") + track.name + ": dim does not fit keyValue; no path is drawn");
    track.misfitReported = true;
    return;
  }
  for (int s = 0; s < track.dim.value.count; ++s) appendPieceSamples(track, s, out);
}

void addTrackMarkers(const M_<Vec3<float>>& points, int sel) {
  Transform& group = *g_aidLineHolder;
  restartHandleGroup(group);
  const float scale = 1 / viewZoom();
  for (int j = 0; j < points.count; ++j)
    addMarker(group.children.value, j == sel ? g_redBall.get() : g_greenBall.get(), points.data[j], scale);
  group.rotation.value = Rotation{0, 0, 1, 0};
  g_shownAid = &group;
}

void showNurbsTrackAid(Node& node) {
  auto& track = static_cast<NurbsTrack&>(node);
  const int sel = selectedHandle(track, 1);
  const M_<Vec3<float>>& values = track.keyValue.value;
  if (values.count == 0) {
    g_shownAid = nullptr;
    return;
  }
  const auto [lines, coord] = handleAidLines();
  if (!coord) return;
  M_<Vec3<float>>& samples = trackSamples();
  sampleTrackCurve(track, samples);
  M_<Vec3<float>>& points = coord->point.value;
  points.resize(samples.count + values.count);
  for (int i = 0; i < samples.count; ++i) points.data[i] = samples.data[i];
  for (int j = 0; j < values.count; ++j) points.data[samples.count + j] = values.data[values.count - 1 - j];
  setSequentialIndices(lines->coordIndex.value, points);
  lines->coordIndex.value.append(-1);
  addTrackMarkers(values, sel);
  markLineSetStale(*lines);
}

// The pair the selection's second entry names within its key's block; -1 for none.
int grabbedPair(NikInterpolator& track) {
  const M_<int>* selection = track.fieldInts();
  const int m = track.valuesPerKey();
  if (!selection || selection->count < 2 || m <= 0) return -1;
  return (selection->data[1] % m) / 2;
}

void showNikInterpolatorAid(Node& node) {
  auto& track = static_cast<NikInterpolator&>(node);
  if (!track.model) return;
  const bool shortSide = track.selectShortFlag != 0;
  const M_<Vec3<float>>& chain = shortSide ? track.shortPolygon : track.longPolygon;
  if (track.keyValue.value.count == 0) {
    g_shownAid = nullptr;
    return;
  }
  const auto [lines, coord] = handleAidLines();
  if (!coord) return;
  coord->point.value = chain;
  setSequentialIndices(lines->coordIndex.value, chain);
  lines->coordIndex.value.append(-1);
  addTrackMarkers(chain, grabbedPair(track));

  const M_<float>& knots = track.knot.value;
  constexpr int degree = 2;
  // Captured by copy: clang 14, which builds the fuzz target, cannot capture a structured binding.
  const auto curve = [&, lines = lines](const M_<Vec3<float>>& points) {
    appendNurbsCurve3(*lines, points, track.weight.value, knots, knots[unsigned(degree)],
                      knots[unsigned(knots.count - degree)], degree);
  };
  const bool both = !track.calcLongOnly.value;
  if (both) curve(track.longPolygon);
  if (both || shortSide) curve(track.shortPolygon);
  curve(track.workingPolygon);
  markLineSetStale(*lines);
}

}  // namespace

void addTrackAids(void (*add)(int typeId, AidOperations operations)) {
  add(int(NodeTypeId::NurbsTrack), AidOperations{.show = showNurbsTrackAid});
  add(int(NodeTypeId::NikInterpolator), AidOperations{.show = showNikInterpolatorAid});
}
