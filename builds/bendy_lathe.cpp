/*
 * Turns a weighted spine, ring radii and ring positions into the control net of one patch and sets
 * up the Stem that tessellates it. update() leads: it derives the design spine, has writeRings()
 * place the rings, maps and weights the net, lays the knots, and updates the patch before the
 * Stem. spinePoint() uses the degree update() last took from order, so a changed order needs an
 * update() before the curve is sampled.
 */
#include "builds/bendy_lathe.h"

#include <cmath>

#include "builds/color_sweep.h"
#include "builds/lathe_profile.h"
#include "model/stem.h"
#include "model/transform_matrices.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

Vec3<float> normalised(const Vec3<float>& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector comes back unchanged, which avoids a division by zero where two spine samples
  // coincide.
  return length == 0 ? v : scaledPoint(v, 1 / length);
}

}  // namespace

BendyLathe::BendyLathe() : NodeClass(Vec3<float>{1, 1, 1}) {
  setFields(&showRingControlPoints, &point, &designPoint, &weight, &knot, &order, &radius, &at, &staves,
            &bands, &color, &scale, &rotation, &translation, &mirror, &insideOut, &descendants, &part,
            &textureMapper, &setup);
  point.value = M_<Vec3<float>>{{0, 0, 0},    {0, 0.1f, 0}, {0, 0.3f, 0}, {0, 0.5f, 0},
                                {0, 0.7f, 0}, {0, 0.9f, 0}, {0, 1, 0}};
  designPoint.value = point.value;
  weight.value = M_<float>{1, 1, 1, 1, 1, 1, 1};
  // Ten knots for seven points of order 3: the count must be points plus order.
  knot.value = M_<float>{0, 0, 0, 1, 2, 3, 4, 5, 5, 5};
  radius.value.resize(12);
  for (float& r : radius.value) r = 0.1f;
  at.value = M_<float>{0, .05f, .15f, .25f, .35f, .45f, .55f, .65f, .75f, .85f, .95f, 1};

  patchList.append(makeOwnedPatch());
  Stem& own = stem();
  own.xCentred.value = false;
  own.bands.value.resize(1);
}

Stem& BendyLathe::stem() {
  return latheStem(patch());
}

Vec3<float> BendyLathe::spinePoint(float u) {
  const int n = point.value.count;
  // Both checks come before the evaluator, which gets bare pointers and cannot see a list that is
  // too short.
  if (weight.value.count < n) throw &weight.value;
  if (checkSplineDirection(float(degree + 1), n, knot.value.data, knot.value.count) != SplineFault::none)
    throw &knot.value;
  return nurbsCurvePoint3(n - 1, degree, knot.value.data, point.value.data, weight.value.data, u);
}

// ---------------------------------------------------------------------------
// Field handlers

void BendyLathe::setWeights(const M_<float>& weights) {
  weight.value = weights;
  reweightElement(point.value, designPoint.value, weight.value, elementIndices[0u]);
}

void BendyLathe::setDesignPoints(const M_<Vec3<float>>& design) {
  // The edit goes into the weighted point list; update() then derives designPoint from it again.
  takeDesignElement(point.value, design, weight.value, elementIndices[0u]);
  update();
  showAid();
}

// ---------------------------------------------------------------------------
// Regeneration

// Ring k is written into row j; a ring inside the patch is the middle row of a quadratic arc, so the
// row after it is a junction whose points the patch's regeneration puts midway between its
// neighbours: only its weights are written here.
void BendyLathe::writeRings(int rows) {
  NurbsPatch& net = patch();
  const int columns = ringPoints();
  // With 4 arcs the step is 45 degrees and a ring has 9 columns. Even columns lie on the circle;
  // odd ones are arc corners, pushed out to 1.4142 r with weight 0.7071. Column 8 returns to
  // column 0, at -z in the ring's frame.
  const double step = kPi / controlStaves;
  const float cornerWeight = float(std::cos(step));
  // The default knots give 0 and 5, so an `at` of 0.5 samples the spine at 2.5.
  const float lo = knot.value[unsigned(degree)];
  const float hi = knot.value[unsigned(knot.value.count - degree)];
  Rotation frame;
  for (int j = 0, k = 0; j < rows; ++j, ++k) {
    const float a = at.value[unsigned(k)];
    const Vec3<float> centre = spinePoint(lo + a * (hi - lo));
    ringCentres[unsigned(k)] = centre;
    // The direction is a difference over a short step ahead; at the end of the spine it looks back
    // instead, to stay inside the knot range.
    const Vec3<float> direction = a < 1 ? spinePoint(lo + (a + 0.0001f) * (hi - lo)) - centre
                                        : centre - spinePoint(lo + (a - 0.0001f) * (hi - lo));
    frame = frame * Rotation::fromTo(frame.rotateVector({0, 1, 0}), normalised(direction));
    ringFrames[unsigned(k)] = frame;
    const float r = radius.value[unsigned(k)];
    for (int c = 0; c < columns; ++c) {
      const double reach = c % 2 == 1 ? r * cornerScale : r;
      const Vec3<float> around{float(-std::sin(c * step) * reach), 0, float(-std::cos(c * step) * reach)};
      const unsigned i = unsigned(j * columns + c);
      net.designPoint.value[i] = centre + frame.rotateVector(around);
      net.weight.value[i] = c % 2 == 1 ? cornerWeight : 1.0f;
    }
    // Four radii make 5 rows: rings 0 and 1 take rows 0 and 1, row 2 is the junction, and rings 2
    // and 3 take rows 3 and 4. The end rings get no junction beside them.
    if (j > 0 && j < rows - 2) {
      ++j;
      for (int c = 0; c < columns; ++c)
        net.weight.value[unsigned(j * columns + c)] = c % 2 == 1 ? cornerWeight : 1.0f;
    }
  }
}

