/*
 * Edits the control points of a curve made of joined Bezier segments and derives its lookup
 * tables. A true entry in fix marks a joint, and nopfs holds the point count of each segment with
 * shared joints counted in both. Edits change points, fix and the selection; rebuildDerived then
 * brings fix and nopfs into step, samples the curve, fills the table its caller chose and cuts it
 * into buckets and segment lengths. These steps read each other's results, so their order matters.
 */
#include "effects/bezier_curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/held_keys.h"
#include "core/node.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Vec2<float> mix(const Vec2<float>& a, const Vec2<float>& b, float t) {
  return {t * b.x + (1 - t) * a.x, t * b.y + (1 - t) * a.y};
}
Vec3<float> mix(const Vec3<float>& a, const Vec3<float>& b, float t) {
  return {t * b.x + (1 - t) * a.x, t * b.y + (1 - t) * a.y, t * b.z + (1 - t) * a.z};
}
// A handle shorter than this keeps its place: its direction is not known.
constexpr float kShortestHandle = 1e-6f;

Vec2<float> sum(const Vec2<float>& a, const Vec2<float>& b) {
  return {a.x + b.x, a.y + b.y};
}
Vec3<float> sum(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec2<float> difference(const Vec2<float>& a, const Vec2<float>& b) {
  return {a.x - b.x, a.y - b.y};
}
Vec3<float> difference(const Vec3<float>& a, const Vec3<float>& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float length(const Vec2<float>& d) {
  return std::sqrt(d.x * d.x + d.y * d.y);
}
float length(const Vec3<float>& d) {
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The de Casteljau work list, reused between calls (one per dimension).
template <class P>
M_<P>& workList() {
  static thread_local M_<P> work;
  return work;
}

// The two points of a new curve.
void defaultPoints(Vec2<float>& first, Vec2<float>& second) {
  first = {0.25f, 0};
  second = {0.5f, 0.5f};
}
void defaultPoints(Vec3<float>& first, Vec3<float>& second) {
  first = {0, 0, 0};
  second = {0.5f, 0.5f, 0};
}

}  // namespace

// asin gives 0 on the negative y axis and pi on the positive one, through negative x; the half
// with x > 0 is mirrored to continue up to 2 pi. (-1, 0) gives pi/2 and (1, 0) gives 3 pi/2.
float angleFromNegativeY(float x, float y) {
  const float a = std::asin(y / std::sqrt(x * x + y * y)) + kPi / 2;
  return x > 0 ? 2 * kPi - a : a;
}

// Only the pointers are kept, so the lists must outlive their use here and be bound before an edit
// or rebuild.
template <class P>
void BezierCurve<P>::bindLists(M_<P>* pointList, M_<int>* selectionList, M_<bool>* fixList,
                               M_<int>* nopfsList) {
  points = pointList;
  selection = selectionList;
  fix = fixList;
  nopfs = nopfsList;
}

template <class P>
void BezierCurve<P>::selectInsertedPoint(int k) {
  selection->resize(1);
  selection->data[0] = k;
}

template <class P>
int BezierCurve<P>::addPoint() {
  M_<P>& p = *points;
  if (p.count == 0) {
    P first, second;
    defaultPoints(first, second);
    p.append(first);
    p.append(second);
    fix->append(true);
    fix->append(true);
    return 2;
  }
  const int s = (*selection)[0u];
  // The new point goes after the selected one, or before it when that is the last, so the curve
  // keeps its end. Of 4 points, selecting 1 inserts at 2; selecting 3 also inserts at 3 and pushes
  // the old end to 4.
  const int k = s < p.count - 1 ? s + 1 : s;
  const P middle = mix(p[unsigned(k - 1)], p[unsigned(k)], 0.5f);
  p.insert(k, middle);
  fix->insert(k, false);
  selectInsertedPoint(k);
  return p.count;
}

template <class P>
int BezierCurve<P>::removeSelectedPoint() {
  M_<P>& p = *points;
  M_<bool>& f = *fix;
  if (p.count == 0) return 0;
  if (p.count == 1) {
    p.resize(0);
    f.resize(0);
    nopfs->resize(0);
    clearDerived();
    return 0;
  }
  const int b = std::clamp(selectedPoint(), 0, p.count - 1);
  const bool wasLast = b == p.count - 1;
  p.erase(b);
  if (b < f.count) f.erase(b);
  f.resize(p.count);
  // Both ends of the curve must be joints, so the point that becomes an end is marked. Otherwise
  // the selection index stays and now names the following point.
  if (wasLast) {
    if (selection->count == 0) selection->append(0);
    selection->data[0] = b - 1;
    f.data[b - 1] = true;
  } else if (b == 0) {
    f.data[0] = true;
  }
  return p.count;
}

// Does not write the flag itself; it answers whether the toggle may go on and, when fixed is
// false, first lines up the handle after the point.
template <class P>
bool BezierCurve<P>::allowFixToggle(bool fixed) {
  if (!selectedPointMayToggleFix(selectedPoint(), points->count)) return false;
  if (!fixed) alignHandleAfter(selectedPoint());
  return true;
}

// Puts point b + 1 on the line from b - 1 through b at its old distance from b, for a smooth
// joint. With b - 1 at (0, 0), b at (2, 0) and a distance of 3, the factor is 2.5 and the point
// lands on (5, 0). A joint at b + 1 is not moved.
template <class P>
void BezierCurve<P>::alignHandleAfter(int b) {
  M_<P>& p = *points;
  if (b < 1 || b + 1 >= p.count || heldKeys().isDown(vkShift)) return;
  if (b + 1 < fix->count && fix->data[b + 1]) return;
  const float lead = length(difference(p.data[b], p.data[b - 1]));
  if (lead < kShortestHandle) return;
  const float reach = length(difference(p.data[b + 1], p.data[b]));
  p.data[b + 1] = mix(p.data[b - 1], p.data[b], 1 + reach / lead);
}

template <class P>
void BezierCurve<P>::alignHandleBefore(int b) {
  M_<P>& p = *points;
  if (b < 1 || b + 1 >= p.count || heldKeys().isDown(vkShift)) return;
  if (b - 1 < fix->count && fix->data[b - 1]) return;
  const float lead = length(difference(p.data[b + 1], p.data[b]));
  if (lead < kShortestHandle) return;
  const float reach = length(difference(p.data[b - 1], p.data[b]));
  p.data[b - 1] = mix(p.data[b + 1], p.data[b], 1 + reach / lead);
}

template <class P>
void BezierCurve<P>::moveSelectedPoint(const P& to) {
  if (selection->count == 0) throw selection;
  M_<P>& p = *points;
  const int k = selection->data[0];
  if (k < 0 || k >= p.count) throw points;
  if (heldKeys().isDown(vkShift)) {
    p.data[k] = to;
    return;
  }
  const P moved = difference(to, p.data[k]);
  p.data[k] = to;
  const auto fixed = [this](int i) { return i >= 0 && i < fix->count && fix->data[i]; };
  // An inner joint takes its free neighbours along by the same offset, which keeps the tangents on
  // both sides.
  if (k > 0 && k < p.count - 2 && fixed(k)) {
    for (const int n : {k - 1, k + 1})
      if (!fixed(n)) p.data[n] = sum(p.data[n], moved);
    return;
  }
  // Moving a handle turns the one across the joint: with joints at 0, 3 and 6, moving 2 realigns
  // 4, and moving 4 realigns 2. Between two joints the later one is tried first and the other is
  // left alone.
  if (k < p.count - 2 && fixed(k + 1))
    alignHandleAfter(k + 1);
  else if (k >= 2 && fixed(k - 1))
    alignHandleBefore(k - 1);
}

// Acts only when firstField is the field that stores this curve's points; part 1 adds a point and
// other values remove one.
template <class P>
bool BezierCurve<P>::changeGroupLength(int firstField, int part) {
  auto* node = dynamic_cast<Node*>(this);
  if (!node || firstField < 0 || firstField >= node->fieldCount()) return false;
  if (node->field(firstField)->valuePtr() != static_cast<void*>(points)) return false;
  if (part == 1)
    addPoint();
  else
    removeSelectedPoint();
  node->update();
  return true;
}

template <class P>
void BezierCurve<P>::rebuildFixFromSegments() {
  M_<bool>& f = *fix;
  f.resize(points->count);
  int i = 0;
  // Neighbouring segments share a joint, so the start advances by n - 1. Counts {4, 3} describe 6
  // points with joints at 0, 3 and 5.
  for (int j = 0; j < nopfs->count; ++j) {
    const int n = nopfs->data[j];
    f[unsigned(i)] = true;
    for (int k = 1; k <= n - 2; ++k) f[unsigned(i + k)] = false;
    i += n - 1;
  }
  f[unsigned(f.count - 1)] = true;
}

template <class P>
void BezierCurve<P>::rebuildSegmentsFromFix() {
  M_<bool>& f = *fix;
  f[0u] = true;
  f[unsigned(f.count - 1)] = true;
  M_<int>& n = *nopfs;
  n.resize(0);
  // A joint opens a segment with count 1, and each step adds the next point, so a shared joint
  // counts twice: joints at 0, 3 and 5 give {4, 3}. The forced first flag ensures there is a count
  // to add to.
  for (int i = 0; i + 1 < f.count; ++i) {
    if (f.data[i]) n.append(1);  // the segment's start point
    n[unsigned(n.count - 1)] += 1;
  }
}

template <class P>
P BezierCurve<P>::deCasteljau(int first, int segment, float t) const {
  M_<P>& work = workList<P>();
  const int count = (*nopfs)[unsigned(segment)];
  work.resize(count);
  for (int k = 0; k < count; ++k) work.data[k] = (*points)[unsigned(first + k)];
  // Going up in k is what allows working in place: work[k + 1] still holds the previous round's
  // value when it is mixed into work[k].
  for (int j = count - 1; j >= 0; --j)
    for (int k = 0; k < j; ++k) work.data[k] = mix(work.data[k], work.data[k + 1], t);
  return work[0u];
}

template <class P>
void BezierCurve<P>::clearDerived() {
  segmentLengths.resize(0);
  table.resize(0);
  buckets.resize(0);
  samples.resize(0);
}

template <class P>
void BezierCurve<P>::sample() {
  samples.resize(0);
  int first = 0;
  for (int j = 0; j < nopfs->count; ++j) {
    samples.append((*points)[unsigned(first)]);
    // The next segment's first point stands for t = 1, so the step and kSamplesPerSegment must
    // multiply to 1 for even spacing.
    float t = 0.001f;
    for (int k = 1; k < kSamplesPerSegment; ++k, t += 0.001f) samples.append(deCasteljau(first, j, t));
    first += nopfs->data[j] - 1;
  }
  samples.append((*points)[unsigned(points->count - 1)]);
}

// Entry i is the signed rise from the first sample to sample i + 1, so it can fall where the curve
// goes down.
template <class P>
void BezierCurve<P>::buildHeightTable() {
  table.resize(samples.count - 1);
  float sum = 0;
  for (int i = 0; i < table.count; ++i) {
    sum += samples.data[i + 1].y - samples.data[i].y;
    table.data[i] = sum;
  }
}

template <class P>
void BezierCurve<P>::buildArcLengthTable() {
  table.resize(samples.count - 1);
  float sum = 0;
  for (int i = 0; i < table.count; ++i) {
    sum += length(difference(samples.data[i + 1], samples.data[i]));
    table.data[i] = sum;
  }
}

template <class P>
void BezierCurve<P>::buildPolarAngleTable() {
  table.resize(samples.count - 1);
  for (int i = 0; i < table.count; ++i)
    table.data[i] = angleFromNegativeY(samples.data[i + 1].x, samples.data[i + 1].y);
  // An end on the negative y axis would come out as 0; a full turn keeps the bucket step, taken
  // from this entry, above zero.
  if (table.count > 0) table.data[table.count - 1] = 6.2831855f;
}

// Splits the table's range into n equal steps and stores where the table reaches each step's upper
// bound; i carries on between buckets, so one pass does it. Table {1, 2, 6, 8} has step 2 and
// gives {1, 2, 2, 3}.
template <class P>
void BezierCurve<P>::buildLookupBuckets() {
  const int n = table.count;
  const float step = table[unsigned(n - 1)] / float(n);
  buckets.resize(n);
  int i = 0;
  for (int b = 0; b < n; ++b) {
    while (i < samples.count - 2 && table.data[i] < step * float(b + 1)) ++i;
    buckets.data[b] = i;
  }
}

template <class P>
void BezierCurve<P>::buildSegmentLengths() {
  segmentLengths.resize(0);
  // Entry i belongs to sample i + 1, so segment j ends at entry last + kSamplesPerSegment * j. The
  // result is in the table's own unit: height, arc length or angle.
  const int last = kSamplesPerSegment - 1;
  segmentLengths.append(table[unsigned(last)]);
  for (int j = 1; j < nopfs->count; ++j)
    segmentLengths.append(table[unsigned(last + kSamplesPerSegment * j)] -
                          table[unsigned(last + kSamplesPerSegment * (j - 1))]);
}

template <class P>
void BezierCurve<P>::rebuildDerived(void (BezierCurve::*buildTable)()) {
  clearDerived();
  if (!hasPoints()) return;
  // With unequal counts the flags cannot be matched to the points, so nopfs decides; otherwise fix
  // does and nopfs is made from it.
  if (fix->count != points->count) rebuildFixFromSegments();
  rebuildSegmentsFromFix();
  sample();
  (this->*buildTable)();
  buildLookupBuckets();
  buildSegmentLengths();
}

template <class P>
void BezierCurve<P>::directionAt(int i, P& d1, float& length1, P& d2, float& length2) const {
  const M_<P>& p = *points;
  if (i <= 0 || i >= p.count - 1) throw points;
  d1 = difference(p.data[i - 1], p.data[i]);
  d2 = difference(p.data[i + 1], p.data[i]);
  length1 = length(d1);
  length2 = length(d2);
}

// The member bodies are in this source file, so another point type needs its own line here and its
// own overloads of the helpers above.
template class BezierCurve<Vec2<float>>;
template class BezierCurve<Vec3<float>>;
