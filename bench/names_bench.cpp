// Names where scenes are large: USE and PROTO type look-ups while reading and
// DEF/USE decisions and PROTO declarations while writing. Each run reads or
// writes n names; the counter "usPerName" should stay flat from 1,000 to
// 100,000 names, which it does only when a name costs one table look-up rather
// than a scan of what came before.
// A single cold run of a large scene also pays for fresh memory, so each run is
// set against a baseline of as many plain nodes read or written in the same
// iteration: "overPlain", the one time over the other, stays flat however the
// machine's load and caches move the absolute times.
//
// BM_NameGrowth sets the same 100,000 names against each other in two shapes in
// one iteration: one text (or scene) of 100,000 names, and 100 of 1,000 names
// each. Both hold as many nodes and bytes, so the memory the nodes take and the
// caches treat them alike; only the count of names one read or write keeps
// differs. "growth" is the large shape's time over the small ones': the time a
// name costs at 100,000 over its cost at 1,000. Goal: 1.2 or less. The times
// are the thread's processor time, which a busy machine's waits leave out.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstddef>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "app/node_classes.h"
#include "bench/seconds_of.h"
#include "core/node_type_registry.h"
#include "core/scene.h"
#include "nodes/node_lists.h"
#include "nodes/proto_declare.h"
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

// Names inside nested nodes: each group is named and holds a named child, a USE
// of it and a named grandchild that uses it again; the names a group gives are
// used before the next group.
std::string nestedDefsAndUses(int groups, int first) {
  std::string text;
  for (int i = first; i < first + groups; ++i) {
    const std::string n = std::to_string(i);
    text += "DEF G" + n + " Transform { children [ DEF C" + n + " Group {} USE C" + n + " DEF T" + n +
            " Transform { children USE C" + n + " } ] }\n";
  }
  return text;
}

std::string namedNodesFrom(int n, int first) {
  std::string text;
  for (int i = first; i < first + n; ++i) text += "DEF N" + std::to_string(i) + " Group {}\n";
  return text;
}

std::string protoTypesFrom(int n, int first) {
  std::string text;
  for (int i = first; i < first + n; ++i) {
    const std::string name = "P" + std::to_string(i);
    text += "PROTO " + name + " [ field SFFloat f 1 ] { Group {} }\n" + name + " { f 2 }\n";
  }
  return text;
}

// The text of one case: count names, numbered from first on.
using CaseText = std::string (*)(int count, int first);

constexpr int kGrowthNames = 100000;
constexpr int kSmallNames = 1000;

// The shapes of one case: one text of every name, and the same names cut into small texts.
struct GrowthTexts {
  String large;
  std::vector<String> small;
};

// namesPerUnit: the names one unit of the case (a node, a group) gives.
GrowthTexts growthTexts(CaseText make, int namesPerUnit) {
  GrowthTexts texts;
  texts.large = String(make(kGrowthNames / namesPerUnit, 0).c_str());
  for (int first = 0; first < kGrowthNames; first += kSmallNames)
    texts.small.emplace_back(make(kSmallNames / namesPerUnit, first / namesPerUnit).c_str());
  return texts;
}

