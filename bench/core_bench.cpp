// The core values on the paths every writer and builder runs: number text and
// array appends. Each benchmark times the program's own path and, in the same
// run, a baseline; the counter "ratio" is own time / baseline time.
//   - number text: String::appendFloat (fixed point, trimmed) against snprintf
//     of "%.6f" into a std::string;
//   - array appends: M_<T>::append against std::vector<T>::push_back.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/string.h"
#include "core/values.h"

namespace {

constexpr int kNumbers = 200000;
constexpr int kAppends = 1000000;

double secondsOf(auto&& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

float numberAt(int i) {
  return float(i % 2000) * 0.0625f - float(i % 7) * 0.001f;
}

void BM_NumberText(benchmark::State& state) {
  double own = 0;
  double baseline = 0;
  for (auto _ : state) {
    own += secondsOf([] {
      String text;
      for (int i = 0; i < kNumbers; ++i) text.appendFloat(numberAt(i)).appendChar(' ');
      benchmark::DoNotOptimize(text.text());
    });
    baseline += secondsOf([] {
      std::string text;
      char number[64];
      for (int i = 0; i < kNumbers; ++i) {
        int n = std::snprintf(number, sizeof number, "%.6f ", numberAt(i));
        text.append(number, size_t(n));
      }
      benchmark::DoNotOptimize(text.data());
    });
  }
  state.counters["ratio"] = own / baseline;
}
BENCHMARK(BM_NumberText)->Unit(benchmark::kMillisecond)->Iterations(5);

template <class T>
T elementAt(int i);
template <>
int elementAt<int>(int i) {
  return i;
}
template <>
Vec3<float> elementAt<Vec3<float>>(int i) {
  return {float(i), float(i) * 0.5f, -float(i)};
}

template <class T>
void BM_ArrayAppend(benchmark::State& state) {
  double own = 0;
  double baseline = 0;
  for (auto _ : state) {
    own += secondsOf([] {
      M_<T> list;
      for (int i = 0; i < kAppends; ++i) list.append(elementAt<T>(i));
      benchmark::DoNotOptimize(list.data);
    });
    baseline += secondsOf([] {
      std::vector<T> list;
      for (int i = 0; i < kAppends; ++i) list.push_back(elementAt<T>(i));
      benchmark::DoNotOptimize(list.data());
    });
  }
  state.counters["ratio"] = own / baseline;
}
BENCHMARK(BM_ArrayAppend<int>)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ArrayAppend<Vec3<float>>)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
