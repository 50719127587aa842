// The lathe generators: CCLathe revolves a chain of circular arcs, ECLathe an elliptic-arc curve,
// and ECSyncBend lays such a curve in y and z. Normally their input points are lathe parameters
// (x an angle around the lathe's y axis, y a distance along the profile); while a branch join runs
// they are 3D points, and the join step hands the seam solve a reversed copy of the lathe.

#include <cmath>
#include <utility>
#include <vector>

#include "core/editor_state.h"
#include "effects/arc_chain.h"
#include "effects/bezier_effects.h"
#include "effects/effect_operations.h"
#include "effects/lathe_join.h"
#include "model/stem_layout.h"
#include "nodes/deformers.h"

EffectScratch g_effectScratch;
EDITOR_STATE(g_effectScratch)

namespace {

// Puts back what it kept when it goes out of scope, thrown or not.
template <class Restore>
class OnExit {
 public:
  explicit OnExit(Restore restore) : restore(std::move(restore)) {}
  // This also runs while an exception unwinds, so restore itself must not throw: that would end
  // the program.
  ~OnExit() { restore(); }
  // A copy would run restore a second time.
  OnExit(const OnExit&) = delete;
  OnExit& operator=(const OnExit&) = delete;

 private:
  Restore restore;
};

// The segment of the chain holding distance s (half-open), or none.
const ArcSegment* segmentAtDistance(const std::vector<ArcSegment>& chain, float s) {
  // A boundary belongs to the later segment: with lengths 2 and 3 from 0, s = 2 is in the second
  // and s = 5 in none.
  for (const ArcSegment& segment : chain)
    if (segment.startArc <= s && s < segment.startArc + segment.length) return &segment;
  return nullptr;
}

}  // namespace

M_<float>& latheBandDistances(const M_<float>& segmentLengths, const M_<int>& bands, M_<float>& boundaries,
                              M_<float>& lengths) {
  if (bands.count == segmentLengths.count)
    subdivideSegmentDistances(boundaries, bands, segmentLengths);
  else
    boundaries.resize(0);
  lengths = segmentLengths;
  return lengths;
}

void solveWithReversedCopy(M_<Ptr<Node>>& generators, Node& copy, LatheJoin& join) {
  // kept holds the original while its slot points at the copy. The guard puts it back even when
  // the solve throws, so the copy stands in for the first generator only during this call.
  Ptr<Node> kept = generators[0];
  OnExit restore([&] { generators.data[0] = kept; });
  generators.data[0] = Ptr<Node>(&copy);
  join.solveSourcePoints();
}

void applyCCLathe(CCLathe& lathe, M_<Vec3<float>>& list, int first) {
  M_<float>& d = lathe.distance.value;
  M_<float>& c = lathe.curve.value;
  if (d.count == 0) return;
  if (c.count < 2) throw &c;
  const float lastDistance = d.data[d.count - 1], lastTurn = c.data[c.count - 1];
  OnExit restore([&] {
    d.data[d.count - 1] = lastDistance;
    c.data[c.count - 1] = lastTurn;
  });
  // Doubling both length and turn of the last arc keeps its radius (length over turn, 2 / 0.5 = 4
  // / 1) and carries it on past the profile's end, so points a little beyond still find a segment.
  // These are the node's own fields, hence the guard above.
  d.data[d.count - 1] = 2 * lastDistance;
  c.data[c.count - 1] = 2 * lastTurn;
  std::vector<ArcSegment> chain;
  const float baseRad = lathe.baseRad.value;
  buildArcChain(c, d, baseRad, lathe.baseHeight, c.count - 1, chain);

  const bool parameters = g_branchJoinMode == 0;
  for (int i = parameters ? std::max(first, 0) : 0; i < list.count; ++i) {
    Vec3<float>& p = list.data[i];
    // In a join the distance comes from the radius: x 3, z 4 and a base radius of 2 give s = 3.
    const float s = parameters ? p.y : std::sqrt(p.x * p.x + p.z * p.z) - baseRad;
    const ArcSegment* segment = segmentAtDistance(chain, s);
    if (!segment) continue;
    const Vec2<float> rh = segment->pointAt(s - segment->startArc);
    if (parameters) {
      // Angle 0 faces +z here, while the join branch measures from +x and so keeps the point's own
      // direction around the axis.
      p = {rh.x * std::sin(p.x), rh.y, rh.x * std::cos(p.x)};
    } else {
      const float around = std::atan2(p.z, p.x);
      p = {rh.x * std::cos(around), rh.y, rh.x * std::sin(around)};
    }
  }
}

