// NurbsTrack: a key track whose values between keys run along straight or curved segments. Each
// segment has dim[s] key values; a curved one (more than two values) is a quadratic NURBS curve over
// an integer clamped knot vector, and consecutive segments share their boundary value.

#include <algorithm>

#include "anim/anim.h"
#include "anim/path_tracks.h"
#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/point_math.h"

namespace {

// Spans up to this length count as zero, so no fraction is divided by them.
constexpr float kShortSpan = 1e-7f;

}  // namespace

// Consecutive segments share a value, so each start advances by a - 1: dim {3, 2} starts at 0 and
// 2 and needs 4 values. A count of 1 still needs 2, because the straight branch of evaluateTrack
// reads q[1].
bool NurbsTrack::spansFitValues() const {
  int start = 0;
  for (int s = 0; s < dim.value.count; ++s) {
    const int a = dim.value.data[s];
    if (a < 1 || start + std::max(a, 2) > keyValue.value.count) return false;
    start += a - 1;
  }
  return true;
}

void NurbsTrack::update() {
  valueStarts.resize(0);
  knotStarts.resize(0);
  knots.resize(0);
  weights.resize(keyValue.value.count);
  std::fill(weights.begin(), weights.end(), 1.0f);
  int start = 0;
  for (int s = 0; s < dim.value.count; ++s) {
    const int a = dim.value.data[s];
    valueStarts.append(start);
    knotStarts.append(knots.count);
    // Straight segments add no knots; their start equals the next segment's.
    if (a > 2) appendIntegerClampedKnots(knots, a, knots.count);
    start += a - 1;
  }
  tableDim = dim.value;
}

bool NurbsTrack::segment(int s, Segment& out) {
  // Only dim and the number of values shape the tables; an edited value needs no rebuild because
  // out points into keyValue itself.
  if (tableDim != dim.value || weights.count != keyValue.value.count) update();
  if (s < 0 || s >= dim.value.count || s >= valueStarts.count || s >= knotStarts.count) return false;
  const int e = dim.value.data[s];
  const int v = valueStarts.data[s];
  if (e < 1 || v < 0 || v + std::max(e, 2) > keyValue.value.count) return false;
  out = Segment{.values = keyValue.value.data + v, .weights = weights.data + v, .count = e};
  if (e <= 2) return true;
  const int m = knotStarts.data[s];
  const int end = s + 1 < knotStarts.count ? knotStarts.data[s + 1] : knots.count;
  if (m < 0 || end > knots.count || end - m != e + degree + 1) return false;
  out.knots = knots.data + m;
  // The curve's parameter range leaves out degree knots at each end: a quadratic with 3 values has
  // 6 knots and runs from knot 2 to knot 3.
  out.first = knots.data[m + degree];
  out.last = knots.data[end - 1 - degree];
  return true;
}

void NurbsTrack::evaluateTrack() {
  const M_<float>& keys = key.value;
  const M_<Vec3<float>>& values = keyValue.value;
  if (keys.count == 0 || values.count == 0) return;
  if (keys.count < 2) {
    pos.setAndRoute(values.data[0]);
    return;
  }
  const float f = frame.value;
  // k ends as the first key after f, or at most the last one, so s is a valid interval: keys 0,
  // 0.5, 1 with f = 0.75 give s = 1. An f before the first key gives -1.
  int k = 0;
  while (k <= keys.count - 2 && !(f < keys.data[k])) ++k;
  const int s = k - 1;
  if (s < 0) {
    pos.setAndRoute(values.data[0]);
    return;
  }
  if (!spansFitValues() || s >= dim.value.count) {
    if (!misfitReported)
      appendDebugLog(String("NurbsTrack ") + name + ": dim does not fit keyValue; pos stays");
    // Logged once until setKeyValues clears the flag, since evaluation can fail at every frame.
    misfitReported = true;
    return;
  }
  Segment seg;
  if (!segment(s, seg)) return;
  const Vec3<float>* q = seg.values;
  const float span = keys.data[s + 1] - keys.data[s];
  if (seg.count <= 2) {
    if (span <= kShortSpan) {
      pos.setAndRoute(q[0]);
      return;
    }
    const float t = (f - keys.data[s]) / span;
    pos.setAndRoute(
        {q[0].x + t * (q[1].x - q[0].x), q[0].y + t * (q[1].y - q[0].y), q[0].z + t * (q[1].z - q[0].z)});
    return;
  }
  // The clamp keeps u within the knot range, holding the end of the curve for later times.
  const float t = span > kShortSpan ? std::clamp((f - keys.data[s]) / span, 0.0f, 1.0f) : 0.0f;
  const float u = seg.first + t * (seg.last - seg.first);
  pos.setAndRoute(nurbsCurvePoint3(seg.count - 1, degree, seg.knots, q, seg.weights, u));
}

void NurbsTrack::setKeyValues(const M_<Vec3<float>>& values) {
  keyValue.value = values;
  misfitReported = false;
  update();
  showAid();
  auto* anim = dynamic_cast<Anim*>(activeAnimation());
  if (!anim) return;
  // The guard clears evaluateOnce on every way out, so the request covers this one step.
  struct Lowered {
    Anim& anim;
    ~Lowered() { anim.evaluateOnce = 0; }
  } lowered{*anim};
  anim->evaluateOnce = 1;
  anim->stepFrame();
}

// ---------------------------------------------------------------------------------------------
// Keys inserted and deleted with their segments

namespace {

// The first curve point of key interval k: the points of the intervals before it.
int firstPointOfInterval(const M_<int>& dim, int k) {
  int first = 0;
  for (int j = 0; j < k && j < dim.count; ++j) first += std::max(dim.data[j], 0);
  return first;
}

}  // namespace

void NurbsTrack::insertKey(float fraction, int k) {
  M_<float>& keys = key.value;
  if (k < 0 || k + 1 >= keys.count) return;
  // Keys 0.2 and 0.6 with fraction 0.5 give a new key at 0.4, which keeps the order.
  keys.insert(k + 1, lerp(keys.data[k], keys.data[k + 1], fraction));
  if (k >= dim.value.count) return;
  const int points = std::max(dim.value.data[k], 0);
  const int first = firstPointOfInterval(dim.value, k);
  if (first + points > keyValue.value.count) return;
  for (int j = 0; j < points; ++j) keyValue.value.insert(first + points + j, keyValue.value.data[first + j]);
  dim.value.insert(k + 1, points);
}

void NurbsTrack::deleteKey(int k) {
  M_<float>& keys = key.value;
  if (k < 0 || k >= keys.count) return;
  keys.erase(k);
  // There is one interval fewer than keys, so deleting the last of 3 keys, k = 2, takes interval
  // 1.
  const int interval = std::min(k, dim.value.count - 1);
  if (interval < 0) return;
  const int points = std::max(dim.value.data[interval], 0);
  const int first = firstPointOfInterval(dim.value, interval);
  for (int j = 0; j < points && first < keyValue.value.count; ++j) keyValue.value.erase(first);
  dim.value.erase(interval);
}

bool NurbsTrack::changeGroupLength(int firstField, int part) {
  if (field(firstField) != &keyValue) return false;
  int second = 1;
  // The second field index names the key or interval to edit. The result is true even when k is
  // out of range and nothing changes.
  const int k = fieldInt(second);
  if (part == 1)
    insertKey(0.5f, k);
  else
    deleteKey(k);
  return true;
}
