#include "nurbs/patch_sampling.h"

#include <cmath>

#include "nurbs/bspline.h"
#include "nurbs/point_math.h"

namespace {

// The parameter step of the normal's difference quotients, taken backward at the upper border.
constexpr float kNormalStep = 0.0001f;

enum class Sample { outside, point, notFinite };

// Evaluates normalised positions on a checked net. The last column comes either from the patch's
// cache or from a copy of the current points.
class Sampler {
 public:
  Sampler(const PatchNet& net, const Vec3<float>* lastPoints, const float* lastWeights)
      : net_(net),
        nU_(net.columns()),
        nV_(net.rows()),
        p_(net.uDegree),
        q_(net.vDegree),
        lastPoints_(lastPoints),
        lastWeights_(lastWeights) {
    uStart_ = net.uKnot[unsigned(p_)];
    uRange_ = net.uKnot[unsigned(net.uKnot.count - p_)] - uStart_;
    vStart_ = net.vKnot[unsigned(q_)];
    vRange_ = net.vKnot[unsigned(net.vKnot.count - q_)] - vStart_;
  }

  // One wrap of u, the domain test, then the point.
  Sample at(float u, float v, Vec3<float>& point) const {
    if (u > 1.0f) u -= 1.0f;
    if (u < 0.0f || v < 0.0f || v > 1.0f) return Sample::outside;
    return inDomain(u, v, point);
  }

  // The point and the normal, after the same wrap and domain test. The normal comes from forward
  // differences (backward at the upper borders, which flips the cross product's sense back).
  Sample withNormal(float u, float v, Vec3<float>& point, Vec3<float>& normal) const {
    if (u > 1.0f) u -= 1.0f;
    if (u < 0.0f || v < 0.0f || v > 1.0f) return Sample::outside;
    Vec3<float> p0, p1, p2;
    const Sample first = inDomain(u, v, p0);
    if (first != Sample::point) return first;
    bool flip = false;
    float u1 = u + kNormalStep;
    if (u1 > 1.0f) {
      u1 -= 2.0f * kNormalStep;
      flip = true;
    }
    float v1 = v + kNormalStep;
    if (v1 > 1.0f) {
      v1 -= 2.0f * kNormalStep;
      flip = !flip;
    }
    if (inDomain(u1, v1, p1) != Sample::point || inDomain(u, v1, p2) != Sample::point)
      return Sample::notFinite;
    Vec3<float> n;
    Vec3<float>::normalize(n, cross(minus(p2, p0), minus(p1, p0)));
    if (!isFinitePoint(n)) return Sample::notFinite;
    point = p0;
    normal = flip ? n : scaled(n, -1.0f);
    return Sample::point;
  }

  // A point and its neighbours one step along u and along v, for the ring builder's frame.
  Sample withNeighbours(float u, float v, Vec3<float>& point, Vec3<float>& alongU, Vec3<float>& alongV,
                        bool& flip) const {
    if (u > 1.0f) u -= 1.0f;
    if (u < 0.0f || v < 0.0f || v > 1.0f) return Sample::outside;
    const Sample first = inDomain(u, v, point);
    if (first != Sample::point) return first;
    const Steps steps = stepsFrom(u, v);
    if (inDomain(steps.u, v, alongU) != Sample::point || inDomain(u, steps.v, alongV) != Sample::point)
      return Sample::notFinite;
    flip = steps.flip;
    return Sample::point;
  }

 private:
  // One step forward in each parameter, backward at the upper border; each backward step flips
  // the sense of the difference vectors' cross product.
  struct Steps {
    float u, v;
    bool flip;
  };
  static Steps stepsFrom(float u, float v) {
    Steps steps{u + kNormalStep, v + kNormalStep, false};
    if (steps.u > 1.0f) {
      steps.u -= 2.0f * kNormalStep;
      steps.flip = true;
    }
    if (steps.v > 1.0f) {
      steps.v -= 2.0f * kNormalStep;
      steps.flip = !steps.flip;
    }
    return steps;
  }

