/*
 * Fits elliptic arcs between control points and evaluates them, for three kinds of curve. Each fit
 * goes through fitEllipseSegment, which works in a segment's start frame and reports a straight
 * line where no ellipse fits. The height curve and the lathe curve are then read in two steps: a
 * find function picks the segment by height or distance, and its index, once known not to be -1,
 * goes to the evaluating function. The spatial curve only gets its tables and matrices here. The
 * evaluators combine the last fit with the current points, so changed points need a refit first.
 */
#include "nodes/ec2.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

double clampedAsin(double s) {
  // Rounding can push a ratio just past 1, where asin would give NaN; the clamp yields a quarter
  // turn instead.
  return std::asin(std::clamp(s, -1.0, 1.0));
}

// The chord from a to b in the start frame of a segment leaving a at angle tau.
void chordInStartFrame(const Vec2<float>& a, const Vec2<float>& b, double tau, double& l, double& n) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  // Turning by rho brings the start direction onto +y, so n runs along it and l across it,
  // positive to the right. With tau = 0 the chord (3, 1) gives l = -1, n = 3.
  const double rho = kHalfPi - tau;
  l = std::cos(rho) * dx - std::sin(rho) * dy;
  n = std::sin(rho) * dx + std::cos(rho) * dy;
}

}  // namespace

Matrix3 Matrix3::rotation(double angle) {
  const float c = float(std::cos(angle)), s = float(std::sin(angle));
  return Matrix3{{c, s, 0, -s, c, 0, 0, 0, 1}};
}

Matrix3 Matrix3::translation(double x, double y) {
  return Matrix3{{1, 0, 0, 0, 1, 0, float(x), float(y), 1}};
}

Matrix3 Matrix3::scale(double x, double y) {
  return Matrix3{{float(x), 0, 0, 0, float(y), 0, 0, 0, 1}};
}

Matrix3 Matrix3::operator*(const Matrix3& b) const {
  Matrix3 r;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      r.m[row * 3 + col] =
          m[row * 3] * b.m[col] + m[row * 3 + 1] * b.m[3 + col] + m[row * 3 + 2] * b.m[6 + col];
  return r;
}

Vec2<float> Matrix3::apply(double x, double y) const {
  return {float(x * m[0] + y * m[3] + m[6]), float(x * m[1] + y * m[4] + m[7])};
}

bool fitEllipseSegment(double l, double n, double beta, double& g, double& b) {
  const double chord = std::hypot(l, n);
  g = 0;
  b = chord;
  // A chord along the start direction has no ellipse with a vertical tangent at the start.
  if (chord == 0 || std::fabs(l) <= 1e-7 * chord) return false;
  // The end direction enters as a second point, a tiny step along beta from the chord end.
  // Requiring the ellipse to pass through both points leaves one linear equation for G, and B
  // follows from G and the chord end. For l = -1, n = 1, beta = pi both come out as about 1, a
  // quarter circle bending left; mirrored to l = 1, beta = 0, G is about -1.
  const double a = l + 1e-8 * std::cos(beta);
  const double m = n + 1e-8 * std::sin(beta);
  const double fitG = (a * a * n * n - l * l * m * m) / (2 * m * m * l - 2 * n * n * a);
  const double fitB = std::sqrt(std::fabs(fitG * fitG * n * n / (2 * fitG * l + l * l)));
  // g and b still hold the straight-line answer here, so a degenerate fit returns 0 and the chord
  // length.
  if (!std::isfinite(fitG) || !std::isfinite(fitB) || fitG == 0 || fitB == 0) return false;
  g = fitG;
  b = fitB;
  return true;
}

void rebuildECurve(const M_<float>& tangents, ECurve& curve, const M_<Vec2<float>>& points) {
  if (points.count != tangents.count) return;
  const int m = points.count;
  curve.segments.resize(m);
  curve.semiX.resize(std::max(m - 1, 0));
  curve.semiY.resize(std::max(m - 1, 0));
  // Only m - 1 segments are fitted; the last entry of segments belongs to no arc.
  for (int i = m - 2; i >= 0; --i) {
    const Vec2<float>& p = points.data[i];
    const Vec2<float>& q = points.data[i + 1];
    const double tau = tangents.data[i];
    double l, n;
    chordInStartFrame(p, q, tau, l, n);
    double& g = curve.semiX.data[i];
    double& b = curve.semiY.data[i];
    S_ECurve& segment = curve.segments.data[i];
    segment = S_ECurve{};
    segment.straight = !fitEllipseSegment(l, n, tangents.data[i + 1] - tau + kHalfPi, g, b);
    if (segment.straight) continue;
    // The centre lies at (-G, 0) in the start frame; this turns it back into curve coordinates.
    segment.centerOffset = {float(-g * std::cos(tau - kHalfPi)), float(-g * std::sin(tau - kHalfPi))};

    const double cx = p.x + segment.centerOffset.x, cy = p.y + segment.centerOffset.y;
    const double a = std::fabs(g), bb = std::fabs(b), v = kHalfPi - tau;
    const Matrix3 w = Matrix3::translation(-cx, -cy) * Matrix3::rotation(v) * Matrix3::scale(1 / a, 1 / bb);
    // The images of two points one unit apart in x show where the horizontal direction ends up in
    // the unit frame. For a start angle between 0 and pi, turning by gamma makes it horizontal
    // again, so equal curve heights keep equal unit heights.
    const Vec2<float> end = w.apply(q.x, q.y), behind = w.apply(q.x - 1.0, q.y);
    const double dx = double(end.x) - behind.x, dy = double(end.y) - behind.y;
    double gamma = -clampedAsin(dy / std::hypot(dx, dy));
    // An arc left of its centre is turned half round, so that ecurveProfileValue finds it on the
    // side where the cosine is positive.
    if (segment.centerOffset.x > 0) gamma += std::numbers::pi;
    segment.toUnit = w * Matrix3::rotation(gamma);
    // The inverse factors in reverse order; a change to w or gamma must be mirrored here.
    segment.fromUnit = Matrix3::rotation(-gamma) * Matrix3::scale(a, bb) * Matrix3::rotation(-v) *
                       Matrix3::translation(cx, cy);
  }
}

