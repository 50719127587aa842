#pragma once

// The piecewise Bezier control curve that the Bezier effects and the Bezier lathe build carry: a list
// of control points split into segments of their own degree, the dense sampled form of the curve and
// the cumulative tables that find, for a height, an arc length or an angle, the matching point
// quickly.
//
// The curve's defining lists live in the owner's fields and are reached through pointers the owner
// binds once in its constructor:
//   point   the control points (2D for Bezier, 3D for Bezier3f);
//   nopfs   one entry per segment, its number of control points counting both ends; consecutive
//           segments share their joining point;
//   fix     one flag per point, TRUE where segments meet (first and last always); not saved, derived
//           again from nopfs after loading;
//   selection  the owner's element index list; entry 0 is the current control point.
//
// Every segment is sampled 1000 times (sample 1000 j is the first point of segment j), so a curve of
// S segments has 1000 S + 1 samples and 1000 S table entries; the buckets narrow a look-up to a short
// downward walk. Index errors throw the list concerned (M_<T>*).

#include "core/array.h"
#include "core/values.h"
#include "nodes/bezier_point_editing.h"
#include "nodes/list_element_operations.h"

// The angle of the direction (x, y) measured from -y: 0 for (0, -1), pi/2 for (-1, 0), pi for (0, 1),
// 3pi/2 for (1, 0); so (x, y) = r (-sin a, -cos a). Not a number for (0, 0).
float angleFromNegativeY(float x, float y);

// Where a key falls on the sampled curve: between samples index and index + 1, at fraction (outside
// 0..1 past either end, extending the end steps in a straight line).
struct BezierStep {
  int index = 0;
  float fraction = 0;
};

//
// The curve is also what the control panel's element selectors ask of its owner: the length arrows of
// the point group add and remove points, and the fix editor asks before a flag toggles.
template <class P>
class BezierCurve : public BezierPointEditing, public ListElementOperations {
 public:
  static constexpr int kSamplesPerSegment = 1000;

  ~BezierCurve() override = default;

  void bindLists(M_<P>* points, M_<int>* selection, M_<bool>* fix, M_<int>* nopfs);

  // Adds a control point and returns the new count. An empty curve gets its two default points, both
  // fixed; otherwise the midpoint of points k - 1 and k goes in at k, just after the selected point
  // (before the last when the last is selected), unfixed, and becomes the selection. The owner's
  // update is not run.
  int addPoint() override;
  // Removes the selected point (the last one when the selection lies past the end) and its fix flag
  // and returns the new count. Removing the last point selects and fixes the new last point; removing
  // the first fixes the new first point; removing the only point empties the curve's lists. Nothing
  // happens without points. The owner's update is not run.
  int removeSelectedPoint() override;
  // The selected point must lie inside [1, count - 2] (the ends stay fixed); a refusal shows why.
  // Fixing an inner point also lines up the handle after it (alignHandleAfter).
  bool allowFixToggle(bool fixed) override;
  // Point b + 1 moves onto the line from point b - 1 through point b, beyond b and at its old
  // distance from b, so the curve leaves b smoothly; nothing when that point is fixed itself, when
  // b has no neighbour on either side, when points b - 1 and b coincide or while Shift is held.
  // (Also named alignBezierHandleAfter.) A handle shorter than 1e-6 beside b leaves it alone.
  void alignHandleAfter(int b);
  // The same on the other side: point b - 1 moves onto the line from b + 1 through b, beyond b.
  void alignHandleBefore(int b);
  // The selected point (entry 0 of the selection; none throws the selection) moves to `to`. A curve
  // point with handles on both sides carries its free handles along; a moved handle turns the
  // opposite handle of the neighbouring curve point so the curve stays smooth there. With Shift held
  // only the point moves. (moveBezierPoint2D / moveBezierPoint3D.)
  void moveSelectedPoint(const P& to);
  // The length arrows of the group whose first field holds the points: up adds a point, down removes
  // the selected one, then the owner updates. Other groups are left to the plain rules.
  bool changeGroupLength(int firstField, int part) override;

  // fix from nopfs and the point count; a nopfs list that does not fit throws the fix list.
  void rebuildFixFromSegments();
  // nopfs from fix (whose first and last flags become TRUE).
  void rebuildSegmentsFromFix();

