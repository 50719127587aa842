/*
 * Does the arithmetic of vectors, rotations and 4x4 matrices. Rotations are combined by turning
 * axis and angle into quaternions, multiplying those, and converting back with the axis made unit
 * length again; a single vector is instead turned by a chain of single-axis turns. The float and
 * double rotation types share templates for this. Many intermediates are deliberately rounded to
 * float, so regrouping or simplifying an expression can change results in the last digits.
 */
#include "core/values.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/vertex_normals.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The sine is taken in double and rounded once at the end, which can differ in the last bit from a
// sine computed in float.
float roundedSin(double angle) {
  return float(std::sin(angle));
}
float roundedCos(double angle) {
  return float(std::cos(angle));
}

template <class C>
Vec3<C> cross(const Vec3<C>& a, const Vec3<C>& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Single-axis turns, right-handed: a positive angle turns counter-clockwise
// seen from the tip of the axis. Each takes the sine and cosine to use.
template <class C>
void turnAboutX(Vec3<C>& v, C s, C c) {
  // The new y waits in a local because the next line still needs the old one; the other two turns
  // do the same.
  C y = v.y * c - v.z * s;
  v.z = v.y * s + v.z * c;
  v.y = y;
}

template <class C>
void turnAboutY(Vec3<C>& v, C s, C c) {
  C x = v.x * c + v.z * s;
  v.z = v.z * c - v.x * s;
  v.x = x;
}

template <class C>
void turnAboutZ(Vec3<C>& v, C s, C c) {
  C x = v.x * c - v.y * s;
  v.y = v.x * s + v.y * c;
  v.x = x;
}

// The angles that bring an axis onto +x: first -d about z, then e about y.
template <class C>
void axisAngles(C ax, C ay, C az, C& d, C& e) {
  d = C(std::atan2(ay, ax));
  // The second argument is the length of the axis's shadow on the xy plane. The axis (0, 0, 1)
  // gives d = 0 and e = pi/2. Only ratios count, so the axis may have any length.
  e = C(std::atan2(az, ax * C(std::cos(d)) + ay * C(std::sin(d))));
}

// acos is only defined on [-1, 1]; a product rounded to float can stray just past it.
double clampedHalfAngle(double w) {
  return std::acos(std::clamp(w, -1.0, 1.0));
}

template <class R>
Quaternion quaternionOf(const R& r) {
  // An axis that is not of unit length gives a quaternion that is not of unit length either.
  double h = double(r.angle) * 0.5;
  double s = std::sin(h);
  return {r.x * s, r.y * s, r.z * s, std::cos(h)};
}

Quaternion inverseQuaternion(const Quaternion& q) {
  // Dividing the conjugate by the squared length gives the true inverse for quaternions of any
  // length except zero.
  double n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

// Repairs the small length error that rounding leaves on the axis; the angle is untouched.
Rotation withUnitAxis(Rotation r) {
  Vec3<float> axis{r.x, r.y, r.z};
  Vec3<float>::normalize(axis, axis);
  return {axis.x, axis.y, axis.z, r.angle};
}

Rotation4d withUnitAxis(Rotation4d r) {
  Vec3<double> axis{r.x, r.y, r.z};
  Vec3<double>::normalize(axis, axis);
  return {axis.x, axis.y, axis.z, r.angle};
}

// The half turn about an axis perpendicular to a: a x (1, 0, 0), or a x (0, 1, 0)
// when that is too short.
template <class C>
Quaternion halfTurnAbout(const Vec3<C>& a) {
  Vec3<C> axis{0, a.z, -a.y};
  if (float(std::sqrt(axis.y * axis.y + axis.z * axis.z)) < 0.00001f) axis = {-a.z, 0, a.x};
  Vec3<C>::normalize(axis, axis);
  // A half turn has cos(pi/2) = 0 as w and sin(pi/2) = 1, so the axis itself is the vector part.
  // For a = (1, 0, 0) the first candidate is zero and the second gives (0, 0, 1).
  return {axis.x, axis.y, axis.z, 0};
}

// Brings the axis onto +x (-d about z, then e about y), turns about x by the
// angle and brings the axis back. The turn about x takes its sine and cosine
// of the angle rounded to float, in both precisions.
template <class C, class R>
Vec3<C> turnByAxisSteps(const R& rotation, Vec3<C> v) {
  C d = 0;
  C e = 0;
  axisAngles(C(rotation.x), C(rotation.y), C(rotation.z), d, e);
  // The last two turns undo the first two in reverse order. A quarter turn about +z takes (1, 0,
  // 0) to (0, 0, -1) when the axis is brought onto +x, then to (0, 1, 0) by the turn about x, and
  // the way back leaves that unchanged.
  turnAboutZ(v, C(std::sin(-d)), C(std::cos(-d)));
  turnAboutY(v, C(std::sin(e)), C(std::cos(e)));
  float angle = float(rotation.angle);
  turnAboutX(v, C(roundedSin(angle)), C(roundedCos(angle)));
  turnAboutY(v, C(std::sin(-e)), C(std::cos(-e)));
  turnAboutZ(v, C(std::sin(d)), C(std::cos(d)));
  return v;
}

// The rotation turning direction a onto b. The dot product is rounded to
// float in both precisions, so the double twin's tighter threshold passes
// only a rounded dot of exactly 1 or -1.
template <class R, class C>
R rotationFromTo(const Vec3<C>& a, const Vec3<C>& b, double threshold) {
  Vec3<C> na;
  Vec3<C> nb;
  Vec3<C>::normalize(na, a);
  Vec3<C>::normalize(nb, b);
  double d = float(na.x * nb.x + na.y * nb.y + na.z * nb.z);
  // For nearly equal directions the cross product is too short to give a reliable axis, so no turn
  // is made. Opposite directions have the same problem and take any perpendicular axis.
  if (d > threshold) return {0, 0, 1, 0};
  if (d < -threshold) {
    Quaternion q = halfTurnAbout(na);
    return R::fromQuaternion(q.x, q.y, q.z, q.w);
  }
  Vec3<C> axis;
  Vec3<C>::normalize(axis, cross(a, b));
  // Half-angle formulas give the quaternion straight from the cosine d. From +x to +y, d is 0,
  // both roots are about 0.7071 and the result is a quarter turn about +z. The threshold tests
  // above keep both roots' arguments from going negative.
  double s = float(std::sqrt((1 - d) / 2));
  return R::fromQuaternion(axis.x * s, axis.y * s, axis.z * s, float(std::sqrt((1 + d) / 2)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Vectors

template <>
void Vec2<float>::normalize(Vec2<float>& destination, const Vec2<float>& source) {
  float length = std::sqrt(source.x * source.x + source.y * source.y);
  if (length == 0) {
    destination = {0, 0};
    return;
  }
  float scale = 1.0f / length;
  destination = {source.x * scale, source.y * scale};
}

template <>
float Vec2<float>::polarAngle() const {
  // acos covers only 0 to pi, so points below the x axis are mirrored: (0, -1) gives pi/2 first
  // and then 2pi - pi/2 = 3pi/2.
  double a = float(std::acos(x / std::sqrt(double(x) * x + double(y) * y)));
  return float(y < 0 ? kTwoPi - a : a);
}

template <>
float Vec3<float>::length() const {
  return std::sqrt(x * x + y * y + z * z);
}

template <>
void Vec3<float>::normalize(Vec3<float>& destination, const Vec3<float>& source) {
  // Uses the same routine as the normal smoothing, so both produce identical unit vectors.
  destination = unitOrZero(source);
}

template <>
void Vec3<double>::normalize(Vec3<double>& destination, const Vec3<double>& source) {
  // A length too small for a float, such as 1e-50, rounds to zero here and the vector is treated
  // as the zero vector.
  float length = float(std::sqrt(source.x * source.x + source.y * source.y + source.z * source.z));
  if (length == 0) {
    destination = {0, 0, 0};
    return;
  }
  double scale = float(1.0 / length);
  destination = {source.x * scale, source.y * scale, source.z * scale};
}

void rotateXY(Vec3<float>& point, float angle) {
  Vec3<float> turned = point;
  turnAboutZ(turned, roundedSin(angle), roundedCos(angle));
  point.x = turned.x;
  point.y = turned.y;
}

void computeTriangleNormal(const Vec3<float>& p0, const Vec3<float>& p1, const Vec3<float>& p2,
                           Vec3<float>& result) {
  // The corners (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0, -1).
  result = unitTriangleNormal(p0, p1, p2);
}

Vec3<float> triangleNormal(const Vec3<float>& p0, const Vec3<float>& p1, const Vec3<float>& p2) {
  Vec3<float> normal;
  computeTriangleNormal(p0, p1, p2, normal);
  return normal;
}

// ---------------------------------------------------------------------------
// Quaternions

Quaternion quaternionProduct(const Quaternion& a, const Quaternion& b) {
  // As a rotation, the product turns by b first and then by a; swapping the operands gives a
  // different rotation.
  return {float(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y),
          float(a.y * b.w + a.w * b.y + a.z * b.x - a.x * b.z),
          float(a.z * b.w + a.w * b.z + a.x * b.y - a.y * b.x),
          float(a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z)};
}

void quaternionToEuler(const Quaternion& q, double& heading, double& attitude, double& bank) {
  // For a unit quaternion this is half the sine of the attitude, so it lies between -0.5 and 0.5.
  // Near either end heading and bank turn about the same line and cannot be told apart, so bank is
  // set to 0. A quarter turn about z reaches 0.5 and takes this branch.
  double test = q.x * q.y + q.z * q.w;
  if (test > 0.49999999 || test < -0.49999999) {
    double sign = test > 0 ? 1 : -1;
    heading = sign * std::atan2(q.x, q.w);
    attitude = sign * std::numbers::pi / 2;
    bank = 0;
    return;
  }
  heading = std::atan2(2 * q.y * q.w - 2 * q.x * q.z, 1 - 2 * q.y * q.y - 2 * q.z * q.z);
  // The branch above has removed values near the ends, so the argument stays within asin's range.
  attitude = std::asin(2 * q.z * q.w + 2 * q.x * q.y);
  bank = std::atan2(2 * q.x * q.w - 2 * q.y * q.z, 1 - 2 * q.x * q.x - 2 * q.z * q.z);
}

// ---------------------------------------------------------------------------
// Rotation

Rotation Rotation::operator*(const Rotation& other) const {
  // The operands are swapped because the right factor of the product acts first.
  Quaternion q = quaternionProduct(other.toQuaternion(), toQuaternion());
  return withUnitAxis(fromQuaternion(q.x, q.y, q.z, q.w));
}

void Rotation::combineInto(const Rotation& first, Rotation& second, Rotation& result) {
  // The product is complete before second is overwritten, so first and second may be the same
  // object.
  Quaternion q = quaternionProduct(first.toQuaternion(), second.toQuaternion());
  second = withUnitAxis(fromQuaternion(q.x, q.y, q.z, q.w));
  result = second;
}

Rotation Rotation::inverse() const {
  // A turn of 1 about +z comes back as a turn of 1 about -z: the axis flips and the angle stays
  // positive.
  Quaternion q = inverseQuaternion(toQuaternion());
  return withUnitAxis(fromQuaternion(q.x, q.y, q.z, q.w));
}

Vec3<float> Rotation::rotateVector(const Vec3<float>& v) const {
  return turnByAxisSteps(*this, v);
}

Rotation Rotation::fromTo(const Vec3<float>& a, const Vec3<float>& b) {
  // The threshold treats directions less than about 0.0045 radians, a quarter of a degree, apart
  // as equal.
  return rotationFromTo<Rotation>(a, b, 0.99999f);
}

// ---------------------------------------------------------------------------
// Rotation4d

Quaternion Rotation4d::toQuaternion() const {
  return quaternionOf(*this);
}

Rotation4d Rotation4d::fromQuaternion(double x, double y, double z, double w) {
  // The angle is not reduced to the shorter way round: w = -0.5 gives a half angle of 2pi/3 and an
  // angle of 4pi/3. A zero angle leaves early because its sine would be the divisor.
  double angle = 2 * clampedHalfAngle(w);
  if (angle == 0) return {0, 0, 1, 0};
  double s = std::sin(angle / 2);
  return {x / s, y / s, z / s, angle};
}

Rotation4d Rotation4d::operator*(const Rotation4d& other) const {
  // The product rounds its components to float, so a combined rotation is only as exact as a float
  // one despite the double type.
  Quaternion q = quaternionProduct(other.toQuaternion(), toQuaternion());
  return withUnitAxis(fromQuaternion(q.x, q.y, q.z, q.w));
}

Rotation4d Rotation4d::inverse() const {
  Quaternion q = inverseQuaternion(toQuaternion());
  return withUnitAxis(fromQuaternion(q.x, q.y, q.z, q.w));
}

Vec3<double> Rotation4d::rotateVector(const Vec3<double>& v) const {
  return turnByAxisSteps(*this, v);
}

Rotation4d Rotation4d::fromTo(const Vec3<double>& a, const Vec3<double>& b) {
  return rotationFromTo<Rotation4d>(a, b, 0.99999999999);
}

// ---------------------------------------------------------------------------
// Matrix

void Matrix::setIdentity() {
  *this = Matrix{};
}

void Matrix::setScale(float sx, float sy, float sz) {
  *this = Matrix{};
  m[0] = sx;
  m[5] = sy;
  m[10] = sz;
}

void Matrix::setTranslation(float tx, float ty, float tz) {
  *this = Matrix{};
  m[12] = tx;
  m[13] = ty;
  m[14] = tz;
}

void Matrix::setRotation(float x, float y, float z, float angle) {
  *this = Matrix{};
  if (angle == 0) return;
  float c = roundedCos(angle);
  float s = roundedSin(angle);
  float t = 1 - c;
  m[0] = x * x + c * (1 - x * x);
  // The signs of the sine terms suit row vectors. A quarter turn about z sets m[1] to 1 and m[4]
  // to -1, taking (1, 0, 0) to (0, 1, 0). Only a unit axis gives a pure rotation.
  m[1] = x * y * t + z * s;
  m[2] = x * z * t - y * s;
  m[4] = x * y * t - z * s;
  m[5] = y * y + c * (1 - y * y);
  m[6] = y * z * t + x * s;
  m[8] = x * z * t + y * s;
  m[9] = y * z * t - x * s;
  m[10] = z * z + c * (1 - z * z);
}

void Matrix::setTransform(const Vec3<float>& translation, const Rotation& rotation,
                          const Vec3<float>& scale) {
  // Each later step is multiplied on the right, because row vectors meet the leftmost matrix
  // first. With scale 2, a quarter turn about z and a translation of (5, 0, 0), the point (1, 0,
  // 0) goes to (2, 0, 0), (0, 2, 0) and finally (5, 2, 0).
  setScale(scale.x, scale.y, scale.z);
  if (rotation.angle != 0) {
    Matrix turn;
    turn.setRotation(rotation.x, rotation.y, rotation.z, rotation.angle);
    multiply(*this, *this, turn);
  }
  Matrix move;
  move.setTranslation(translation.x, translation.y, translation.z);
  multiply(*this, *this, move);
}

void Matrix::multiply(Matrix& result, const Matrix& a, Matrix b) {
  // Rows of a are read throughout the loop, so the product is built aside; b arrives as a copy for
  // the same reason.
  Matrix product;
  for (int r = 0; r < 4; ++r) {
    const float* row = a.m + 4 * r;
    for (int c = 0; c < 4; ++c) {
      float sum = row[0] * b.m[c];
      sum = sum + row[1] * b.m[4 + c];
      sum = sum + row[2] * b.m[8 + c];
      product.m[4 * r + c] = sum + row[3] * b.m[12 + c];
    }
  }
  result = product;
}

// The coordinates come by value, so result may be the point they were read from, as
// transformPoints does. The translation is added as well, which makes this unsuitable for
// directions.
void Matrix::transformPoint(Vec3<float>& result, const Matrix& m, float x, float y, float z) {
  const float* e = m.m;
  result = {x * e[0] + y * e[4] + z * e[8] + e[12], x * e[1] + y * e[5] + z * e[9] + e[13],
            x * e[2] + y * e[6] + z * e[10] + e[14]};
}

void Matrix::transformPoints(const Matrix& m, M_<Vec3<float>>& points) {
  for (Vec3<float>& p : points) transformPoint(p, m, p.x, p.y, p.z);
}

// The old coordinates are gone afterwards; a caller that still needs them must keep its own copy.
void transformPointByMatrix(Vec3<float>& result, Vec3<float>& point, Matrix matrix) {
  Matrix::transformPoint(point, matrix, point.x, point.y, point.z);
  result = point;
}
