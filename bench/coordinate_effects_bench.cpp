// Each coordinate effect over a million points with curves of eight segments, against one matrix
// transform plus one sinf and one cosf per point over the same points in the same run. The counter
// "effect_vs_baseline" is effect time / baseline time: 8 or less meets the goal.

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>

#include "bench/effect_ratio.h"
#include "nodes/deformers.h"

namespace {

constexpr int kPoints = 1 << 20;
constexpr int kSegments = 8;

// Makes a zigzag of nine curve values, 0, 0.25, -0.2, 0.25 and so on to -0.2, one more than the
// eight distances. The distances of 0.5 add up to 4. It appends, so the node has to arrive with
// both lists empty.
template <class Node>
void setChain(Node& node) {
  node.curve.value.append(0);
  for (int k = 0; k < kSegments; ++k) {
    node.curve.value.append(k % 2 ? -0.2f : 0.25f);
    node.distance.value.append(0.5f);
  }
}

// Nine points, one more than the segments: x alternates between 0.5 and 0.6 while y climbs from 0
// to 4 in steps of 0.5. The tangents swing 0.15 to either side of a quarter turn, so i = 0 gives
// about 1.72 and i = 1 about 1.42.
template <class Node>
void setECurve(Node& node) {
  M_<Vec2<float>> points;
  M_<float> tangents;
  for (int i = 0; i <= kSegments; ++i) {
    points.append({0.5f + 0.1f * float(i % 2), 0.5f * float(i)});
    tangents.append(1.5707963f + (i % 2 ? -0.15f : 0.15f));
  }
  node.tangent.value = tangents;
  node.point.set(points);
}

// The case numbers are the benchmark's argument and also index the label table in
// BM_CoordinateEffect, so a new effect needs a case, a name at the same position and a wider
// DenseRange. Argument 11 has no case of its own and lands in default.
Ptr<Node> makeEffect(int which) {
  switch (which) {
    case 0: {
      auto* n = new CCScale;
      setChain(*n);
      n->bNegX.value = n->bPosX.value = n->bNegZ.value = n->bPosZ.value = true;
      return n;
    }
    case 1: {
      auto* n = new CCTranslate;
      setChain(*n);
      return n;
    }
    case 2: {
      auto* n = new CCRingScale;
      setChain(*n);
      return n;
    }
    case 3: {
      auto* n = new CCBend;
      setChain(*n);
      n->yAngle.value.resize(kSegments);
      return n;
    }
    case 4: {
      auto* n = new CCLathe;
      setChain(*n);
      return n;
    }
    case 5: {
      auto* n = new ECScale;
      setECurve(*n);
      n->bNegX.value = n->bPosX.value = n->bNegZ.value = n->bPosZ.value = true;
      return n;
    }
    case 6: {
      auto* n = new ECShift;
      setECurve(*n);
      return n;
    }
    case 7: {
      auto* n = new ECTwist;
      setECurve(*n);
      return n;
    }
    case 8: {
      auto* n = new ECBend;
      n->yAngle.value.resize(kSegments);
      setECurve(*n);
      return n;
    }
    case 9: {
      auto* n = new ECLathe;
      setECurve(*n);
      return n;
    }
    case 10: {
      auto* n = new ECSyncBend;
      setECurve(*n);
      return n;
    }
    default: {
      auto* n = new SurfaceTransform;
      // The same axis and angle as the baseline's matrix, so this run compares two equal
      // rotations.
      n->rotation.set({0, 1, 0, 0.3f});
      return n;
    }
  }
}

// Works in place. The sine and cosine take the already transformed y, and both go into the stored
// x, which keeps either call from being dropped as unused.
void baseline(M_<Vec3<float>>& points, const Matrix& m) {
  for (Vec3<float>& p : points) {
    Matrix::transformPoint(p, m, p.x, p.y, p.z);
    const float s = std::sin(p.y), c = std::cos(p.y);
    p.x = p.x * c + p.z * s;
  }
}

void BM_CoordinateEffect(benchmark::State& state) {
  const Ptr<Node> node = makeEffect(int(state.range(0)));
  // A plain pointer: node holds the reference that keeps the effect alive through the timing.
  auto* effect = dynamic_cast<Generator*>(node.get());
  Matrix m;
  m.setRotation(0, 1, 0, 0.3f);
  // Points over the curves' heights and somewhat beyond.
  timeEffectAgainstBaseline(
      state, spreadPoints(kPoints, -0.3f, 4.6f), [&](M_<Vec3<float>>& points) { effect->apply(points, 0); },
      [&](M_<Vec3<float>>& points) { baseline(points, m); });
  static const char* const names[] = {"CCScale", "CCTranslate", "CCRingScale", "CCBend",
                                      "CCLathe", "ECScale",     "ECShift",     "ECTwist",
                                      "ECBend",  "ECLathe",     "ECSyncBend",  "SurfaceTransform"};
  state.SetLabel(names[state.range(0)]);
}

// DenseRange includes both ends, giving twelve runs. Manual time is needed because the helper
// reports the effect's seconds alone; the wall clock would add the point copies and the baseline.
BENCHMARK(BM_CoordinateEffect)->DenseRange(0, 11)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
