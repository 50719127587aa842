/*
 * Turns a track's spans into one polyline and lays a timed motion along it. build() fills points,
 * then lengths, then index, each from the one before; valid must be true before a position or
 * rotation is mapped, since locate() divides by the total length. Mapping turns seconds into a
 * distance, lets locate() find the segment there and takes the heading from that segment alone, so
 * the heading steps at the joints instead of blending.
 */
#include "anim/curve_path.h"

#include <algorithm>
#include <cmath>

#include "anim/path_tracks.h"
#include "core/editor_state.h"
#include "model/transform_matrices.h"
#include "nurbs/bspline.h"
#include "nurbs/point_math.h"

CurvePath g_curvePath;
EDITOR_STATE(g_curvePath)

namespace {

// The points of span s of the track: its two values for a straight span, else samples of its curve
// from the span's first knot value towards its last.
void sampleSpan(NurbsTrack& track, int s, int samples, M_<Vec3<float>>& points) {
  NurbsTrack::Segment seg;
  if (!track.segment(s, seg)) return;
  if (seg.count <= 2) {
    points.append(seg.values[0]).append(seg.values[1]);
    return;
  }
  if (samples <= 0) return;
  const int o = points.count;
  points.resize(o + samples);
  const EvenParameters at{.u0 = seg.first, .u1 = seg.last, .divisions = samples + 1, .count = samples};
  sampleNurbsCurve3(seg.count - 1, track.degree, seg.knots, seg.values, seg.weights, at, points.data + o);
}

}  // namespace

void CurvePath::clear() {
  points.resize(0);
  lengths.resize(0);
  index.resize(0);
  valid = false;
}

void CurvePath::build(NurbsTrack& track, float seconds) {
  clear();
  duration = seconds;
  if (track.keyValue.value.count == 0 || !track.spansFitValues()) return;
  origin = track.keyValue.value[0u];
  track.update();
  for (int s = 0; s < track.dim.value.count; ++s) sampleSpan(track, s, samplesPerSpan, points);
  for (int i = 0; i + 1 < points.count; ++i) {
    const float step = (points[unsigned(i + 1)] - points[unsigned(i)]).length();
    lengths.append((i ? lengths[unsigned(i - 1)] : 0) + step);
  }
  const int n = lengths.count;
  // Written as !(x > 0) so that a NaN length or duration ends here too; clear() then drops the
  // points already sampled.
  if (n == 0 || !(totalLength() > 0) || !(duration > 0)) return clear();
  const float bucket = totalLength() / float(n);
  // Segments 1 and 3 long give lengths {1, 4} and a bucket of 2, so both buckets get segment 1.
  // The bound n - 1 keeps i in the list when rounding lifts the last bucket's edge above the
  // total.
  for (int b = 0, i = 0; b < n; ++b) {
    while (i < n - 1 && float(b + 1) * bucket > lengths[unsigned(i)]) ++i;
    index.append(i);
  }
  valid = true;
}

void CurvePath::locate(float distance, int& segment, float& within) const {
  const int n = lengths.count;
  const float total = totalLength();
  distance = std::clamp(distance, 0.0f, total);
  // At the path's end the quotient is 1 and the product n, one past the last bucket, hence the
  // clamp.
  const int c = std::clamp(int(distance / total * float(n)), 0, n - 1);
  // The entry belongs to the bucket's far edge, so the search only steps back: with lengths {1,
  // 4}, distance 0.5 starts at segment 1 and ends in segment 0, half way along.
  int s = index[unsigned(c)];
  while (s >= 1 && distance < lengths[unsigned(s - 1)]) --s;
  const float from = s ? lengths[unsigned(s - 1)] : 0;
  const float span = lengths[unsigned(s)] - from;
  segment = s;
  within = span > 0 ? (distance - from) / span : 0;
}

Rotation CurvePath::headingOf(int segment) const {
  const Vec3<float> d = points[unsigned(segment + 1)] - points[unsigned(segment)];
  const Vec3<float> horizontal{d.x, 0, d.z};
  // A vertical or zero-length segment has no horizontal direction, so it turns nothing.
  if (!(horizontal.length() > 0)) return Rotation{0, 0, 1, 0};
  return Rotation::fromTo(Vec3<float>{0, 0, 1}, horizontal);
}

Vec3<float> CurvePath::mapPosition(const Vec3<float>& p, double seconds) const {
  const float d = distanceAt(seconds);
  int s = 0;
  float f = 0;
  locate(d, s, f);
  const Vec3<float> q = points[unsigned(s)] + scaled(points[unsigned(s + 1)] - points[unsigned(s)], f);
  // Only the lead or lag p.z - d is turned with x and y: at d = 5 a point with z = 5 sits level
  // with q.
  return q + headingOf(s).rotateVector(Vec3<float>{p.x, p.y, p.z - d}) - origin;
}

Rotation CurvePath::mapRotation(const Rotation& r, double seconds) const {
  int s = 0;
  float f = 0;
  locate(distanceAt(seconds), s, f);
  return r * headingOf(s);
}
