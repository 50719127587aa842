// The lock map of a lock with 100 region pairs (a 10 x 10 grid) fed by a lock that 10,000 strands
// pass, against mapping each carried point between its two fan triangles in a plain loop, in the
// same run. Counter "remap_vs_plain": goal 3 or less.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/seconds_of.h"
#include "builds/hair.h"
#include "builds/hair_lock_map.h"
#include "builds/hair_regions.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr int kStrands = 10000;

struct CarriedPoint {
  Vec2<float> p, a0, a1, a2, b0, b1, b2;
};

struct LockMapScene {
  Ptr<Lock> parent = new Lock();
  Ptr<Lock> child = new Lock();
  M_<Ptr<Strand>> strands;
  std::vector<CarriedPoint> carried;

  LockMapScene() {
    parent->dim.value = child->dim.value = {20, 20};
    addRegionGrid(*child, *parent);
    // The own side a little smaller than the feeding side, so that every point really moves.
    for (Vec2<float>& b : child->border.value) b = {0.05f + 0.9f * b.x, 0.05f + 0.9f * b.y};
    for (int i = 0; i < kStrands; ++i) {
      Ptr<Strand> strand = new Strand();
      strand->point.value = M_<Vec3<float>>{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
      strands.append(strand);
      const float u = float((i * 7919) % 9973) / 9973, v = float((i * 104729) % 9967) / 9967;
      parent->appendAttachment(strand.get(), {u, v}, 0);
    }
    for (const RegionPair& pair : regionPairs(*child, parent.get())) {
      const CentroidFan from = centroidFan(child->region.value, pair.feeding, parent->border.value);
      const CentroidFan to = centroidFan(child->region.value, pair.own, child->border.value);
      for (int j = 0; j < from.corners.count; ++j)
        for (int i = 0; i < kStrands; ++i)
          if (isPointInFanTriangle(from, j, parent->hole.value.data[i]))
            carried.push_back({parent->hole.value.data[i], from.centre, from.corner(j), from.corner(j + 1),
                               to.centre, to.corner(j), to.corner(j + 1)});
    }
  }
};

void BM_RepeatLockMapOverAGridOfPairs(benchmark::State& state) {
  LockMapScene scene;
  std::vector<Vec2<float>> plain(scene.carried.size());
  double remapTotal = 0, plainTotal = 0;
  for (auto _ : state) {
    const double seconds = secondsOf([&] {
      repeatLockMap(*scene.child, *scene.parent);
      benchmark::ClobberMemory();
    });
    plainTotal += secondsOf([&] {
      for (size_t k = 0; k < scene.carried.size(); ++k) {
        const CarriedPoint& c = scene.carried[k];
        plain[k] = mapPoint2BetweenTriangles(c.p, c.a0, c.a1, c.a2, c.b0, c.b1, c.b2);
      }
      benchmark::DoNotOptimize(plain.data());
      benchmark::ClobberMemory();
    });
    remapTotal += seconds;
    state.SetIterationTime(seconds);
  }
  if (scene.child->attachmentCount() != int(scene.carried.size()))
    state.SkipWithError("the remap carried other points");
  state.counters["remap_vs_plain"] = remapTotal / plainTotal;
  state.counters["carried"] = double(scene.carried.size());
}

BENCHMARK(BM_RepeatLockMapOverAGridOfPairs)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
