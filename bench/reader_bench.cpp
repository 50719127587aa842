// Loading a large scene file (1M points, 2M triangles in IndexedFaceSets,
// about 85 MB of text), plain and gzip-compressed, against a baseline that
// reads the same bytes in 1 MiB chunks and converts every number with
// strtof/strtol. The "ratio" counter is the load time over the baseline's
// (wall clock), "cpuRatio" the same in processor time, which a busy machine
// disturbs less; "peakOverArrays" is the growth of the resident memory at its
// peak during the load over the bytes of the scene's own arrays (points and
// coordIndex): 1.5 or less meets the goal. A last benchmark reads many
// instances of a type with a long list default.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "app/node_classes.h"
#include "bench/large_scene.h"
#include "bench/seconds_of.h"
#include "core/node_type_registry.h"
#include "nodes/proto_nodes.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "core/node_factory.h"
#include "core/node_type_ids.h"

namespace {

struct Files {
  std::string folder;
  std::string plain;
  std::string gzip;
};

void removeFiles();

const Files& files() {
  static const Files made = [] {
    Files f;
    char folder[] = "/tmp/quiltex_reader_bench_XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    f.folder = folder;
    f.plain = std::string(folder) + "/big.wrl";
    f.gzip = std::string(folder) + "/big.wrz";
    std::string text = makeLargeSceneText();
    std::FILE* out = std::fopen(f.plain.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    gzFile zipped = gzopen(f.gzip.c_str(), "wb6");
    gzwrite(zipped, text.data(), unsigned(text.size()));
    gzclose(zipped);
    return f;
  }();
  // Registered once the files are made, so it runs before they are destroyed.
  static const bool removedAtExit = std::atexit(removeFiles) == 0;
  (void)removedAtExit;
  return made;
}

void removeFiles() {
  std::remove(files().plain.c_str());
  std::remove(files().gzip.c_str());
  rmdir(files().folder.c_str());
}

// The processor seconds of this process so far.
double processorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + now.tv_nsec * 1e-9;
}

// Wall-clock and processor seconds of one piece of work, added to the totals.
struct Times {
  double wall = 0;
  double processor = 0;
  void add(auto&& work) {
    const double start = processorSeconds();
    wall += secondsOf(work);
    processor += processorSeconds() - start;
  }
};

// The kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM"), -1 when
// it cannot be read.
long statusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == key + ":") {
      long kilobytes = -1;
      status >> kilobytes;
      return kilobytes;
    }
  return -1;
}

// Starts a new peak of the resident memory; false where the system keeps none.
bool resetResidentPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return bool(clear);
}

// Every number of a chunk, as strtol (whole numbers) or strtof reads it.
double scanNumbers(const char* p, const char* end) {
  double sum = 0;
  while (p < end) {
    char c = *p;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
      char* next = nullptr;
      const char* q = p;
      while (q < end && ((*q >= '0' && *q <= '9') || *q == '-')) ++q;
      if (q < end && *q == '.')
        sum += std::strtof(p, &next);
      else
        sum += double(std::strtol(p, &next, 10));
      p = next > p ? next : p + 1;
    } else {
      ++p;
    }
  }
  return sum;
}

// The baseline: the bytes in 1 MiB chunks through zlib's reader, numbers
// converted; a number cut by a chunk border is scanned as two, which costs
// the baseline nothing.
double baselineRead(const std::string& path) {
  static char chunk[(1 << 20) + 1];
  gzFile file = gzopen(path.c_str(), "rb");
  double sum = 0;
  for (int n; (n = gzread(file, chunk, 1 << 20)) > 0;) {
    chunk[n] = 0;
    sum += scanNumbers(chunk, chunk + n);
  }
  gzclose(file);
  return sum;
}

void loadAgainstBaseline(benchmark::State& state, const std::string& path) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  const double arrays =
      double(kLargeSceneShapes) * (kLargeScenePointsPerShape * 12.0 + kLargeSceneTrianglesPerShape * 4 * 4.0);
  Times load;
  Times baseline;
  double peakRatio = -1;
  for (auto _ : state) {
    baseline.add([&] { benchmark::DoNotOptimize(baselineRead(path)); });
    // Memory freed by the previous load goes back to the system, so that
    // every load's peak is measured from the same start.
    malloc_trim(0);
    const long residentBefore = statusKilobytes("VmRSS");
    const bool peakKept = resetResidentPeak() && residentBefore >= 0;
    String error;
    load.add([&] {
      if (!loadSceneFile(path.c_str(), error)) state.SkipWithError(error.text());
    });
    const long peak = statusKilobytes("VmHWM");
    if (peakKept && peak >= 0) peakRatio = std::max(peakRatio, double(peak - residentBefore) * 1024 / arrays);
    resetReaderState();
    currentScene.release();
    resizeNodeTypeTable(builtInTypeCount);
  }
  state.counters["ratio"] = load.wall / baseline.wall;
  state.counters["cpuRatio"] = load.processor / baseline.processor;
  state.counters["peakOverArrays"] = peakRatio;
}

void BM_LoadPlainScene(benchmark::State& state) {
  loadAgainstBaseline(state, files().plain);
}
BENCHMARK(BM_LoadPlainScene)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadGzipScene(benchmark::State& state) {
  loadAgainstBaseline(state, files().gzip);
}
BENCHMARK(BM_LoadGzipScene)->Unit(benchmark::kMillisecond)->Iterations(3);

// n instances of a PROTO whose default is 16,000 numbers. "growthOverText" is the growth of the
// resident memory over the bytes of the text: about what the instances' nodes take (some hundreds)
// while they share the default until they change it, where a copy each would make it about 8,000.
void BM_ReadInstancesOfALongDefault(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  std::string text = "PROTO P [ exposedField MFFloat f [";
  for (int i = 0; i < 16000; ++i) text += std::to_string(i % 10) + " ";
  text += "] ] { Group {} }\n";
  for (int i = 0; i < int(state.range(0)); ++i) text += "P{}\n";
  const String source(text.c_str());
  double growth = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const long before = statusKilobytes("VmRSS");
    Ptr<Scene> scene = parseSceneText(source);
    growth = std::max(growth, double(statusKilobytes("VmRSS") - before) * 1024 / double(text.size()));
    scene.release();
    resetReaderState();
    resizeNodeTypeTable(builtInTypeCount);
  }
  state.counters["growthOverText"] = growth;
}
BENCHMARK(BM_ReadInstancesOfALongDefault)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

// What one empty grouping node costs once read: the heap bytes in use after reading 100,000
// "Group {}" over the count ("bytesPerGroup"), the node, its fields and its place in the list.
void BM_ReadEmptyGroups(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  constexpr int kGroups = 100000;
  std::string text;
  for (int i = 0; i < kGroups; ++i) text += "Group {}\n";
  const String source(text.c_str());
  double perGroup = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    Ptr<Scene> scene = parseSceneText(source);
    perGroup = double(mallinfo2().uordblks - before) / kGroups;
    scene.release();
    resetReaderState();
  }
  state.counters["bytesPerGroup"] = perGroup;
  {
    M_<Ptr<Node>> made;
    made.resize(kGroups);
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < kGroups; ++i) made[unsigned(i)] = newNodeOfType(int(NodeTypeId::Group));
    state.counters["bytesPerNewGroup"] = double(mallinfo2().uordblks - before) / kGroups;
  }
}
BENCHMARK(BM_ReadEmptyGroups)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
