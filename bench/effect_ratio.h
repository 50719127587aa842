#pragma once

// A point effect timed against a baseline over the same points in the same run. Every iteration
// copies the start points, times the effect on them (the iteration's manual time), copies them
// again and times the baseline. The counter "effect_vs_baseline" is effect time / baseline time and
// "ns_per_point" the effect's time per point.

#include <benchmark/benchmark.h>

#include "bench/seconds_of.h"
#include "core/array.h"
#include "core/values.h"

// Points spread over x, z in [-1, 1] and y over [lowestY, lowestY + heightY], in a pattern that
// does not repeat within a million points.
inline M_<Vec3<float>> spreadPoints(int count, float lowestY, float heightY) {
  M_<Vec3<float>> points;
  points.resize(count);
  for (int i = 0; i < count; ++i) {
    const float a = float(i % 1021) / 1021, b = float(i % 997) / 997, c = float(i % 1013) / 1013;
    points.data[i] = {2 * a - 1, lowestY + heightY * b, 2 * c - 1};
  }
  return points;
}

template <class Effect, class Baseline>
void timeEffectAgainstBaseline(benchmark::State& state, const M_<Vec3<float>>& start, Effect&& effect,
                               Baseline&& baseline) {
  M_<Vec3<float>> points;
  double effectTotal = 0, baselineTotal = 0;
  for (auto _ : state) {
    points = start;
    const double seconds = secondsOf([&] { effect(points); });
    benchmark::DoNotOptimize(points.data);
    points = start;
    baselineTotal += secondsOf([&] { baseline(points); });
    benchmark::DoNotOptimize(points.data);
    benchmark::ClobberMemory();
    effectTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["effect_vs_baseline"] = effectTotal / baselineTotal;
  state.counters["ns_per_point"] = 1e9 * effectTotal / double(state.iterations()) / start.count;
}
