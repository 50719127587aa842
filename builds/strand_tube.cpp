// The tube of one hair strand: rings of nine control points (four quadratic arcs) swept along the
// strand curve, each turned from the previous ring's frame by the smallest rotation that follows
// the curve, and a tip row that closes the tube in the strand's last point. The tube patch's first
// Stem tessellates it into the hair's part.

#include <cmath>

#include "builds/hair.h"
#include "builds/lathe_profile.h"
#include "model/art.h"
#include "model/stem.h"
#include "model/transform_matrices.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRingPoints = 9;

Vec3<float> normalised(const Vec3<float>& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length == 0 ? v : scaledPoint(v, 1 / length);
}

bool isZero(const Vec3<float>& v) {
  return v.x == 0 && v.y == 0 && v.z == 0;
}

// The tube's Stem, made on first use; a first entry of another type is replaced.
Stem& tubeStem(NurbsPatch& tube) {
  if (tube.stem.value.count > 0)
    if (auto* own = dynamic_cast<Stem*>(tube.stem.value[0u].get())) return *own;
  Ptr<Stem> made = new Stem();
  made->yDistance.value.append(1);
  made->xCentred.value = false;
  made->bands.value.resize(1);
  if (tube.stem.value.count > 0)
    tube.stem.value[0u] = made.get();
  else
    tube.stem.value.append(made.get());
  return *made;
}

// The strand's curve, read from its weighted points, weights and v knots.
struct StrandCurve {
  Strand& strand;
  int degree;
  float lo = 0, hi = 0;

  Vec3<float> at(float s) const {
    const M_<Vec3<float>>& points = strand.point.value;
    return nurbsCurvePoint3(points.count - 1, degree, strand.vKnot.value.data, points.data,
                            strand.weight.value.data, lo + s * (hi - lo));
  }
};

// The ring's points about its centre before the frame turns them: point c at the angle c π/4 from -z
// towards -x, the corners (odd c) at radius / cos(π/4), as multiples of x and z.
struct RingOffsets {
  float x[kRingPoints], z[kRingPoints];
  RingOffsets() {
    const double step = kPi / 4;
    for (int c = 0; c < kRingPoints; ++c) {
      const double reach = c % 2 == 1 ? 1 / std::cos(step) : 1;
      x[c] = float(-std::sin(c * step) * reach);
      z[c] = float(-std::cos(c * step) * reach);
    }
  }
};

// A ring's frame as its axes: y along the strand, x and z across it. Each ring turns the frame of
// the ring before by the smallest rotation that takes y onto the strand's new direction: none for a
// turn too small to tell (or no direction), a half turn about x for a reversal.
struct RingFrame {
  Vec3<float> x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};

  static float dot(const Vec3<float>& a, const Vec3<float>& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3<float> cross(const Vec3<float>& a, const Vec3<float>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }

  void follow(const Vec3<float>& towards) {
    const Vec3<float> d = normalised(towards);
    const float c = dot(y, d);
    if (c > 0.99999f) return;
    if (c < -0.99999f) {
      y = scaledPoint(y, -1);
      z = scaledPoint(z, -1);
      return;
    }
    const Vec3<float> k = cross(y, d);
    const float k2 = dot(k, k);
    if (!(k2 > 0) || !std::isfinite(k2)) return;
    // Rodrigues' turn about k by the angle between y and d (|k| is its sine, c its cosine).
    const auto turned = [&](const Vec3<float>& v) {
      return scaledPoint(v, c) + cross(k, v) + scaledPoint(k, dot(k, v) * (1 - c) / k2);
    };
    x = turned(x);
    z = turned(z);
    y = d;
  }
};

void writeRing(NurbsPatch& tube, int row, const Vec3<float>& centre, const RingFrame& frame, float radius) {
  static const RingOffsets offsets;
  const float cornerWeight = float(std::cos(kPi / 4));
  const Vec3<float> x = scaledPoint(frame.x, radius), z = scaledPoint(frame.z, radius);
  for (int c = 0; c < kRingPoints; ++c) {
    const unsigned i = unsigned(row * kRingPoints + c);
    tube.designPoint.value[i] = centre + scaledPoint(x, offsets.x[c]) + scaledPoint(z, offsets.z[c]);
    tube.weight.value[i] = c % 2 == 1 ? cornerWeight : 1.0f;
  }
}