  Sample inDomain(float u, float v, Vec3<float>& point) const {
    const float U = uStart_ + u * uRange_;
    const float V = vStart_ + v * vRange_;
    Vec3<float> result;
    if (u == 1.0f) {
      result = nurbsCurvePoint3(nV_ - 1, q_, net_.vKnot.data, lastPoints_, lastWeights_, V);
    } else if (v == 1.0f) {
      const int lastRow = nU_ * (nV_ - 1);
      result = nurbsCurvePoint3(nU_ - 1, p_, net_.uKnot.data, net_.points.data + lastRow,
                                net_.weights.data + lastRow, U);
    } else if (!nurbsSurfacePoint(net_.uKnot.data, net_.vKnot.data, nU_, nV_, p_ + 1, q_ + 1,
                                  net_.points.data, net_.weights.data, U, V, result)) {
      return Sample::outside;
    }
    if (!isFinitePoint(result)) return Sample::notFinite;
    point = result;
    return Sample::point;
  }

  const PatchNet& net_;
  int nU_, nV_, p_, q_;
  const Vec3<float>* lastPoints_;
  const float* lastWeights_;
  float uStart_ = 0, uRange_ = 0, vStart_ = 0, vRange_ = 0;
};

// The last column of the current weighted points and their weights.
struct LastColumnCopy {
  M_<Vec3<float>> points;
  M_<float> weights;

  explicit LastColumnCopy(const PatchNet& net) {
    const int nU = net.columns(), nV = net.rows();
    points.resize(nV);
    weights.resize(nV);
    for (int r = 0; r < nV; ++r) {
      points[unsigned(r)] = net.points[unsigned(r * nU + nU - 1)];
      weights[unsigned(r)] = net.weights[unsigned(r * nU + nU - 1)];
    }
  }
};

SampleReport evaluateEntries(const Sampler& sampler, M_<Vec3<float>>& list, int first) {
  SampleReport report;
  for (int i = list.count - 1; i >= first; --i) {
    Vec3<float>& entry = list[unsigned(i)];
    if (sampler.at(entry.x, entry.y, entry) == Sample::notFinite) ++report.notFinite;
  }
  return report;
}

void transformEntries(const Matrix* transform, M_<Vec3<float>>& list, int first) {
  if (!transform) return;
  for (int i = list.count - 1; i >= first; --i) {
    Vec3<float>& entry = list[unsigned(i)];
    Matrix::transformPoint(entry, *transform, entry.x, entry.y, entry.z);
  }
}

// The frame of a ring at S: it carries (0, -1, 0) onto the surface's u direction.
Rotation ringFrame(const Vec3<float>& point, const Vec3<float>& alongU, const Vec3<float>& alongV,
                   bool flip) {
  Vec3<float> du, dv;
  Vec3<float>::normalize(du, minus(alongU, point));
  const Rotation toMinusY = Rotation::fromTo(du, Vec3<float>{0.0f, -1.0f, 0.0f});
  Vec3<float>::normalize(dv, toMinusY.rotateVector(minus(alongV, point)));
  const Rotation toX = Rotation::fromTo(dv, Vec3<float>{flip ? -1.0f : 1.0f, 0.0f, 0.0f});
  return toX.inverse() * toMinusY.inverse();
}

void layRing(PatchNet& target, int row, const Vec3<float>& centre, const Rotation& frame) {
  constexpr float kRadius = 0.001f;
  constexpr double kFullTurn = 6.283185307179586;
  const int nU = target.columns();
  for (int c = 0; c < nU; ++c) {
    const double a = nU > 1 ? c * kFullTurn / (nU - 1) : 0.0;
    const Vec3<float> offset{kRadius * static_cast<float>(std::cos(a)), 0.0f,
                             kRadius * static_cast<float>(std::sin(a))};
    target.designPoints[unsigned(row * nU + c)] = plus(centre, frame.rotateVector(offset));
  }
}

}  // namespace

