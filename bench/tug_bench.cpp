// Each tug class over a million points, one tug each, every point within reach. The baseline,
// measured in the same run, moves every point by one matrix and takes one cosf of it; the counter
// "ratio" is own time / baseline time.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/seconds_of.h"
#include "effects/tugs.h"

namespace {

constexpr int kPoints = 1000000;

M_<Vec3<float>> pointsInReach() {
  M_<Vec3<float>> points;
  points.resize(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const float a = 0.001f * float(i);
    points.data[i] = {0.5f * std::cos(a), 0.25f * float(i % 7) / 7, 0.5f * std::sin(a)};
  }
  return points;
}

void baseline(M_<Vec3<float>>& points, const Matrix& m) {
  for (Vec3<float>& p : points) {
    Matrix::transformPoint(p, m, p.x, p.y, p.z);
    p.y += 1e-6f * std::cos(p.x);
  }
}

template <class Tug>
void runTug(benchmark::State& state, Tug& tug) {
  M_<Vec3<float>> points = pointsInReach();
  Matrix m;
  m.setRotation(0, 1, 0, 0.01f);
  double own = 0, base = 0;
  for (auto _ : state) {
    own += secondsOf([&] { tug.apply(points, 0); });
    base += secondsOf([&] { baseline(points, m); });
    benchmark::DoNotOptimize(points.data);
  }
  state.counters["ratio"] = own / base;
}

void BM_SineTug(benchmark::State& state) {
  SineTug tug;
  tug.orientation.value = {Rotation{0, 0, 1, 0.2f}};
  tug.location.value = {Vec3<float>{0, 0, 0}};
  tug.radius.value = {2};
  tug.distance.value = {1e-6f};
  tug.decay.value = {1};
  tug.xScale.value = {1};
  runTug(state, tug);
}

void BM_SimulSineTug(benchmark::State& state) {
  SimulSineTug tug;
  tug.orientation.value = {Rotation{0, 0, 1, 0.2f}};
  tug.distance.value = {1e-6f};
  tug.radius.value = 2;
  runTug(state, tug);
}

void BM_RadialTug(benchmark::State& state) {
  RadialTug tug;
  tug.location.value = {Vec3<float>{0, 0, 0}};
  tug.displacement.value = {Vec3<float>{0, 1e-6f, 0}};
  tug.slope.value = {0.7f};
  tug.radius.value = {3};
  runTug(state, tug);
}

}  // namespace

BENCHMARK(BM_SineTug)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SimulSineTug)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RadialTug)->Unit(benchmark::kMillisecond)->Iterations(5);
