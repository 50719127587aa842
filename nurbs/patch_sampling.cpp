#include "nurbs/patch_sampling.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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
    const Steps steps = stepsFrom(u, v);
    if (inDomain(steps.u, steps.v, p1) != Sample::point || inDomain(u, steps.v, p2) != Sample::point)
      return Sample::notFinite;
    Vec3<float> n;
    Vec3<float>::normalize(n, cross(minus(p2, p0), minus(p1, p0)));
    if (!isFinitePoint(n)) return Sample::notFinite;
    point = p0;
    normal = steps.flip ? n : scaled(n, -1.0f);
    return Sample::point;
  }

  // The knot parameters of normalised positions.
  float knotU(float u) const { return uStart_ + u * uRange_; }
  float knotV(float v) const { return vStart_ + v * vRange_; }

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
    const float U = knotU(u);
    const float V = knotV(v);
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

// The basis records of the parameter values met so far, found by the value's bits. Lists that
// tessellate are grids, so each row and each column value is worked out once; walking a grid
// meets the column values in the same order row after row, so the record next to the last one
// found is tried before the table.
class BasisCache {
 public:
  BasisCache(int n, int p, const float* knots) : n_(n), p_(p), knots_(knots) {}

  const KnotBasisWithDerivative& at(float t) {
    uint32_t key;
    std::memcpy(&key, &t, sizeof key);
    if (!records_.empty()) {
      if (records_[last_].key == key) return records_[last_].basis;
      if (last_ > 0 && records_[last_ - 1].key == key) return records_[--last_].basis;
      if (last_ + 1 < records_.size() && records_[last_ + 1].key == key) return records_[++last_].basis;
    }
    last_ = find(key, t);
    return records_[last_].basis;
  }

 private:
  struct Record {
    uint32_t key;
    KnotBasisWithDerivative basis;
  };
  size_t slotOf(uint32_t key) const { return (key * 0x9E3779B1u) >> shift_ & mask_; }

  size_t find(uint32_t key, float t) {
    if (2 * (records_.size() + 1) > slots_.size()) rehash(std::max<size_t>(64, slots_.size() * 2));
    size_t slot = slotOf(key);
    for (; slots_[slot] != kNoSlot; slot = (slot + 1) & mask_)
      if (records_[slots_[slot]].key == key) return slots_[slot];
    records_.push_back({key, {}});
    knotBasisWithDerivativeAt(n_, p_, knots_, t, records_.back().basis);
    slots_[slot] = records_.size() - 1;
    return slots_[slot];
  }

  void rehash(size_t size) {
    slots_.assign(size, kNoSlot);
    mask_ = size - 1;
    shift_ = 32 - std::countr_zero(size);
    for (size_t i = 0; i < records_.size(); ++i) {
      size_t slot = slotOf(records_[i].key);
      while (slots_[slot] != kNoSlot) slot = (slot + 1) & mask_;
      slots_[slot] = i;
    }
  }

  static constexpr size_t kNoSlot = ~size_t(0);
  int n_, p_;
  const float* knots_;
  std::vector<Record> records_;
  std::vector<size_t> slots_;  // record indices by hash of the key
  size_t mask_ = 0;
  int shift_ = 0;
  size_t last_ = 0;
};

// One entry between the two halves of AnalyticNormals' sample: its position after the wrap and,
// inside the domain, the surface point with its tangents.
struct PendingNormal {
  float u = 0, v = 0;
  bool inside = false;
  SurfacePointAndTangents tangents;
};

// Points with normals from the surface's partial derivatives. The points are the sampler's, bit for
// bit; where the tangents give no normal (a pole, a collapsed row or column) the sampler's
// difference quotients take over, as they always did there.
class AnalyticNormals {
 public:
  AnalyticNormals(const PatchNet& net, const Sampler& sampler)
      : net_(net),
        sampler_(sampler),
        nU_(net.columns()),
        nV_(net.rows()),
        p_(net.uDegree),
        q_(net.vDegree),
        uCache_(nU_ - 1, p_, net.uKnot.data),
        vCache_(nV_ - 1, q_, net.vKnot.data),
        uLow_(net.uKnot[unsigned(p_)]),
        uHigh_(net.uKnot[unsigned(nU_)]),
        vLow_(net.vKnot[unsigned(q_)]),
        vHigh_(net.vKnot[unsigned(nV_)]) {
    homogeneous_.resize(size_t(net.points.count));
    for (int i = 0; i < net.points.count; ++i) {
      const Vec3<float>& point = net.points[unsigned(i)];
      homogeneous_[size_t(i)] = {point.x, point.y, point.z, net.weights[unsigned(i)]};
    }
  }

  // The first half of a sample: the wrap, the domain test, and inside the domain the point with
  // its tangents. A grid's entries are taken a batch at a time through this half and then the
  // other, so the work of neighbouring entries, which does not depend on each other, overlaps.
  void prepare(float u, float v, PendingNormal& pending) {
    pending.inside = false;
    if (u > 1.0f) u -= 1.0f;
    pending.u = u;
    pending.v = v;
    if (u < 0.0f || v < 0.0f || v > 1.0f) return;
    const float U = sampler_.knotU(u);
    const float V = sampler_.knotV(v);
    if (U < uLow_ || U > uHigh_ || V < vLow_ || V > vHigh_) return;
    pending.tangents =
        surfacePointAndTangentsFromBasis(uCache_.at(U), p_, vCache_.at(V), q_, nU_, homogeneous_.data());
    pending.inside = true;
  }

