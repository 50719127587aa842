/*
 * Turns lists of turns and lengths into a chain of arcs and straight pieces, and bends points in
 * place around a single arc. buildArcChain walks the lists, starting a segment at the end and
 * angle of the one before; the radius and height queries build a chain, then search it or take its
 * last end. bendPoints works without a chain.
 */
#include "effects/arc_chain.h"

#include <algorithm>
#include <cmath>

#include "nodes/deformers.h"

Vec2<float> ArcSegment::pointAt(float along) const {
  if (radius == 0) return {start.x - along * std::sin(angle), start.y + along * std::cos(angle)};
  const float psi = angle + along / radius;
  return {centre.x + radius * std::cos(psi), centre.y + radius * std::sin(psi)};
}

void buildArcChain(M_<float>& curve, M_<float>& distance, float baseRad, float baseHeight, int segments,
                   std::vector<ArcSegment>& chain) {
  chain.clear();
  Vec2<float> at{baseRad, baseHeight};
  float angle = curve[0], arc = 0;
  for (int k = 1; k <= segments; ++k) {
    ArcSegment s;
    s.length = distance[unsigned(k - 1)];
    s.turn = curve[unsigned(k)];
    s.start = at;
    s.angle = angle;
    s.startArc = arc;
    // For a positive length the radius takes the sign of the turn, which puts the centre on the
    // matching side. From (5, 0) at angle 0, length 2 and turn pi/2 give radius 1.273, centre
    // (3.727, 0) and end (3.727, 1.273). Length 0 gives radius 0: the end stays at the start and
    // the turn makes a corner.
    if (s.turn != 0) {
      s.radius = s.length / s.turn;
      s.centre = {at.x - s.radius * std::cos(angle), at.y - s.radius * std::sin(angle)};
    }
    s.end = s.pointAt(s.length);
    s.sinAngle = std::sin(angle);
    s.cosAngle = std::cos(angle);
    s.top = s.start.y + (s.end.y - s.start.y);
    s.gives = s.length != 0 && (s.radius != 0 || s.cosAngle != 0);
    chain.push_back(s);
    at = s.end;
    angle += s.turn;
    arc += s.length;
  }
}

bool arcChainXAtHeight(const std::vector<ArcSegment>& chain, float y, float& x) {
  const ArcSegment* holding = firstSegmentHolding(chain, y, false);
  if (holding) x = holding->xAt(y);
  return holding;
}

// The chain is built from height 0, so t is measured from its start. The closed test also accepts
// a segment's upper end; at a joint the earlier segment answers.
float arcChainRadiusAt(M_<float>& curve, M_<float>& distance, float baseRad, float t) {
  std::vector<ArcSegment> chain;
  buildArcChain(curve, distance, baseRad, 0, curve.count - 1, chain);
  if (const ArcSegment* holding = firstSegmentHolding(chain, t, true)) return holding->xAt(t);
  return chain.empty() ? baseRad : chain.back().end.x;
}

// distance comes before curve here, the reverse of buildArcChain; both have one type, so a swap
// would still compile.
float arcChainEndRadius(float baseRad, int k, M_<float>& distance, M_<float>& curve) {
  std::vector<ArcSegment> chain;
  buildArcChain(curve, distance, baseRad, 0, k, chain);
  return chain.empty() ? baseRad : chain.back().end.x;
}

float arcChainEndHeight(float baseRad, float baseHeight, int k, M_<float>& distance, M_<float>& curve) {
  std::vector<ArcSegment> chain;
  buildArcChain(curve, distance, baseRad, baseHeight, k, chain);
  return chain.empty() ? baseHeight : chain.back().end.y;
}

// With the start angle in curve[0] and turns after it, the sum is the chain angle after the last
// segment.
float curveAngleSum(const M_<float>& curve) {
  float sum = 0;
  for (float turn : curve) sum += turn;
  return sum;
}

float ccSegmentDistanceSum(Node& node, int i) {
  M_<float>* distance = nullptr;
  if (auto* translate = dynamic_cast<CCTranslate*>(&node)) {
    distance = &translate->distance.value;
    i = std::min(i, distance->count - 1);
  } else if (auto* scale = dynamic_cast<CCScale*>(&node)) {
    distance = &scale->distance.value;
  } else if (auto* bend = dynamic_cast<CCBend*>(&node)) {
    distance = &bend->distance.value;
  }
  float sum = 0;
  if (!distance) return sum;
  for (int k = 0; k <= i; ++k) sum += (*distance)[unsigned(k)];
  return sum;
}

namespace {

void rotatePointsAboutY(M_<Vec3<float>>& points, float angle) {
  if (angle == 0) return;
  const float c = std::cos(angle), s = std::sin(angle);
  for (int i = points.count - 1; i >= 0; --i) {
    Vec3<float>& p = points.data[i];
    const float x = p.x;
    p.x = x * c + p.z * s;
    p.z = p.z * c - x * s;
  }
}

}  // namespace

void bendPoints(M_<Vec3<float>>& points, M_<float>& heights, float from, float to, float angle, float turn) {
  rotatePointsAboutY(points, turn);
  const float length = to - from;
  const float c = std::cos(angle), s = std::sin(angle);
  // Without length the bend is a plain rotation about height from, whatever a point's height;
  // heights is not read.
  if (length == 0) {
    for (Vec3<float>& p : points) {
      const float x = p.x, y = p.y - from;
      p.x = x * c - y * s;
      p.y = y * c + x * s + from;
    }
  } else if (angle != 0) {
    // The arc's centre lies at x = -r, height from. With from 0, to 2 and angle pi/2, r is 1.273:
    // (0, 2) goes to (-1.273, 1.273), and (0, 3), above the segment, runs straight on to (-2.273,
    // 1.273).
    const float r = length / angle;
    for (int i = points.count - 1; i >= 0; --i) {
      Vec3<float>& p = points.data[i];
      const float h = heights[unsigned(i)];
      const float x = p.x, y = p.y;
      if (from <= h && h <= to) {
        const float t = (y - from) / length * angle;
        p.x = (r + x) * std::cos(t) - r;
        p.y = from + (r + x) * std::sin(t);
      } else if (h > to) {
        p.x = c * (r + x) - r - (y - to) * s;
        p.y = c * (y - to) + from + s * (r + x);
      }
    }
  }
  // A segment that does not turn is straight: its points and those above keep their places.
  rotatePointsAboutY(points, -turn);
}