  // The point of the segment starting at control point `first` at parameter t.
  P deCasteljau(int first, int segment, float t) const;

  // Empties samples, table, buckets and segmentLengths.
  void clearDerived();
  void sample();
  // table[i]: the height of sample i + 1 above sample 0.
  void buildHeightTable();
  // table[i]: the length of the sampled curve up to sample i + 1.
  void buildArcLengthTable();
  // table[i]: the angle of sample i + 1 about the origin (angleFromNegativeY); the last is 2 pi.
  void buildPolarAngleTable();
  // An empty table throws it.
  void buildLookupBuckets();
  void buildSegmentLengths();
  // With points: fix (when its count differs), nopfs, samples, the table, buckets and lengths.
  void rebuildDerived(void (BezierCurve::*buildTable)());

  // The step holding key, for a table whose last value is total; a table out of step with its
  // buckets or samples throws it.
  BezierStep lookup(float key, float total) const;
  // lookup in two halves, for a caller that finds the start of many keys before walking any: the
  // entry a walk starts from, then the walk (the table checked by lookupStart).
  int lookupStart(float key, float total) const;
  BezierStep walkFrom(int start, float key) const;
  P pointAt(const BezierStep& step) const;
  // The last table value, the total of the height and arc-length tables.
  float tableTotal() const { return table[unsigned(table.count - 1)]; }

  // d1 = point[i - 1] - point[i], d2 = point[i + 1] - point[i] and their lengths; i must have both
  // neighbours (else the point list's index error). (polyline2DirectionAt, polyline3DirectionAt.)
  void directionAt(int i, P& d1, float& length1, P& d2, float& length2) const;

  bool hasPoints() const { return points->count > 0; }

  M_<P>* points = nullptr;
  M_<int>* selection = nullptr;
  M_<bool>* fix = nullptr;
  M_<int>* nopfs = nullptr;

  M_<P> samples;
  M_<float> table;
  M_<int> buckets;
  M_<float> segmentLengths;
  Matrix toWorld;
  Matrix toLocal;

 protected:
  // Makes the inserted point k the selection: the whole list becomes {k}.
  virtual void selectInsertedPoint(int k);
  // The selected point, 0 when nothing is selected.
  int selectedPoint() const { return selection->count > 0 ? selection->data[0] : 0; }
};

// a + f (b - a).
inline Vec2<float> alongStep(const Vec2<float>& a, const Vec2<float>& b, float f) {
  return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
}
inline Vec3<float> alongStep(const Vec3<float>& a, const Vec3<float>& b, float f) {
  return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)};
}

// The look-ups run once per point of every apply, so they stay inline.
template <class P>
inline int BezierCurve<P>::lookupStart(float key, float total) const {
  const int n = table.count;
  if (n == 0 || buckets.count != n || samples.count != n + 1) throw &table;
  // The bucket from the key's share of the total; a key that is no number, or far out, takes an end.
  const double share = double(key) / double(total) * n;
  int u = 0;
  if (share >= n - 1)
    u = n - 1;
  else if (share > 0)
    u = int(share);
  return buckets.data[u];
}

template <class P>
inline BezierStep BezierCurve<P>::walkFrom(int v, float key) const {
  const float* keys = table.data;
  while (v > 0 && keys[v - 1] > key) --v;
  const float below = v > 0 ? keys[v - 1] : 0;
  const float span = keys[v] - below;
  // A flat step (equal keys at both ends) holds its start.
  return {v, span != 0 ? (key - below) / span : 0};
}

template <class P>
inline BezierStep BezierCurve<P>::lookup(float key, float total) const {
  return walkFrom(lookupStart(key, total), key);
}

template <class P>
inline P BezierCurve<P>::pointAt(const BezierStep& step) const {
  if (step.index < 0 || step.index + 1 >= samples.count) throw &samples;
  return alongStep(samples.data[step.index], samples.data[step.index + 1], step.fraction);
}

using Bezier = BezierCurve<Vec2<float>>;
using Bezier3f = BezierCurve<Vec3<float>>;

extern template class BezierCurve<Vec2<float>>;
extern template class BezierCurve<Vec3<float>>;
