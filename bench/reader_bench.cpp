// Loading a large scene file (1M points, 2M triangles in IndexedFaceSets,
// about 90 MB of text), plain and gzip-compressed, against a baseline that
// reads the same bytes in 1 MiB chunks and converts every number with
// strtof/strtol. The "ratio" counter is the load time over the baseline's;
// "heapOverArrays" is the heap the loaded scene holds over its arrays' bytes.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/large_scene.h"
#include "bench/seconds_of.h"
#include "core/node_type_registry.h"
#include "nodes/proto_nodes.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"

namespace {

struct Files {
  std::string plain;
  std::string gzip;
};

const Files& files() {
  static const Files made = [] {
    Files f;
    char folder[] = "/tmp/quiltex_reader_bench_XXXXXX";
    if (!mkdtemp(folder)) std::abort();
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
  return made;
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
  double loadSeconds = 0;
  double baselineSeconds = 0;
  double heapRatio = 0;
  for (auto _ : state) {
    baselineSeconds += secondsOf([&] { benchmark::DoNotOptimize(baselineRead(path)); });
    size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    String error;
    loadSeconds += secondsOf([&] {
      if (!loadSceneFile(path.c_str(), error)) state.SkipWithError(error.text());
    });
    g_sceneText = "";
    resetReaderState();
    size_t held = mallinfo2().uordblks + mallinfo2().hblkhd - before;
    double arrays = double(kLargeSceneShapes) *
                    (kLargeScenePointsPerShape * 12.0 + kLargeSceneTrianglesPerShape * 4 * 4.0);
    heapRatio = double(held) / arrays;
    currentScene.release();
    resizeNodeTypeTable(builtInTypeCount);
  }
  state.counters["ratio"] = loadSeconds / baselineSeconds;
  state.counters["heapOverArrays"] = heapRatio;
}

void BM_LoadPlainScene(benchmark::State& state) {
  loadAgainstBaseline(state, files().plain);
}
BENCHMARK(BM_LoadPlainScene)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadGzipScene(benchmark::State& state) {
  loadAgainstBaseline(state, files().gzip);
}
BENCHMARK(BM_LoadGzipScene)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
