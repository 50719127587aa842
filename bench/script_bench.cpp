// A compiled script arithmetic loop against the same loop in plain C++ in the
// same run (counter "script_vs_cpp", goal 3 or less), loops over global script
// variables (int, float, Vec3f, M_Float) against the same loops over C++
// globals (counter "globals_vs_cpp", goal 3 or less), a loop storing into a
// named node's SFVec3f field against the field's set called from C++
// (counter "field_stores_vs_cpp", goal 2 or less), and the compile of a few
// hundred functions (time shown per function).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/node_classes.h"
#include "bench/seconds_of.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/ptr.h"
#include "core/scene.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/grouping.h"
#include "nodes/node_lists.h"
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

// Compiles the script, then times calls of it with n = kLoopCount against
// cppWork(n) in the same iterations; the ratio goes into the named counter.
template <class CppWork>
void timeScriptAgainstCpp(benchmark::State& state, const char* script, const char* counter, CppWork cppWork) {
  Ptr<Function> function = new Function();
  function->definition = script;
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
    if (result.error) state.SkipWithError("the script call failed");
    cppTotal += secondsOf([&] {
      int count = n;
      benchmark::DoNotOptimize(count);
      cppWork(count);
    });
    scriptTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters[counter] = scriptTotal / cppTotal;
}

void BM_ScriptLoopAgainstCpp(benchmark::State& state) {
  timeScriptAgainstCpp(state, kLoop, "script_vs_cpp", [](int count) {
    float s = cppLoop(count);
    benchmark::DoNotOptimize(s);
  });
}

// The same work on C++ globals; each store reaches memory, as the script's do.
int g_cppInt = 0;
float g_cppFloat = 0;
Vec3<float> g_cppVector;
M_<float> g_cppList;

void cppGlobalLoops(int n) {
  for (int i = 0; i < n; i++) {
    g_cppInt += 3;
    benchmark::DoNotOptimize(g_cppInt);
    g_cppFloat = g_cppFloat * 0.5f + float(i);
    benchmark::DoNotOptimize(g_cppFloat);
    g_cppVector.x = g_cppVector.y + 1;
    g_cppVector.y = g_cppVector.z * 0.5f;
    g_cppVector.z = g_cppVector.x - 1;
    benchmark::DoNotOptimize(g_cppVector);
    int k = i % 64;
    if (unsigned(k) >= unsigned(g_cppList.count)) break;
    g_cppList[unsigned(k)] = g_cppList[unsigned(k)] + 1;
    benchmark::DoNotOptimize(g_cppList.data);
  }
}

const char* const kGlobalLoops =
    "void g(int n){\nfor(int i = 0; i < n; i++){\ngi += 3;\ngf = gf * 0.5 + i;\ngv.x = gv.y + 1;\n"
    "gv.y = gv.z * 0.5;\ngv.z = gv.x - 1;\ngm[i % 64] = gm[i % 64] + 1;\n}\n}";

template <class V>
void declareGlobal(const char* name) {
  Ptr<G_Variable> variable = new V;
  variable->name = name;
  appendScriptVariable(variable);
}

void BM_GlobalLoopsAgainstCpp(benchmark::State& state) {
  resizeScriptVariableList(0);
  declareGlobal<V_S_Int32>("gi");
  declareGlobal<V_S_Float>("gf");
  declareGlobal<V_S_Vec3f>("gv");
  declareGlobal<V_M_Float>("gm");
  static_cast<V_M_Float&>(*scriptVariables[3u]).value.value.resize(64);
  g_cppList.resize(64);
  timeScriptAgainstCpp(state, kGlobalLoops, "globals_vs_cpp", cppGlobalLoops);
  resizeScriptVariableList(0);
}

// A store into a field from a script runs the field's set and nothing else,
// as the same store from C++ does.
Transform* g_storeTarget = nullptr;

void cppFieldStores(int n) {
  Field* field = &g_storeTarget->translation;
  benchmark::DoNotOptimize(field);
  auto* translation = static_cast<FD<Vec3<float>, Single>*>(field);
  for (int i = 0; i < n; i++) translation->set(Vec3<float>{float(i), 1, 2});
  benchmark::DoNotOptimize(translation->value);
}

const char* const kFieldStores =
    "void h(int n){\nfor(int i = 0; i < n; i++){\nT.translation = Vec3f(i, 1, 2);\n}\n}";

void BM_FieldStoresAgainstCpp(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  Ptr<Scene> scene = new Scene();
  Ptr<Transform> target = new Transform();
  target->name = "T";
  scene->children.value.append(target.get());
  Ptr<Scene> saved = currentScene;
  currentScene = scene;
  g_storeTarget = target.get();
  timeScriptAgainstCpp(state, kFieldStores, "field_stores_vs_cpp", cppFieldStores);
  g_storeTarget = nullptr;
  currentScene = saved;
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
BENCHMARK(BM_GlobalLoopsAgainstCpp)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldStoresAgainstCpp)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileFunctions)->Unit(benchmark::kMillisecond);

}  // namespace
