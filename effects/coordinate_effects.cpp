// The Generator operation of the circular-arc effects and the SurfaceTransform: each moves the
// points handed to it in place.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "effects/arc_chain.h"
#include "effects/lathe_join.h"
#include "nodes/deformers.h"

void SurfaceTransform::apply(M_<Vec3<float>>& list, int first) {
  for (int i = list.count - 1; i >= first && i >= 0; --i) {
    Vec3<float>& p = list.data[i];
    Matrix::transformPoint(p, matrix, p.x, p.y, p.z);
  }
}

namespace {

// The chain of a node with its n - 1 segments from (baseRad, 0).
std::vector<ArcSegment> chainOf(M_<float>& curve, M_<float>& distance, float baseRad) {
  std::vector<ArcSegment> chain;
  buildArcChain(curve, distance, baseRad, 0, curve.count - 1, chain);
  return chain;
}

// The factor of one side: the value times the chain's x over the side's divisor when the side is
// on and the value lies on it; a zero divisor leaves the side as it is.
struct ScaleSide {
  bool on;
  float divisor;
  bool negativeSide;
  bool holds(float v) const { return on && divisor != 0 && (negativeSide ? v < 0 : v > 0); }
};

}  // namespace

void CCScale::apply(M_<Vec3<float>>& list, int) {
  if (curve.value.count == 0) return;
  const ScaleSide sides[4] = {{bNegX.value, negX.value, true}, {bPosX.value, posX.value, false},
                              {bNegZ.value, negZ.value, true}, {bPosZ.value, posZ.value, false}};
  const bool any = bNegX.value || bPosX.value || bNegZ.value || bPosZ.value;
  const std::vector<ArcSegment> chain =
      any ? chainOf(curve.value, distance.value, baseRad.value) : std::vector<ArcSegment>{};
  transformToLocal(list);
  // The sides never change y, so one walk of the chain per point serves all four.
  for (Vec3<float>& p : list) {
    const ScaleSide& xSide = sides[p.x < 0 ? 0 : 1];
    const ScaleSide& zSide = sides[p.z < 0 ? 2 : 3];
    const bool scaleX = xSide.holds(p.x), scaleZ = zSide.holds(p.z);
    float x;
    if ((!scaleX && !scaleZ) || !arcChainXAtHeight(chain, p.y, x)) continue;
    if (scaleX) p.x = p.x * x / xSide.divisor;
    if (scaleZ) p.z = p.z * x / zSide.divisor;
  }
  transformToWorld(list);
}

void CCTranslate::apply(M_<Vec3<float>>& list, int) {
  if (curve.value.count == 0) return;
  const std::vector<ArcSegment> chain = chainOf(curve.value, distance.value, baseRad.value);
  transformToLocal(list);
  for (Vec3<float>& p : list) {
    float x;
    if (arcChainXAtHeight(chain, p.y, x)) p.x += x;
  }
  transformToWorld(list);
}

void CCRingScale::apply(M_<Vec3<float>>& list, int) {
  if (curve.value.count == 0) return;
  const float kxn = 1 / negX.value, kxp = 1 / posX.value, kzn = 1 / negZ.value, kzp = 1 / posZ.value;
  const int n = curve.value.count;
  const float totalHeight = ringCurveOffset(n - 1, distance.value, curve.value);
  const std::vector<ArcSegment> chain = chainOf(curve.value, distance.value, baseRad.value);
  const float endRadius = chain.empty() ? baseRad.value : chain.back().end.x;
  const float c = centerOffset.value;
  constexpr float pi = std::numbers::pi_v<float>;
  transformToLocal(list);
  // A batch of points at a time, each step over the whole batch before the next: one point's
  // steps wait on each other, different points' do not, so their work overlaps.
  constexpr int kBatch = 64;
  float alphas[kBatch], radii[kBatch];
  for (int begin = 0; begin < list.count; begin += kBatch) {
    Vec3<float>* batch = list.data + begin;
    const int count = std::min(kBatch, list.count - begin);
    for (int i = 0; i < count; ++i) {
      if (batch[i].y < 0) continue;
      const float around = std::atan2(batch[i].z, batch[i].x);
      alphas[i] = around + pi / 2 + (around <= -pi / 2 ? 2 * pi : 0);
    }
    for (int i = 0; i < count; ++i) {
      if (batch[i].y < 0) continue;
      const float t = alphas[i] * totalHeight / (2 * pi);
      const ArcSegment* holding = firstSegmentHolding(chain, t, true);
      radii[i] = holding ? holding->xAt(t) : endRadius;
    }
    for (int i = 0; i < count; ++i) {
      Vec3<float>& p = batch[i];
      if (p.y < 0) continue;
      const float rho = std::sqrt(p.x * p.x + p.z * p.z);
      const float beta = alphas[i] + pi / 2;
      // Taken side by side, the two become one call that gives both.
      const float sinBeta = std::sin(beta), cosBeta = std::cos(beta);
      const float kz = p.z > 0 ? kzp : kzn, kx = p.x > 0 ? kxp : kxn;
      if (std::isfinite(kz)) p.z = -sinBeta * ((rho - c) * radii[i] * kz + c);
      if (std::isfinite(kx)) p.x = -cosBeta * ((rho - c) * radii[i] * kx + c);
    }
  }
  transformToWorld(list);
}

void CCBend::apply(M_<Vec3<float>>& list, int) {
  const int n = curve.value.count;
  if (n == 0) return;
  transformToLocal(list);
  // The heights before bending decide which segment each point follows.
  M_<float>& heights = g_effectScratch.bendHeights;
  heights.resize(list.count);
  for (int i = list.count - 1; i >= 0; --i) heights.data[i] = list.data[i].y;

  M_<float>& d = distance.value;
  M_<float>& turns = yAngle.value;
  for (int seg = n - 2; seg >= 1; --seg) {
    float from = 0, twist = 0;
    for (int k = 0; k < seg; ++k) from += d[unsigned(k)];
    for (int k = 0; k <= seg; ++k) twist += turns[unsigned(k)];
    bendPoints(list, heights, from, from + d[unsigned(seg)], curve.value[unsigned(seg + 1)], twist);
  }
  if (n >= 2) {
    bendPoints(list, heights, 0, d[0], curve.value[1], turns[0]);
    const float threshold = std::trunc(location.value.y);
    const Rotation turn{0, 0, 1, curve.value[0]};
    for (int i = list.count - 1; i >= 0; --i)
      if (heights.data[i] >= threshold) list.data[i] = turn.rotateVector(list.data[i]);
  }
  transformToWorld(list);
}