void BendyLathe::update() {
  modelMatrix = buildMatrix();
  inverseModelMatrix = inverseTransformMatrix(scale.value, rotation.value, translation.value);
  NurbsPatch& net = patch();
  Stem& own = stem();
  textureStem(own, textureMapper.value.count > 0 ? textureMapper.value[0u].get() : nullptr);
  // Set before writeRings(), whose spine samples depend on it.
  degree = order.value - 1;

  const int n = point.value.count;
  // Counting down makes a weight list shorter than the spine throw at the first step, before any
  // design point is overwritten.
  designPoint.value.resize(n);
  for (int i = n - 1; i >= 0; --i)
    designPoint.value.data[i] = unweighted(point.value.data[i], weight.value[unsigned(i)]);
  // Without a part or a spine the patch keeps its last net; the matrices, texture and design spine
  // are already current.
  if (!part.value || n == 0) return;

  cornerScale = 1 / std::cos(kPi / controlStaves);
  const int columns = ringPoints();
  const int rows = 2 * radius.value.count - 3;
  ringFrames.resize(at.value.count);
  ringCentres.resize(at.value.count);
  net.designPoint.value.resize(columns * rows);
  net.weight.value.resize(columns * rows);
  writeRings(rows);

  // The matrix applies to unweighted points, so weighting has to follow it; a translation added to
  // weighted points would misplace the arc corners.
  for (Vec3<float>& p : net.designPoint.value) p = mappedPoint(modelMatrix, p);
  net.weightPoints();
  net.insideOut.value = insideOut.value;
  net.mirror.value = mirror.value;
  if (insideOut.value) {
    net.setInsideOutWithStems();
    net.reverseRowPointsAndWeights();
  }
  // Both counts are odd, as quadratic arcs sharing their end points need: 9 columns hold 4 arcs.
  makeQuadraticBezierSplineKnots(net.uKnot.value, columns);
  makeQuadraticBezierSplineKnots(net.vKnot.value, rows);
  net.dim.value = {float(columns), float(rows)};
  net.update();

  own.staves.value = M_<int>{staves.value};
  own.bands.value = M_<int>{bands.value};
  own.part.value.resize(0);
  own.part.value.append(part.value);
  // Only an exact 0 closes an end; a radius of 0.0001 still leaves a tiny ring.
  own.beginSP.value = net.beginSP.value = radius.value[0u] == 0;
  own.endSP.value = net.endSP.value = radius.value[unsigned(radius.value.count - 1)] == 0;

  colorSweep->update();
  own.update();
}

float spineParameterAtHeight(BendyLathe& lathe, float targetY, float first, float last) {
  const auto y = [&](float t) { return lathe.spinePoint(first + t * (last - first)).y; };
  float t = 0.5f, low = 0, high = 1;
  for (int halvings = 0; halvings < 60 && std::fabs(targetY - y(t)) >= 0.000001f; ++halvings) {
    if (y(t) < targetY)
      low = t;
    else
      high = t;
    // For a spine whose y equals t and a target of 0.7, t goes 0.5, 0.75, 0.625 and on towards
    // 0.7.
    const float next = low + (high - low) * 0.5f;
    // The midpoint has rounded to the same float, so further halvings could not move t.
    if (next == t) break;
    t = next;
  }
  return t;
}
