// Reading and writing a list of one million SFVec3f values as scene text,
// against a plain strtof scan and an snprintf loop over the same text.
// The "ratio" counter of the scene-text run is its time over the baseline's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/list_text.h"
#include "core/value_text.h"

namespace {

constexpr int kPoints = 1000000;

M_<Vec3<float>> makePoints() {
  M_<Vec3<float>> points;
  points.resize(kPoints);
  for (int i = 0; i < kPoints; ++i)
    points[unsigned(i)] = Vec3<float>{float(i % 1000) * 0.125f, -float(i % 337) * 0.01f, float(i) * 1e-4f};
  return points;
}

const M_<Vec3<float>>& points() {
  static const M_<Vec3<float>> list = makePoints();
  return list;
}

double secondsOf(auto&& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The program's own path: the list written with the one-element rule and
// number shortening, then read back with the counting and filling passes.
double sceneTextRoundTrip() {
  return secondsOf([] {
    String text;
    appendSceneText(text, points());
    M_<Vec3<float>> back;
    int pos = 0;
    parseListText(back, text, pos);
    benchmark::DoNotOptimize(back.data);
  });
}

// The same numbers printed with snprintf into one buffer and scanned with strtof.
double plainRoundTrip() {
  return secondsOf([] {
    std::string text = "[";
    char number[64];
    for (const Vec3<float>& p : points()) {
      int n = std::snprintf(number, sizeof number, "%.6f %.6f %.6f ", p.x, p.y, p.z);
      text.append(number, size_t(n));
    }
    text += "]";
    std::vector<float> back;
    back.reserve(3 * kPoints);
    const char* s = text.c_str() + 1;
    char* end = nullptr;
    for (;;) {
      float value = std::strtof(s, &end);
      if (end == s) break;
      back.push_back(value);
      s = end;
    }
    benchmark::DoNotOptimize(back.data());
  });
}

void BM_Vec3fListSceneText(benchmark::State& state) {
  points();
  double own = 0;
  double plain = 0;
  for (auto _ : state) {
    own += sceneTextRoundTrip();
    plain += plainRoundTrip();
  }
  state.counters["ratio"] = own / plain;
}
BENCHMARK(BM_Vec3fListSceneText)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