SplineFault checkSamplingNet(const PatchNet& net) {
  // Evaluation uses the degrees that the last regeneration derived, so those are what is checked.
  const SplineFault fault =
      checkPatchNet(net, static_cast<float>(net.uDegree + 1), static_cast<float>(net.vDegree + 1));
  if (fault != SplineFault::none) return fault;
  const int count = net.columns() * net.rows();
  if (count == 0 || net.points.count != count) return SplineFault::pointCountMismatch;
  if (net.lastColumnPoints.count != net.rows() || net.lastColumnWeights.count != net.rows())
    return SplineFault::pointCountMismatch;
  return SplineFault::none;
}

SampleReport evaluateUVList(const PatchNet& net, M_<Vec3<float>>& list, int first) {
  const SplineFault fault = checkSamplingNet(net);
  if (fault != SplineFault::none) return {fault, 0};
  const Sampler sampler(net, net.lastColumnPoints.data, net.lastColumnWeights.data);
  return evaluateEntries(sampler, list, first);
}

SampleReport generateUVList(const PatchNet& net, M_<Vec3<float>>& list, int first, const Matrix* transform) {
  const SplineFault fault = checkSamplingNet(net);
  if (fault != SplineFault::none) return {fault, 0};
  const LastColumnCopy lastColumn(net);
  const Sampler sampler(net, lastColumn.points.data, lastColumn.weights.data);
  const SampleReport report = evaluateEntries(sampler, list, first);
  transformEntries(transform, list, first);
  return report;
}

SampleReport evaluateUVListWithNormals(const PatchNet& net, M_<Vec3<float>>& points, M_<Vec3<float>>& normals,
                                       int first, const Matrix* transform) {
  const SplineFault fault = checkSamplingNet(net);
  if (fault != SplineFault::none) return {fault, 0};
  normals.resize(points.count);
  const Sampler sampler(net, net.lastColumnPoints.data, net.lastColumnWeights.data);
  SampleReport report;
  for (int i = points.count - 1; i >= first; --i) {
    Vec3<float>& point = points[unsigned(i)];
    if (sampler.withNormal(point.x, point.y, point, normals[unsigned(i)]) == Sample::notFinite)
      ++report.notFinite;
  }
  transformEntries(transform, points, first);
  return report;
}

Vec3<float> normalAtUV(const PatchNet& net, float u, float v) {
  const Vec3<float> up{0.0f, 0.0f, 1.0f};
  if (checkSamplingNet(net) != SplineFault::none) return up;
  const Sampler sampler(net, net.lastColumnPoints.data, net.lastColumnWeights.data);
  Vec3<float> point, normal;
  return sampler.withNormal(u, v, point, normal) == Sample::point ? normal : up;
}

SampleReport ringRowsOnSurface(const PatchNet& surface, int& next, const M_<Vec2<float>>& path,
                               PatchNet& target) {
  const SplineFault fault = checkSamplingNet(surface);
  if (fault != SplineFault::none) return {fault, 0};
  const Sampler sampler(surface, surface.lastColumnPoints.data, surface.lastColumnWeights.data);
  SampleReport report;
  const int nU = target.columns(), nV = target.rows();
  for (int r = 0; r < nV; ++r) {
    if (next >= path.count) break;
    const Vec2<float> uv = path[unsigned(next++)];
    Vec3<float> point, alongU, alongV;
    bool flip = false;
    const Sample sample = sampler.withNeighbours(uv.x, uv.y, point, alongU, alongV, flip);
    if (sample == Sample::notFinite) ++report.notFinite;
    if (sample != Sample::point) continue;
    if (r < nV - 1) {
      layRing(target, r, point, ringFrame(point, alongU, alongV, flip));
      continue;
    }
    for (int c = 0; c < nU; ++c) target.designPoints[unsigned(r * nU + c)] = point;
  }
  weightPoints(target);
  regeneratePatchNet(target);
  return report;
}