  // The second half: the normal from the tangents, or at a pole their limit, or else the sampler's
  // difference quotients; the borders take their points from the edge curves, as the sampler does.
  Sample finish(const PendingNormal& pending, Vec3<float>& point, Vec3<float>& normal) {
    if (!pending.inside) return Sample::outside;
    const float u = pending.u, v = pending.v;
    const SurfacePointAndTangents& s = pending.tangents;
    Vec3<float> n;
    if (!unitNormal(s.du, s.dv, n) && !limitNormalAtCollapse(u, v, s, n))
      return sampler_.withNormal(u, v, point, normal);
    Vec3<float> surfacePoint = s.point;
    if (u == 1.0f || v == 1.0f) {
      const Sample border = sampler_.at(u, v, surfacePoint);
      if (border != Sample::point) return border;
    }
    if (!isFinitePoint(surfacePoint)) return Sample::notFinite;
    point = surfacePoint;
    normal = n;
    return Sample::point;
  }

  Sample at(float u, float v, Vec3<float>& point, Vec3<float>& normal) {
    PendingNormal pending;
    prepare(u, v, pending);
    return finish(pending, point, normal);
  }

 private:
  static float length2(const Vec3<float>& a) { return a.x * a.x + a.y * a.y + a.z * a.z; }

  // At a row collapsed to a point (a pole) dS/du vanishes and grows as d2S/dudv times the distance
  // in v, so the normal there is the limit d2S/dudv x dS/dv, its sense taken from the side of the
  // patch that lies beyond the row; a collapsed column likewise. Assumes the collapse lies on the
  // border nearer to (u, v).
  bool limitNormalAtCollapse(float u, float v, const SurfacePointAndTangents& s, Vec3<float>& normal) {
    const float du2 = length2(s.du), dv2 = length2(s.dv);
    if (du2 == dv2) return false;
    const KnotBasisWithDerivative& bu = uCache_.at(sampler_.knotU(u));
    const KnotBasisWithDerivative& bv = vCache_.at(sampler_.knotV(v));
    const Vec3<float> twist =
        surfaceTwistFromBasis(bu, p_, bv, q_, nU_, net_.points.data, net_.weights.data, s);
    if (du2 < dv2) return unitNormal(v > 0.5f ? scaled(twist, -1.0f) : twist, s.dv, normal);
    return unitNormal(s.du, u > 0.5f ? scaled(twist, -1.0f) : twist, normal);
  }

  // a x b normalised; false where the vectors are (nearly) parallel or one vanishes beside the other.
  static bool unitNormal(const Vec3<float>& a, const Vec3<float>& b, Vec3<float>& normal) {
    const Vec3<float> c = cross(a, b);
    const float crossLength2 = length2(c);
    const float a2 = length2(a), b2 = length2(b);
    // A vector that is only rounding noise beside the other (at a pole) gives no direction either.
    constexpr float kLeastRatio2 = 1e-10f;
    constexpr float kLeastSine2 = 1e-10f;
    if (!(a2 > kLeastRatio2 * b2) || !(b2 > kLeastRatio2 * a2)) return false;
    if (!(crossLength2 > kLeastSine2 * a2 * b2) || !std::isfinite(crossLength2)) return false;
    const float inverse = 1.0f / std::sqrt(crossLength2);
    normal = {c.x * inverse, c.y * inverse, c.z * inverse};
    return true;
  }

  const PatchNet& net_;
  const Sampler& sampler_;
  int nU_, nV_, p_, q_;
  BasisCache uCache_, vCache_;
  float uLow_, uHigh_, vLow_, vHigh_;  // the knot domain
  std::vector<HomogeneousPoint> homogeneous_;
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
  AnalyticNormals analytic(net, sampler);
  SampleReport report;
  constexpr int kBatch = 64;
  PendingNormal pending[kBatch];
  const int lowest = std::max(first, 0);
  for (int top = points.count - 1; top >= lowest; top -= kBatch) {
    const int bottom = std::max(lowest, top - kBatch + 1);
    for (int i = top; i >= bottom; --i)
      analytic.prepare(points.data[i].x, points.data[i].y, pending[top - i]);
    for (int i = top; i >= bottom; --i)
      if (analytic.finish(pending[top - i], points.data[i], normals.data[i]) == Sample::notFinite)
        ++report.notFinite;
  }
  // An entry below 0 throws the list, as its checked read always did.
  if (first < 0) throw &points;
  transformEntries(transform, points, first);
  return report;
}

Vec3<float> normalAtUV(const PatchNet& net, float u, float v) {
  const Vec3<float> up{0.0f, 0.0f, 1.0f};
  if (checkSamplingNet(net) != SplineFault::none) return up;
  const Sampler sampler(net, net.lastColumnPoints.data, net.lastColumnWeights.data);
  AnalyticNormals analytic(net, sampler);
  Vec3<float> point, normal;
  return analytic.at(u, v, point, normal) == Sample::point ? normal : up;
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
