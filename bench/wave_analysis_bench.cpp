// The harmonic amplitudes of the wave analyser over windows of 200 to 2,000 samples, with 1,024
// partials asked for (so each window measures n / 2 of them), and as the baseline in the same run
// a plain loop that calls sin and cos for every term of the same sums. The counter
// "amplitudes_vs_sincos" is analysis time / baseline time: 0.5 or less meets the goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "bench/seconds_of.h"
#include "media/wave_analysis.h"

namespace {

constexpr int kPartials = 1024;
constexpr int kWindowLengths[] = {200, 500, 1000, 2000};

std::vector<float> voiceSamples(int n) {
  std::vector<float> samples(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j)
    samples[std::size_t(j)] = float(0.5 * std::sin(2 * std::numbers::pi * j / n) +
                                    0.2 * std::sin(2 * std::numbers::pi * 3 * j / n));
  return samples;
}

void sinCosBaseline(int n, const float* samples, double* row) {
  const int count = std::min(kPartials, n / 2);
  for (int k = 1; k <= count; ++k) {
    double real = 0, imaginary = 0;
    for (int j = 0; j < n; ++j) {
      const double angle = -2 * std::numbers::pi * k * j / n;
      real += samples[j] * std::cos(angle);
      imaginary += samples[j] * std::sin(angle);
    }
    row[k - 1] = 2 * std::hypot(real, imaginary) / n;
  }
  benchmark::DoNotOptimize(row);
  benchmark::ClobberMemory();
}

void BM_HarmonicAmplitudes(benchmark::State& state) {
  std::vector<std::vector<float>> windows;
  for (int n : kWindowLengths) windows.push_back(voiceSamples(n));
  std::vector<double> row(kPartials, 0.0), baselineRow(kPartials, 0.0);
  double analysisTotal = 0, baselineTotal = 0;
  for (auto _ : state) {
    const double analysisTime = secondsOf([&] {
      for (const std::vector<float>& window : windows)
        harmonicAmplitudes(kPartials, int(window.size()), window.data(), row.data());
      benchmark::DoNotOptimize(row.data());
      benchmark::ClobberMemory();
    });
    baselineTotal += secondsOf([&] {
      for (const std::vector<float>& window : windows)
        sinCosBaseline(int(window.size()), window.data(), baselineRow.data());
    });
    analysisTotal += analysisTime;
    state.SetIterationTime(analysisTime);
  }
  state.counters["amplitudes_vs_sincos"] = analysisTotal / baselineTotal;
}

BENCHMARK(BM_HarmonicAmplitudes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