int findECurveSegment(const M_<Vec2<float>>& points, float y) {
  // Searching from the top gives a shared height to the upper segment: with heights 0, 1, 2, y = 1
  // answers 1. A segment that descends holds no height.
  for (int i = points.count - 2; i >= 0; --i)
    if (points.data[i].y <= y && y <= points.data[i + 1].y) return i;
  return -1;
}

float ecurveProfileValue(const ECurve& curve, const M_<Vec2<float>>& points, int i, float y) {
  const S_ECurve& segment = curve.segments[unsigned(i)];
  if (segment.straight) {
    const Vec2<float>& p = points[unsigned(i)];
    const Vec2<float>& q = points[unsigned(i + 1)];
    // A level segment has no single x for its height, and the division below would be by zero.
    if (q.y == p.y) return p.x;
    return p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
  }
  // Any x would do, since horizontal lines stay horizontal in the unit frame. For the quarter
  // circle from (1, 0) to (0, 1), y = 0.6 gives sin phi = 0.6 and the result 0.8.
  const double phi = clampedAsin(segment.toUnit.apply(0, y).y);
  return segment.fromUnit.apply(std::cos(phi), std::sin(phi)).x;
}

void fitLatheECurve(const M_<Vec2<float>>& points, const M_<float>& tangents, LatheECurve& curve) {
  const int m = points.count;
  if (m == 0) return;
  curve.distance.resize(m);
  for (M_<double>* list : {&curve.semiX, &curve.semiY}) list->resize(m - 1);
  for (M_<float>* list : {&curve.anglePerLength, &curve.length}) list->resize(m - 1);
  curve.straight.resize(m - 1);
  curve.distance.data[0] = 0;
  for (int i = 0; i < m - 1; ++i) {
    double l, n, g, b;
    const double tau = tangents[unsigned(i)];
    chordInStartFrame(points.data[i], points.data[i + 1], tau, l, n);
    const bool curved = fitEllipseSegment(l, n, tangents[unsigned(i + 1)] - tau + kHalfPi, g, b);
    double length = b, perLength = 0;
    if (curved) {
      // The arc's end as ellipse parameter t. The ratio stored below turns a distance back into t
      // linearly, so the full length lands on tEnd: G = B = 2 and n = 2 give tEnd = pi/2, length
      // pi and 0.5 per unit.
      const double tEnd = clampedAsin(n / b);
      length = tEnd * std::max(b, g);
      perLength = length != 0 ? tEnd / length : 0;
    }
    curve.semiX.data[i] = g;
    curve.semiY.data[i] = b;
    curve.straight.data[i] = !curved;
    curve.length.data[i] = float(length);
    curve.anglePerLength.data[i] = float(perLength);
    curve.distance.data[i + 1] = curve.distance.data[i] + float(length);
  }
}

int findLatheSegment(const M_<float>& distance, float s) {
  for (int i = distance.count - 2; i >= 0; --i)
    if (distance.data[i] <= s && s <= distance.data[i + 1]) return i;
  return -1;
}

Vec2<float> latheProfilePoint(const LatheECurve& curve, const M_<Vec2<float>>& points,
                              const M_<float>& tangents, int i, float s) {
  const unsigned k = unsigned(i);
  const Vec2<float>& p = points[k];
  const float along = s - curve.distance[k];
  if (curve.straight[k]) {
    const float length = curve.length[k];
    const float f = length != 0 ? along / length : 0;
    const Vec2<float>& q = points[k + 1];
    return {p.x + f * (q.x - p.x), p.y + f * (q.y - p.y)};
  }
  const double t = double(along) * curve.anglePerLength[k];
  const double g = curve.semiX[k], b = curve.semiY[k];
  // The point is computed in the start frame, then turned by the start angle less a quarter turn
  // and moved to p.
  const double ex = g * std::cos(t) - g, ey = b * std::sin(t);
  const double a = double(tangents[k]) - kHalfPi;
  return {float(p.x + ex * std::cos(a) - ey * std::sin(a)), float(p.y + ex * std::sin(a) + ey * std::cos(a))};
}

