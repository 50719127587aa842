// Names where scenes are large: USE and PROTO type look-ups while reading and
// DEF/USE decisions while writing. Each run reads or writes n names; the counter
// "usPerName" should stay flat from 1,000 to 100,000 names, which it does only
// when a name costs one table look-up rather than a scan of what came before.
// A single cold run of a large scene also pays for fresh memory, so each run is
// set against a baseline of as many plain nodes read or written in the same
// iteration: "overPlain", the one time over the other, stays flat however the
// machine's load and caches move the absolute times.

#include <benchmark/benchmark.h>

#include <string>

#include "app/node_classes.h"
#include "bench/seconds_of.h"
#include "core/node_type_registry.h"
#include "core/scene.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"

namespace {

void registerTypes() {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
}

// The first node named, n unnamed nodes after it, then n USEs of the first:
// a scan from the newest node would pass every node for every USE.
std::string usesOfTheFirstNode(int n) {
  std::string text = "DEF First Group {}\n";
  for (int i = 0; i < n; ++i) text += "Group {}\n";
  for (int i = 0; i < n; ++i) text += "USE First\n";
  return text;
}

// n PROTO types, each declared and then used once.
std::string protoTypesAndInstances(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    const std::string name = "P" + std::to_string(i);
    text += "PROTO " + name + " [ field SFFloat f 1 ] { Group {} }\n" + name + " { f 2 }\n";
  }
  return text;
}

// Unnamed nodes, as many as a case's text holds.
std::string plainNodes(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "Group {}\n";
  return text;
}

double secondsToParse(const String& text) {
  const double seconds = secondsOf([&] { benchmark::DoNotOptimize(parseSceneText(text)); });
  resetReaderState();
  return seconds;
}

std::string namedNodes(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "DEF N" + std::to_string(i) + " Group {}\n";
  return text;
}

void BM_ReadUses(benchmark::State& state) {
  registerTypes();
  const int n = int(state.range(0));
  const String text(usesOfTheFirstNode(n).c_str());
  const String plain(plainNodes(2 * n + 1).c_str());
  double seconds = 0;
  double plainSeconds = 0;
  for (auto _ : state) {
    seconds += secondsToParse(text);
    state.PauseTiming();
    plainSeconds += secondsToParse(plain);
    state.ResumeTiming();
  }
  state.counters["usPerName"] = 1e6 * seconds / double(state.iterations()) / n;
  state.counters["overPlain"] = seconds / plainSeconds;
}

void BM_ReadProtoTypes(benchmark::State& state) {
  registerTypes();
  const int n = int(state.range(0));
  const String text(protoTypesAndInstances(n).c_str());
  const String plain(plainNodes(2 * n).c_str());
  double seconds = 0;
  double plainSeconds = 0;
  for (auto _ : state) {
    seconds += secondsToParse(text);
    resizeNodeTypeTable(builtInTypeCount);
    state.PauseTiming();
    plainSeconds += secondsToParse(plain);
    state.ResumeTiming();
  }
  state.counters["usPerName"] = 1e6 * seconds / double(state.iterations()) / n;
  state.counters["overPlain"] = seconds / plainSeconds;
}

void BM_WriteNamedNodes(benchmark::State& state) {
  registerTypes();
  const int n = int(state.range(0));
  Ptr<Scene> scene = parseSceneText(String(namedNodes(n).c_str()));
  resetReaderState();
  Ptr<Scene> plainScene = parseSceneText(String(plainNodes(n).c_str()));
  resetReaderState();
  double seconds = 0;
  double plainSeconds = 0;
  for (auto _ : state) {
    String out;
    seconds += secondsOf([&] { scene->writeVrml(out, 0); });
    benchmark::DoNotOptimize(out.text());
    state.PauseTiming();
    String plainOut;
    plainSeconds += secondsOf([&] { plainScene->writeVrml(plainOut, 0); });
    benchmark::DoNotOptimize(plainOut.text());
    state.ResumeTiming();
  }
  state.counters["usPerName"] = 1e6 * seconds / double(state.iterations()) / n;
  state.counters["overPlain"] = seconds / plainSeconds;
}

}  // namespace

BENCHMARK(BM_ReadUses)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProtoTypes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNamedNodes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