void checkCurveLists(Strand& strand, int degree) {
  const int n = strand.point.value.count;
  if (strand.weight.value.count < n) throw &strand.weight.value;
  if (strand.vKnot.value.count < n + degree + 1 || degree < 0) throw &strand.vKnot.value;
}

}  // namespace

void configureStrandStem(int staves, Strand& strand, int bands, Stem& stem) {
  stem.sync.value = true;
  stem.staves.value.resize(1);
  stem.staves.value[0u] = staves;
  stem.bands.value.resize(1);
  stem.bands.value[0u] = (strand.point.value.count - 1) * bands;
  stem.part.value.resize(0);
  stem.uWrap.value = staves >= 2;
  stem.xDistance.value.resize(1);
  stem.xDistance.value.data[0] = staves < 2 ? 0.5f : 1.0f;
  stem.update();
}

void buildStrandTube(Strand& strand, Art& part, float radius, int staves, int bands) {
  NurbsPatch& tube = strand.tube();
  Stem& stem = tubeStem(tube);
  stem.part.value.resize(0);
  configureStrandStem(staves, strand, bands, stem);
  stem.part.value.append(&part);

  const int degree = int(strand.order.value.y) - 1;
  const int a = strand.point.value.count;
  strand.designPoint.value.resize(a);
  if (strand.weight.value.count < a) throw &strand.weight.value;
  for (int i = 0; i < a; ++i)
    strand.designPoint.value.data[i] = unweighted(strand.point.value.data[i], strand.weight.value.data[i]);
  if (a == 0) return;

  const float cornerWeight = float(std::cos(kPi / 4));
  tube.designPoint.value.resize(kRingPoints * a);
  tube.weight.value.resize(kRingPoints * a);
  if (a >= 2) {
    checkCurveLists(strand, degree);
    const M_<float>& knots = strand.vKnot.value;
    StrandCurve curve{strand, degree, knots[unsigned(degree)], knots[unsigned(knots.count - degree)]};
    const bool hasCurve = a > degree;
    RingFrame frame;
    for (int f = 0; f <= a - 2; ++f) {
      const float s = f == 0 ? 0.0f : (float(f) - 0.5f) / float(a - 2);
      // A strand with no more points than its degree has no curve to follow: its rings stand on its
      // points, across the way to its tip.
      Vec3<float> centre = strand.designPoint.value.data[f];
      Vec3<float> direction{0, 0, 0};
      if (hasCurve) {
        centre = curve.at(s);
        direction = s < 1 ? curve.at(s + 0.0001f) - centre : centre - curve.at(s - 0.0001f);
      }
      if (!isFinitePoint(centre)) centre = strand.designPoint.value.data[f];
      if (isZero(direction) || !isFinitePoint(direction))
        direction = strand.designPoint.value.data[a - 1] - centre;
      frame.follow(direction);
      writeRing(tube, f, centre, frame, radius);
    }
  }
  for (int c = 0; c < kRingPoints; ++c) {
    const unsigned i = unsigned((a - 1) * kRingPoints + c);
    tube.designPoint.value[i] = strand.point.value.data[a - 1];
    tube.weight.value[i] = c % 2 == 1 ? cornerWeight : 1.0f;
  }

  tube.weightPoints();
  makeQuadraticBezierSplineKnots(tube.uKnot.value, kRingPoints);
  if (a >= 2) makeIntegerClampedKnots(a, tube.vKnot.value);
  tube.dim.value = {float(kRingPoints), float(a)};
  tube.update();
  tube.beginSP.value = false;
  tube.endSP.value = true;
  tube.cage.value = false;
  tube.uJoinEnds.value = true;
}