float ec3ArcLength(double n, double g, double b) {
  const double e = clampedAsin(n / b);
  double sum = 0, px = 0, py = 0;
  for (int j = 1; j <= 32; ++j) {
    // Equal steps in t, not in length. A negative n runs t backwards, yet the sum stays positive,
    // which is why fitEC3Segments takes the absolute angle.
    const double t = j * e / 32;
    const double x = g * std::cos(t) - g, y = b * std::sin(t);
    sum += std::hypot(x - px, y - py);
    px = x;
    py = y;
  }
  return float(sum);
}

namespace {

Matrix rotationMatrix(float x, float y, float z, float angle) {
  Matrix r;
  r.setRotation(x, y, z, angle);
  return r;
}

Matrix translationMatrix(const Vec3<float>& v) {
  Matrix t;
  t.setTranslation(v.x, v.y, v.z);
  return t;
}

Matrix product(const Matrix& a, const Matrix& b) {
  Matrix r;
  Matrix::multiply(r, a, b);
  return r;
}

void fitEC3Segments(EC3Curve& c, int m) {
  c.distance.resize(m);
  for (M_<double>* list : {&c.semiX, &c.semiY}) list->resize(std::max(m - 1, 0));
  for (M_<float>* list : {&c.length, &c.anglePerLength}) list->resize(std::max(m - 1, 0));
  c.straight.resize(std::max(m - 1, 0));
  if (m == 0) return;
  c.distance.data[0] = 0;
  for (int i = 0; i + 1 < m; ++i) {
    // Chord and turn are stored at the segment's end point, hence the shift by one.
    const double l = c.chord.data[i + 1].x, n = c.chord.data[i + 1].y;
    double g, b;
    const bool curved = fitEllipseSegment(l, n, double(c.turn.data[i + 1]) + kHalfPi, g, b);
    const float length = curved ? ec3ArcLength(n, g, b) : float(b);
    c.semiX.data[i] = g;
    c.semiY.data[i] = b;
    c.straight.data[i] = !curved;
    c.length.data[i] = length;
    c.distance.data[i + 1] = c.distance.data[i] + length;
    const double perLength = curved ? std::fabs(clampedAsin(n / b)) / length : 0;
    // A zero length would make the ratio infinite or NaN; 0 is stored instead.
    c.anglePerLength.data[i] = std::isfinite(perLength) ? float(perLength) : 0;
  }
}

}  // namespace

void rebuildEC3Curve(M_<Vec2<float>>& points, const M_<float>& tangents, const M_<float>& twists,
                     const Matrix& toWorld, EC3Curve& c) {
  const int m = points.count;
  if (tangents.count != m || twists.count != m - 1 || m == 0) return;
  c.turn.resize(m);
  c.chord.resize(m);
  // Written into the caller's list before the chords are taken, so the first one starts at the
  // origin.
  points.data[0] = {0, 0};
  for (int i = m - 1; i >= 1; --i) {
    c.turn.data[i] = tangents.data[i] - tangents.data[i - 1];
    const Rotation r{0, 0, 1, float(kHalfPi) - tangents.data[i - 1]};
    c.chord.data[i] =
        r.rotateVector({points.data[i].x - points.data[i - 1].x, points.data[i].y - points.data[i - 1].y, 0});
  }
  // The first turn is measured from +y, the direction of an unbent curve.
  c.turn.data[0] = tangents.data[0] - float(kHalfPi);
  c.chord.data[0] = {0, 0, 0};

  c.toSegment.resize(m);
  c.fromSegment.resize(m);
  c.fromSegment.data[0] = rotationMatrix(0, 0, 1, c.turn.data[0]);
  c.toSegment.data[0] = Matrix{};
  Matrix untwist;
  for (int k = 1; k < m; ++k) {
    // Each entry chains onto its predecessor, which must not yet contain its own twist or toWorld.
    c.fromSegment.data[k] =
        product(product(product(rotationMatrix(0, 0, 1, c.turn.data[k]), translationMatrix(c.chord.data[k])),
                        rotationMatrix(0, 1, 0, twists.data[k - 1])),
                c.fromSegment.data[k - 1]);
    // Entry k undoes the twists of all segments before k, leaving its own in place.
    untwist = product(untwist, rotationMatrix(0, 1, 0, -twists.data[k - 1]));
    c.toSegment.data[k] = untwist;
  }
  // A separate pass after the chain is complete; done earlier, twists and toWorld would be applied
  // repeatedly. The last point has no twist and is left out.
  for (int k = m - 2; k >= 0; --k)
    c.fromSegment.data[k] =
        product(product(rotationMatrix(0, 1, 0, twists.data[k]), c.fromSegment.data[k]), toWorld);
  fitEC3Segments(c, m);
}
