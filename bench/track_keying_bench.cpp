// Keying 100,000 values at ascending fractions into a PositionInterpolator through its keying
// operation, against appending the same keys and values to two plain arrays in the same run; the
// counter "ratio" is keying time / append time (goal 3 or less: a key is found by bisection, so a
// captured run stays linear).

#include <benchmark/benchmark.h>

#include <vector>

#include "anim/tracks.h"
#include "bench/seconds_of.h"
#include "nodes/grouping.h"

namespace {

constexpr int kKeys = 100000;

void BM_KeyAscendingFractionsAgainstAppending(benchmark::State& state) {
  Ptr<Transform> target = new Transform;
  double own = 0, plain = 0;
  for (auto _ : state) {
    Ptr<PositionInterpolator> track = new PositionInterpolator;
    SamplePose& pose = *track;
    const double s = secondsOf([&] {
      for (int i = 1; i < kKeys; ++i) {
        target->translation.value = {float(i), 0, 0};
        pose.keyFromTarget(float(i) / kKeys, target.get(), &target->translation);
      }
    });
    std::vector<float> keys;
    std::vector<Vec3<float>> values;
    plain += secondsOf([&] {
      for (int i = 1; i < kKeys; ++i) {
        target->translation.value = {float(i), 0, 0};
        keys.push_back(float(i) / kKeys);
        values.push_back(target->translation.value);
      }
    });
    benchmark::DoNotOptimize(keys.data());
    benchmark::DoNotOptimize(values.data());
    if (track->key.value.count != kKeys + 1) state.SkipWithError("a key went missing");
    own += s;
    state.SetIterationTime(s);
  }
  state.counters["ratio"] = own / plain;
}

BENCHMARK(BM_KeyAscendingFractionsAgainstAppending)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
