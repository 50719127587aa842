#include "nurbs/profile_edit.h"

#include "nurbs/knots.h"
#include "nurbs/point_math.h"

namespace {

// M_::erase removes the last element for any index past it; an edit position outside the list must
// throw the list instead, as every other access does.
template <class T>
void requireIndex(M_<T>& list, int index) {
  (void)list[unsigned(index)];
}

// Removes the entry at the edit position from a list and its companion, keeping two entries and
// the first; the position moves back when it stood on the last entry.
template <class A, class B>
bool eraseEditEntry(M_<A>& list, M_<B>& companion, int& editPosition) {
  const int k = editPosition;
  if (list.count == 2 || k == 0) return false;
  const bool wasLast = k == list.count - 1;
  requireIndex(list, k);
  requireIndex(companion, k);
  list.erase(k);
  companion.erase(k);
  if (wasLast) editPosition = k - 1;
  return true;
}

// The position after the edit position, unless that is already the last.
int positionAfter(int editPosition, int count) {
  return editPosition < count - 1 ? editPosition + 1 : editPosition;
}

}  // namespace

bool deleteProfilePointPair(M_<Vec2<float>>& points, M_<float>& weights, M_<float>& knots,
                            int& editPosition) {
  const int n = points.count;
  if (n == 3) return false;
  const int a = editPosition;
  int first = a, second = a, edit = a;
  if (a == 0) {
    first = 2, second = 0, edit = 0;
  } else if (a == n - 1) {
    first = a, second = a - 2, edit = a - 2;
  } else if (a == n - 2) {
    first = a, second = a - 1, edit = a - 2;
  }
  for (const int index : {first, second}) {
    requireIndex(points, index);
    points.erase(index);
    requireIndex(weights, index);
    weights.erase(index);
  }
  editPosition = edit;
  makeQuadraticBezierSplineKnots(knots, points.count);
  return true;
}

void insertBendyPoint(M_<Vec3<float>>& points, M_<float>& weights, M_<float>& knots, int& editPosition) {
  if (points.count == 2) weights = M_<float>{1.0f, 1.0f};
  const int k = positionAfter(editPosition, points.count);
  const Vec3<float> point = midpoint(points[unsigned(k - 1)], points[unsigned(k)]);
  points.insert(k, point);
  weights.insert(k, 1.0f);
  makeIntegerClampedKnots(points.count, knots);
  editPosition = k;
}

bool deleteBendyPoint(M_<Vec3<float>>& points, M_<float>& weights, M_<float>& knots, int& editPosition) {
  if (!eraseEditEntry(points, weights, editPosition)) return false;
  makeIntegerClampedKnots(points.count, knots);
  return true;
}

void insertBendyRadius(M_<float>& radius, M_<float>& at, int& editPosition) {
  if (radius.count == 2) at = M_<float>{0.0f, 1.0f};
  const int k = positionAfter(editPosition, radius.count);
  const float newRadius = midpoint(radius[unsigned(k - 1)], radius[unsigned(k)]);
  const float newAt = midpoint(at[unsigned(k - 1)], at[unsigned(k)]);
  radius.insert(k, newRadius);
  at.insert(k, newAt);
  editPosition = k;
}

bool deleteBendyRadius(M_<float>& radius, M_<float>& at, int& editPosition) {
  return eraseEditEntry(radius, at, editPosition);
}
