#pragma once

// The chain of circular arcs of the circular-arc effects and CCLathe: curve[0] is the chain angle
// at the start (the angle of the vector from an arc's centre to its point; 0 starts vertically),
// curve[k] the turn of segment k over the arc length distance[k - 1]. The chain starts at
// (baseRad, baseHeight) of the profile (x the radius or offset, y the height). A segment that
// does not turn is straight; one of no length holds no point.
//
// Lists are read checked: a missing element throws its list (M_<float>*).

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/array.h"
#include "core/values.h"

class Node;

struct ArcSegment {
  Vec2<float> start;
  float angle = 0;  // chain angle at the start
  float turn = 0;
  float length = 0;
  Vec2<float> end;
  float startArc = 0;  // arc length of the chain before this segment
  float radius = 0;    // signed; 0 when straight
  Vec2<float> centre;
  // Taken once when the chain is built, for the height look-ups every deformed point makes.
  float sinAngle = 0, cosAngle = 0;
  float top = 0;       // start.y + (end.y - start.y), the upper bound of the height test
  bool gives = false;  // holds a point (has a length) and, straight, is not horizontal

  // Whether the segment holds height y (ys <= y < ys + h, or <= with closed) and gives an x there.
  bool holdsHeight(float y, bool closed) const {
    return gives && start.y <= y && (closed ? y <= top : y < top);
  }
  // The x of the segment at a height it holds.
  float xAt(float y) const {
    if (radius == 0) return start.x + (y - start.y) * -sinAngle / cosAngle;
    const float s = std::clamp(sinAngle + (y - start.y) / radius, -1.0f, 1.0f);
    return centre.x + radius * std::cos(std::asin(s));
  }
  // The point at arc length along from the segment's start.
  Vec2<float> pointAt(float along) const;
};

// Segments 1 .. segments of the chain.
void buildArcChain(M_<float>& curve, M_<float>& distance, float baseRad, float baseHeight, int segments,
                   std::vector<ArcSegment>& chain);
// The first segment holding height y, or null.
inline const ArcSegment* firstSegmentHolding(const std::vector<ArcSegment>& chain, float y, bool closed) {
  for (const ArcSegment& s : chain)
    if (s.holdsHeight(y, closed)) return &s;
  return nullptr;
}
// The x of the first segment holding height y (half-open test); false when none does.
bool arcChainXAtHeight(const std::vector<ArcSegment>& chain, float y, float& x);

// The chain's x at height t (closed test); the chain's end x when no segment holds t.
float arcChainRadiusAt(M_<float>& curve, M_<float>& distance, float baseRad, float t);
// x and y at the end of segment k from (baseRad, baseHeight); k below 1 is the start.
float arcChainEndRadius(float baseRad, int k, M_<float>& distance, M_<float>& curve);
float arcChainEndHeight(float baseRad, float baseHeight, int k, M_<float>& distance, M_<float>& curve);
float curveAngleSum(const M_<float>& curve);

// distance[0] + ... + distance[i] of a CCScale, CCBend or CCTranslate; 0 below 0. CCTranslate
// clamps i to its last index; the others throw the list beyond it. Other nodes give 0.
float ccSegmentDistanceSum(Node& node, int i);

// Bends the points about z between the heights from and to, in a frame turned about y by turn;
// heights holds each point's height before the bend (at least as many as points).
void bendPoints(M_<Vec3<float>>& points, M_<float>& heights, float from, float to, float angle, float turn);
