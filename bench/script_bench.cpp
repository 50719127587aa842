// A compiled script arithmetic loop against the same loop in plain C++ in the
// same run (counter "script_vs_cpp", goal 3 or less), and the compile of a
// few hundred functions (time shown per function).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/seconds_of.h"
#include "core/ptr.h"
#include "nodes/function.h"
#include "script/compiler.h"
#include "script/script_entry.h"

namespace {

constexpr int kLoopCount = 1000000;

const char* const kLoop =
    "float f(int n){\nfloat s = 0;\nfor(int i = 0; i < n; i++){\ns += i * 0.5 - s * 0.25;\n}\nreturn s;\n}";

// The same loop in C++; n arrives through DoNotOptimize so nothing is folded.
float cppLoop(int n) {
  float s = 0;
  for (int i = 0; i < n; i++) s += float(i) * 0.5f - s * 0.25f;
  return s;
}

void BM_ScriptLoopAgainstCpp(benchmark::State& state) {
  Ptr<Function> function = new Function();
  function->definition = kLoop;
  std::vector<Function*> functions{function.get()};
  ScriptCompileError error;
  if (!compileAllScripts(functions, &error)) {
    state.SkipWithError(error.message.text());
    return;
  }
  int n = kLoopCount;
  double scriptTotal = 0, cppTotal = 0;
  for (auto _ : state) {
    ScriptCallResult result;
    const double seconds = secondsOf([&] { result = callScriptFunction(*function, &n, 4); });
    benchmark::DoNotOptimize(result.value.data());
    cppTotal += secondsOf([&] {
      int count = n;
      benchmark::DoNotOptimize(count);
      float s = cppLoop(count);
      benchmark::DoNotOptimize(s);
    });
    scriptTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["script_vs_cpp"] = scriptTotal / cppTotal;
}

void BM_CompileFunctions(benchmark::State& state) {
  std::vector<Ptr<Function>> owned;
  std::vector<Function*> functions;
  for (int i = 0; i < 300; ++i) {
    owned.push_back(new Function());
    std::string text =
        "float g" + std::to_string(i) +
        "(float t, M_Float& keys){\nfloat s = 0;\nfor(int k = 0; k < keys.length; k++){\nif(keys[k] > t){\n"
        "s += keys[k] * sin(t);\n}\nelse {\ns -= 1.5;\n}\n}\nreturn s;\n}";
    owned.back()->definition = text.c_str();
    functions.push_back(owned.back().get());
  }
  for (auto _ : state) {
    bool compiled = compileAllScripts(functions);
    benchmark::DoNotOptimize(compiled);
  }
  state.counters["us_per_function"] = benchmark::Counter(
      double(functions.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_ScriptLoopAgainstCpp)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileFunctions)->Unit(benchmark::kMillisecond);

}  // namespace
