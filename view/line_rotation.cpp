/*
 * Takes the tangent from two curve samples a small step apart, scales it to unit length and turns
 * it into a rotation; arrays that do not fit together, or a tangent with no usable length, end in
 * the identity.
 */
#include "view/line_rotation.h"

#include <cmath>

#include "nurbs/bspline.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr float kStep = 0.0001f;

Vec3<float> linePoint(NurbsLine& line, int degree, float t) {
  const M_<Vec3<float>>& points = line.point.value;
  return nurbsCurvePoint3(points.count - 1, degree, line.uKnot.value.data, points.data,
                          line.weight.value.data, t);
}

}  // namespace

Rotation rotationAlongLine(NurbsLine& line, float fraction) {
  const Rotation none;
  const int degree = int(line.order.value.x) - 1;
  const int knots = line.uKnot.value.count;
  const int points = line.point.value.count;
  // A cubic with 4 control points, for example, needs 8 knots and 4 weights.
  if (degree < 1 || points < 2 || knots != points + degree + 1 || line.weight.value.count != points)
    return none;
  // The curve is defined between these two knots; for that cubic they are entries 3 and 4.
  const float t0 = line.uKnot.value.data[degree], t1 = line.uKnot.value.data[knots - degree - 1];
  const float span = t1 - t0;
  const Vec3<float> p = linePoint(line, degree, t0 + span * fraction);
  Vec3<float> d;
  if (fraction < 1) {
    const Vec3<float> q = linePoint(line, degree, t0 + (fraction + kStep) * span);
    d = {q.x - p.x, q.y - p.y, q.z - p.z};
  } else {
    const Vec3<float> q = linePoint(line, degree, t0 + (fraction - kStep) * span);
    d = {p.x - q.x, p.y - q.y, p.z - q.z};
  }
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Coinciding samples would divide by zero below; the negated test also catches NaN.
  if (!(length > 0) || !std::isfinite(length)) return none;
  return Rotation::fromTo({0, 1, 0}, {d.x / length, d.y / length, d.z / length});
}
