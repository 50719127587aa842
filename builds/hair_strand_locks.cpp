/*
 * Builds a chain of small square locks along a strand, hands strand tubes to a model, and rotates
 * 2D vectors. createLocksAlongStrand visits the control points in order, takes a direction at each
 * from the curve, or from the control polygon when the knots do not fit, and turns a running frame
 * towards it. makeStrandLock then places a 3 x 3 net in that frame. The frame and the previous
 * lock carry over between points, so each step depends on the one before.
 */
#include "builds/hair_strand_locks.h"

#include <cmath>

#include "builds/hair.h"
#include "model/art.h"
#include "model/quiltex.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr float kHalfSize = 0.005f;
constexpr float kDirectionStep = 0.0001f;

// The normalised parameter of control point f of n: the ends at 0 and 1, the others between.
float strandParameter(int f, int n) {
  // Five points give 0, 1/6, 1/2, 5/6 and 1. Handling the ends first means n = 1 gives 0 and n = 2
  // never reaches the division by n - 2.
  if (f == 0) return 0;
  if (f == n - 1) return 1;
  return (float(f) - 0.5f) / float(n - 2);
}

// Evaluates the strand with u from 0 to 1 mapped onto lo to hi. It holds a reference, so it must
// not outlive the strand.
struct StrandCurve {
  const Strand& strand;
  float lo, hi;
  int degree;

  Vec3<float> at(float u) const {
    const M_<Vec3<float>>& points = strand.point.value;
    return nurbsCurvePoint3(points.count - 1, degree, strand.vKnot.value.data, points.data,
                            strand.weight.value.data, lo + u * (hi - lo));
  }
  // A difference of two nearby curve points; at u = 1 the step goes backwards to stay on the
  // curve. Its length depends on the step, so callers normalise it.
  Vec3<float> directionAt(float u) const {
    const Vec3<float> a = u < 1 ? at(u) : at(u - kDirectionStep);
    const Vec3<float> b = u < 1 ? at(u + kDirectionStep) : at(u);
    return {b.x - a.x, b.y - a.y, b.z - a.z};
  }
};

Vec3<float> midpoint(const Vec3<float>& a, const Vec3<float>& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// The 3 x 3 square across the frame's y axis, centred at `centre`.
Ptr<Lock> makeStrandLock(const Rotation& frame, const Vec3<float>& centre, bool fedByPrevious) {
  Ptr<Lock> lock = new Lock();
  // Three rows of three, from z = +kHalfSize to z = -kHalfSize; 0, 2, 6 and 8 are the corners, and
  // net[4] comes out at the origin, so the middle point lands on centre.
  Vec3<float> net[9];
  net[0] = {-kHalfSize, 0, kHalfSize};
  net[2] = {kHalfSize, 0, kHalfSize};
  net[8] = {kHalfSize, 0, -kHalfSize};
  net[6] = {-kHalfSize, 0, -kHalfSize};
  net[1] = midpoint(net[0], net[2]);
  net[3] = midpoint(net[0], net[6]);
  net[5] = midpoint(net[2], net[8]);
  net[7] = midpoint(net[6], net[8]);
  net[4] = midpoint(midpoint(net[0], net[2]), midpoint(net[6], net[8]));
  for (const Vec3<float>& p : net) {
    const Vec3<float> turned = frame.rotateVector(p);
    lock->point.value.append({turned.x + centre.x, turned.y + centre.y, turned.z + centre.z});
    lock->weight.value.append(1);
  }
  lock->designPoint.value = lock->point.value;
  lock->dim.value = {3, 3};
  lock->uJoinEnds.value = false;
  makeIntegerClampedKnots(3, lock->uKnot.value);
  makeIntegerClampedKnots(3, lock->vKnot.value);
  lock->update();
  lock->border.value = M_<Vec2<float>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // The border lists its corners row by row, so 0, 1, 3, 2 walks around the square where 0, 1, 2,
  // 3 would cross it. The feeding indices fit because the lock before has the same border.
  if (fedByPrevious) lock->region.value = M_<int>{-4, 0, 1, 3, 2, -4, 0, 1, 3, 2};
  return lock;
}

// Along the control polygon: from the point to the next, at the last from the one before.
Vec3<float> polygonDirection(const M_<Vec3<float>>& points, int f) {
  if (points.count < 2) return {0, 0, 0};
  // With three points, the last (f = 2) uses the segment from 1 to 2.
  const int a = f + 1 < points.count ? f : f - 1;
  const Vec3<float>& from = points.data[a];
  const Vec3<float>& to = points.data[a + 1];
  return {to.x - from.x, to.y - from.y, to.z - from.z};
}

// Coincident points give length 0; dividing by it would spoil the frame for this lock and all
// later ones.
bool usableDirection(const Vec3<float>& d) {
  const float length = d.length();
  return length > 0 && std::isfinite(length);
}

}  // namespace

void createLocksAlongStrand(Strand& strand, Hair& hair) {
  const int n = strand.point.value.count;
  if (n == 0 || strand.weight.value.count < n) return;
  const int degree = int(strand.order.value.y) - 1;
  const M_<float>& knots = strand.vKnot.value;
  // The curve is read only from a net whose knots fit its points; a strand of too few points for
  // its degree is followed along its control polygon.
  const bool curved = degree >= 1 && n > degree && knots.count == n + degree + 1;
  const StrandCurve curve{strand, curved ? knots.data[degree] : 0,
                          curved ? knots.data[knots.count - degree] : 0, degree};
  const M_<Vec3<float>>& points = strand.point.value;
  Rotation frame;
  Lock* previous = nullptr;
  for (int f = 0; f < n; ++f) {
    const float u = strandParameter(f, n);
    const Vec3<float> direction = curved ? curve.directionAt(u) : polygonDirection(points, f);
    if (usableDirection(direction)) {
      const float length = direction.length();
      const Vec3<float> along{direction.x / length, direction.y / length, direction.z / length};
      // Turns the frame from its present y axis to the new direction, continuing from the previous
      // point. Where no direction is usable the frame is left as it was.
      frame = frame * Rotation::fromTo(frame.rotateVector({0, 1, 0}), along);
    }
    Ptr<Lock> lock = makeStrandLock(frame, points.data[f], previous != nullptr);
    if (previous)
      previous->lock.value.append(lock.get());
    else
      hair.lock.value.append(lock.get());
    if (strand.model) {
      lock->model = strand.model;
      lock->appendControlPoints();
    }
    // A raw pointer suffices, as the list the lock was appended to keeps it after the local Ptr is
    // gone.
    previous = lock.get();
  }
}

bool convertHairToPatches(Hair& hair) {
  Quiltex* model = hair.targetModel();
  if (!model) return false;
  for (int i = 0; i < hair.strandCount(); ++i) model->build.value.append(&hair.strandAt(i)->tube());
  return true;
}

// A quarter turn takes (1, 0) to (0, 1).
Vec2<float> rotateVec2(float a, Vec2<float> v) {
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.y * c + v.x * s};
}
