/*
 * Turns a curve's control points, angles and semi-axes into one polyline. sampleBendPath sizes the
 * output once, lets sampleBendArc write each piece straight into its own block of 32, and adds the
 * last control point itself.
 */
#include "aids/bend_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "nodes/ec2.h"

namespace {

constexpr int kArcSamples = 32;

const M_<double>& orEmpty(const M_<double>* list) {
  static const M_<double> none;
  return list ? *list : none;
}

}  // namespace

void sampleBendArc(double x0, double y0, double t, double x1, double y1, double a, double b, Vec3<float>* out) {
  const double alpha = std::numbers::pi / 2 - t;
  const double s = (std::cos(alpha) * (y1 - y0) + std::sin(alpha) * (x1 - x0)) / b;
  // With t = π/2, a = b = 1 and a chord from (0, 0) to (-1, 1), s is 1 and φ is π/2, a quarter
  // circle. The min keeps a slightly larger s within asin's domain.
  const double phi = std::asin(std::min(s, 1.0));
  const Matrix3 frame = Matrix3::rotation(t - std::numbers::pi / 2) * Matrix3::translation(x0, y0);
  for (int i = 0; i < kArcSamples; ++i) {
    const double theta = i * phi / kArcSamples;
    const Vec2<float> p = frame.apply(a * std::cos(theta) - a, b * std::sin(theta));
    out[i] = {p.x, p.y, 0};
  }
}

void sampleBendPath(EC2& curve, M_<Vec3<float>>& out) {
  const M_<Vec2<float>>& p = curve.controlCurvePoints();
  const M_<float>& tangent = curve.controlCurveAngles();
  const ECurveAxes axes = curve.controlCurveAxes();
  const M_<double>& a = orEmpty(axes.semiX);
  const M_<double>& b = orEmpty(axes.semiY);
  const int n = p.count;
  // Must precede the resize, whose size would be -31 for n = 0. A single point passes and yields
  // just itself.
  if (n == 0) throw &out;
  out.resize(kArcSamples * (n - 1) + 1);
  for (int i = 0; i + 1 < n; ++i) {
    const Vec2<float> from = p.data[i], to = p.data[i + 1];
    sampleBendArc(from.x, from.y, tangent[unsigned(i)], to.x, to.y, a[unsigned(i)], b[unsigned(i)],
                  out.data + kArcSamples * i);
  }
  out.data[kArcSamples * (n - 1)] = {p.data[n - 1].x, p.data[n - 1].y, 0};
}