void recomputeCCLatheCurve(CCLathe& lathe) {
  if (!lathe.autoClose.value) return;
  M_<float>& c = lathe.curve.value;
  M_<float>& d = lathe.distance.value;
  const int n = c.count;
  if (n < 2) throw &c;
  if (d.count < n - 1) throw &d;
  float turned = 0;
  for (int k = 0; k <= n - 2; ++k) turned += c.data[k];
  const float startRadius = arcChainEndRadius(lathe.baseRad.value, n - 2, d, c);
  // A zero cosine leaves no finite radius for the closing arc, so the last segment stays as it
  // was.
  if (std::cos(turned) == 0) return;
  // The last arc brings the total turn to pi / 2. With a start radius of 2 and pi / 3 turned so
  // far, its radius is 2 / 0.5 = 4, its turn pi / 6 and its length 2 pi / 3.
  c.data[n - 1] = std::numbers::pi_v<float> / 2 - turned;
  d.data[n - 2] = startRadius / std::cos(turned) * c.data[n - 1];
}

void joinCCLatheStep(CCLathe& lathe, M_<Ptr<Node>>& generators, LatheJoin& join) {
  CCLathe* reversed = &madeOnFirstUse(g_effectScratch.reversedCCLathe);
  (void)generators[0];
  M_<float>& c = lathe.curve.value;
  M_<float>& d = lathe.distance.value;
  const float baseRad = lathe.baseRad.value;
  const int n = c.count;
  if (n < 2) throw &lathe.curve.value;
  CCLathe& r = *reversed;
  r.autoClose.value = lathe.autoClose.value;
  r.curve.value = c;
  r.distance.value = d;
  // Walked from its far end, the profile sets out half a turn from its final heading.
  r.curve.value.data[0] = curveAngleSum(c) - std::numbers::pi_v<float>;
  r.baseHeight = arcChainEndHeight(baseRad, lathe.baseHeight, n - 1, d, c);
  r.baseRad.set(arcChainEndRadius(baseRad, n - 1, d, c));
  // Going backwards flips the sign of the turns and their order: curve 0.1, 0.2, 0.3, 0.4 gives
  // -0.4, -0.3, -0.2 after entry 0, and distances 1, 2, 3 become 3, 2, 1.
  for (int j = 1; j <= n - 1; ++j) r.curve.value.data[j] = -c.data[n - j];
  for (int k = 0; k < d.count; ++k) r.distance.value.data[k] = d.data[d.count - 1 - k];
  solveWithReversedCopy(generators, r, join);
}

void ECLathe::apply(M_<Vec3<float>>& list, int) {
  if (tangent.value.count == 0) return;
  const bool parameters = g_branchJoinMode == 0;
  // The first profile point's x plays the part that baseRad has in applyCCLathe.
  const float startRadius = point.value.count > 0 ? point.value.data[0].x : 0;
  for (int i = list.count - 1; i >= 0; --i) {
    Vec3<float>& p = list.data[i];
    const float s = parameters ? p.y : std::sqrt(p.x * p.x + p.z * p.z) - startRadius;
    Vec2<float> rh;
    if (!profileAt(s, rh)) continue;
    if (parameters) {
      p = {rh.x * std::sin(p.x), rh.y, rh.x * std::cos(p.x)};
    } else {
      const float around = std::atan2(p.z, p.x);
      p = {rh.x * std::cos(around), rh.y, rh.x * std::sin(around)};
    }
  }
}

void ECLathe::joinStep(M_<Ptr<Node>>& generators, LatheJoin& join) {
  ECLathe* reversed = &madeOnFirstUse(g_effectScratch.reversedECLathe);
  (void)generators[0];
  // Refilled on each step, because the scratch copy is reused and may still hold an earlier lathe.
  copyReversed(*reversed);
  solveWithReversedCopy(generators, *reversed, join);
}

void ECSyncBend::apply(M_<Vec3<float>>& list, int) {
  if (tangent.value.count == 0) return;
  const bool parameters = g_branchJoinMode == 0;
  for (int i = list.count - 1; i >= 0; --i) {
    Vec3<float>& p = list.data[i];
    Vec2<float> rh;
    // While joining, the distance is p.z itself rather than a radius, and x stays as it is in both
    // modes.
    if (!profileAt(parameters ? p.y : p.z, rh)) continue;
    p.y = rh.y;
    p.z = rh.x;
  }
}

void ECSyncBend::joinStep(M_<Ptr<Node>>& generators, LatheJoin& join) {
  ECSyncBend* reversed = &madeOnFirstUse(g_effectScratch.reversedECSyncBend);
  (void)generators[0];
  copyReversed(*reversed);
  solveWithReversedCopy(generators, *reversed, join);
}