double processorSecondsOf(auto&& work) {
  timespec start{};
  timespec end{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  work();
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
  return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
}

// Back to the built-in types. The slots past the table's count are emptied before the cut, so the
// types of this read stay in the slots past the new count until the next read fills them: each
// read, large or small, frees the types of the read before it, and both shapes free as many.
void letTypesOfReadGo() {
  resizeNodeTypeTable(int(nodeTypeTable.capacity));
  resizeNodeTypeTable(builtInTypeCount);
  g_protoDeclares.releaseStorage();
}

// A read, its scene kept in scenes; the reader's state and the PROTO declarations go outside the
// time.
double secondsToRead(const String& text, std::vector<Ptr<Scene>>& scenes) {
  Ptr<Scene> scene;
  const double seconds = processorSecondsOf([&] { scene = parseSceneText(text); });
  scenes.push_back(std::move(scene));
  resetReaderState();
  letTypesOfReadGo();
  return seconds;
}

// A write into out, emptied first but keeping its room.
double secondsToWrite(Scene& scene, String& out) {
  out.eraseFront(unsigned(out.length()));
  const double seconds = processorSecondsOf([&] { scene.writeVrml(out, 0); });
  benchmark::DoNotOptimize(out.text());
  return seconds;
}

void reportGrowth(benchmark::State& state, double large, double small) {
  state.counters["growth"] = large / small;
  state.counters["usPerNameLarge"] = 1e6 * large / double(state.iterations()) / kGrowthNames;
  state.counters["usPerNameSmall"] = 1e6 * small / double(state.iterations()) / kGrowthNames;
}

struct RoundSeconds {
  double large = 0;
  double small = 0;
};

// One read of every text: the large one, then the small ones.
RoundSeconds readRound(const GrowthTexts& texts, std::vector<Ptr<Scene>>& scenes) {
  RoundSeconds seconds;
  seconds.large = secondsToRead(texts.large, scenes);
  scenes.clear();
  for (const String& text : texts.small) seconds.small += secondsToRead(text, scenes);
  scenes.clear();
  return seconds;
}

// While it lives, the heap hands every read the same kind of memory, whatever the read before it
// freed. Memory freed stays with the process: otherwise a large scene let go returned its pages at
// the top of the heap, and the next large read took them afresh inside its time (3,000 page faults,
// up to a fifth of the read) while the small reads found theirs in the heap. Small blocks freed are
// merged at once rather than kept in per-size lists: otherwise the large read after a hundred small
// scenes were let go took its small blocks from those lists in reverse order of freeing, scattered
// over the heap, and missed the caches where the small reads after one large scene let go found
// merged memory in order (up to a tenth more time).
class SteadyHeap {
 public:
  SteadyHeap() {
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    mallopt(M_MXFAST, 0);
  }
  ~SteadyHeap() {
    mallopt(M_MXFAST, kDefaultFastBlock);
    mallopt(M_TRIM_THRESHOLD, kDefaultTrimThreshold);
    malloc_trim(0);
  }
  SteadyHeap(const SteadyHeap&) = delete;
  SteadyHeap& operator=(const SteadyHeap&) = delete;

 private:
  static constexpr int kDefaultTrimThreshold = 128 * 1024;
  static constexpr int kDefaultFastBlock = 64 * int(sizeof(std::size_t)) / 4;
};

void readGrowth(benchmark::State& state, CaseText make, int namesPerUnit) {
  const SteadyHeap steadyHeap;
  registerTypes();
  const GrowthTexts texts = growthTexts(make, namesPerUnit);
  double large = 0;
  double small = 0;
  // The small texts' scenes stay until all are read, as the large one's nodes do: both shapes take
  // fresh memory for as many nodes. A first round of reads outside the time lets the process take
  // that memory from the system, so that the first large read does not pay for it alone. The round
  // holds the small reads too, so that every timed large read comes after small ones: one that came
  // straight after a large read found the heap as that read's release left it, and took a tenth to a
  // quarter longer than the large reads after it.
  std::vector<Ptr<Scene>> scenes;
  readRound(texts, scenes);
  for (auto _ : state) {
    const RoundSeconds round = readRound(texts, scenes);
    large += round.large;
    small += round.small;
  }
  reportGrowth(state, large, small);
}

// The scenes a write case writes, read as opening a file reads a scene: from the built-in types on.
// Their PROTO types and declarations go with them, as when another scene replaces them.
struct ScenesToWrite {
  Ptr<Scene> large;
  std::vector<Ptr<Scene>> small;

  explicit ScenesToWrite(const GrowthTexts& texts) {
    forgetSceneProtoTypes();
    large = parseSceneText(texts.large);
    resetReaderState();
    for (const String& text : texts.small) {
      small.push_back(parseSceneText(text));
      resetReaderState();
    }
  }
  ~ScenesToWrite() {
    large = nullptr;
    small.clear();
    forgetSceneProtoTypes();
  }
  ScenesToWrite(const ScenesToWrite&) = delete;
  ScenesToWrite& operator=(const ScenesToWrite&) = delete;
};

// Each repetition reads its scenes anew, and their types go with them. Were the types of earlier
// repetitions kept, the type table and declaration list would grow by every repetition's reads and
// hold their memory, and the next large read would take its nodes partly from what the earlier
// scenes freed and partly fresh: scattered over the heap, while the small scenes read after it lie
// in fresh memory in reading order, so that the large write misses the caches at every node where
// the small ones stream.
void writeGrowth(benchmark::State& state, CaseText make, int namesPerUnit) {
  registerTypes();
  const GrowthTexts texts = growthTexts(make, namesPerUnit);
  const ScenesToWrite scenes(texts);
  double large = 0;
  double small = 0;
  // Each shape writes into a text it kept from its last write. A text made anew for each write
  // took the large output's pages afresh from the system every time (a save's text is let go as a
  // whole), while each small write found the room the one before it freed.
  String largeOut;
  String smallOut;
  secondsToWrite(*scenes.large, largeOut);
  for (auto _ : state) {
    large += secondsToWrite(*scenes.large, largeOut);
    for (const Ptr<Scene>& scene : scenes.small) small += secondsToWrite(*scene, smallOut);
  }
  reportGrowth(state, large, small);
}

void BM_NameGrowth(benchmark::State& state, bool write, CaseText make, int namesPerUnit) {
  if (write)
    writeGrowth(state, make, namesPerUnit);
  else
    readGrowth(state, make, namesPerUnit);
}

}  // namespace

BENCHMARK_CAPTURE(BM_NameGrowth, readNamedNodes, false, namedNodesFrom, 1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameGrowth, readNestedDefUse, false, nestedDefsAndUses, 3)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameGrowth, readProtoTypes, false, protoTypesFrom, 1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameGrowth, writeNamedNodes, true, namedNodesFrom, 1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameGrowth, writeNestedDefUse, true, nestedDefsAndUses, 3)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NameGrowth, writeProtoTypes, true, protoTypesFrom, 1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadUses)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProtoTypes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteNamedNodes)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
