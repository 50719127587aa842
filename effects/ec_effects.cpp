// The Generator operation of the elliptic-arc effects and the EvolveCoord build: each reads its
// fitted curve (nodes/ec2) at a point's local height.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/art.h"
#include "nodes/deformers.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Runs change on every point in the local frame whose height the curve holds, with the profile
// value there, and puts the point back into the part's frame; other points are left as they are.
template <class Node, class Change>
void deformOnCurve(const Node& node, M_<Vec3<float>>& list, Change change) {
  for (int i = list.count - 1; i >= 0; --i) {
    Vec3<float>& p = list.data[i];
    Vec3<float> q;
    Matrix::transformPoint(q, node.toLocal, p.x, p.y, p.z);
    float w;
    if (!node.profileAt(q.y, w)) continue;
    if (!change(q, w)) continue;
    Matrix::transformPoint(p, node.toWorld, q.x, q.y, q.z);
  }
}

// 1 / divisor, or 0 for a side whose divisor is 0 (that side is left as it is).
float sideFactor(float divisor) {
  return divisor != 0 ? 1 / divisor : 0;
}

}  // namespace

void ECScale::apply(M_<Vec3<float>>& list, int) {
  const float kxn = sideFactor(negX.value), kxp = sideFactor(posX.value);
  const float kzn = sideFactor(negZ.value), kzp = sideFactor(posZ.value);
  deformOnCurve(*this, list, [&](Vec3<float>& q, float w) {
    if (bNegX.value && q.x < 0 && kxn != 0) q.x *= w * kxn;
    if (bPosX.value && q.x > 0 && kxp != 0) q.x *= w * kxp;
    if (bNegZ.value && q.z < 0 && kzn != 0) q.z *= w * kzn;
    if (bPosZ.value && q.z > 0 && kzp != 0) q.z *= w * kzp;
    return true;
  });
}

void ECShift::apply(M_<Vec3<float>>& list, int) {
  deformOnCurve(*this, list, [&](Vec3<float>& q, float w) {
    const float decay = q.x < 0 ? negDecay.value : posDecay.value;
    if (std::fabs(q.x) > decay || decay <= 0) return false;
    q.x += (0.5f * std::cos(kPi * std::fabs(q.x) / decay) + 0.5f) * w;
    return true;
  });
}

void ECTwist::apply(M_<Vec3<float>>& list, int) {
  deformOnCurve(*this, list, [](Vec3<float>& q, float w) {
    const float a = 2 * kPi * w;
    const float c = std::cos(a), s = std::sin(a);
    const float x = q.x;
    q.x = x * c + q.z * s;
    q.z = q.z * c - x * s;
    return true;
  });
}

// The bend's update lies here with its generator operation, so the class's virtual table does too.
void ECBend::update() {
  if (point.value.count == 0) return;
  updatePlacement(location.value, orientation.value);
  rebuildEC3Curve(point.value, tangent.value, yAngle.value, toWorld, curve);
}

void ECBend::apply(M_<Vec3<float>>& list, int) {
  if (tangent.value.count == 0) return;
  const EC3Curve& c = curve;
  for (int i = list.count - 1; i >= 0; --i) {
    Vec3<float>& p = list.data[i];
    Vec3<float> q;
    Matrix::transformPoint(q, toLocal, p.x, p.y, p.z);
    int seg = -1;
    for (int k = c.distance.count - 2; k >= 0; --k)
      if (c.distance.data[k] <= q.y && q.y <= c.distance.data[k + 1]) {
        seg = k;
        break;
      }
    if (seg < 0) continue;
    const unsigned k = unsigned(seg);
    Vec3<float> r;
    Matrix::transformPoint(r, c.toSegment[k], q.x, q.y, q.z);
    const float along = q.y - c.distance[k];
    Vec3<float> v;
    if (c.straight[k]) {
      v = {r.x, along, r.z};
    } else {
      const double g = c.semiX[k], b = c.semiY[k];
      const double t = double(along) * c.anglePerLength[k];
      const double ex = g * std::cos(t) - g, ey = b * std::sin(t);
      const double nx = g * std::cos(t + 0.00001) - g, ny = b * std::sin(t + 0.00001);
      const double h = std::atan2(ny - ey, nx - ex) - std::numbers::pi / 2;
      v = {float(ex + std::cos(h) * r.x), float(ey + std::sin(h) * r.x), r.z};
    }
    Matrix::transformPoint(p, c.fromSegment[k], v.x, v.y, v.z);
  }
}

void EvolveCoord::doBuild() {
  const int n = std::min(source.value.count, part.value.count);
  if (point.value.count == 0 || n == 0) return;
  location.set(location.value);
  for (int i = 0; i < n; ++i) {
    auto* from = dynamic_cast<Art*>(source.value.data[i].get());
    auto* to = dynamic_cast<Art*>(part.value.data[i].get());
    if (!from || !to || from->coord.value.count != to->coord.value.count) continue;
    M_<Vec3<float>>& target = to->coord.value;
    const M_<Vec3<float>>& blend = from->coord.value;
    for (int j = 0; j < target.count; ++j) {
      Vec3<float>& t = target.data[j];
      Vec3<float> local;
      Matrix::transformPoint(local, toLocal, t.x, t.y, t.z);
      float w;
      if (!profileAt(local.y, w)) continue;
      const Vec3<float>& s = blend.data[j];
      t = {(1 - w) * t.x + w * s.x, (1 - w) * t.y + w * s.y, (1 - w) * t.z + w * s.z};
    }
  }
}
