// Writing a recovery snapshot of the large scene of the reader benchmark
// through the safe write (a temporary file beside the target, flushed and
// renamed over it), against writing the same bytes into the target in place
// with write() or gzwrite and one fsync. The "ratio" counter is the safe
// write's time over the in-place write's; both run in turns on the same file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <filesystem>
#include <string>

#include "app/node_classes.h"
#include "bench/large_scene.h"
#include "bench/seconds_of.h"
#include "core/node_type_registry.h"
#include "nodes/settings.h"
#include "platform/file_ops.h"
#include "sceneio/load_scene.h"

namespace {

const String& snapshotText() {
  static const String text = [] {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    Ptr<Scene> scene = parseSceneText(makeLargeSceneText().c_str());
    String out = "#VRML V2.0 utf8\n";
    scene->writeVrml(out, 0);
    return out;
  }();
  return text;
}

bool writeInPlace(const std::string& path, const String& text, bool gzip) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = false;
  if (gzip) {
    gzFile file = gzdopen(dup(fd), "wb");
    written = file && gzwrite(file, text.text(), unsigned(text.length())) == text.length();
    written = file && gzclose(file) == Z_OK && written;
  } else {
    written = writeToDescriptor(fd, text.text(), size_t(text.length()));
  }
  written = fsync(fd) == 0 && written;
  return close(fd) == 0 && written;
}

void BM_WriteSnapshotSafely(benchmark::State& state) {
  const bool gzip = state.range(0) != 0;
  const String& text = snapshotText();
  std::string folder = (std::filesystem::temp_directory_path() / "quiltex-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) return state.SkipWithError("no temporary folder");
  const std::string path = folder + "/0_1.qltx";
  settingsNode = new Settings;
  settingsNode->saveGZipped.value = gzip;
  double safeSeconds = 0;
  double inPlaceSeconds = 0;
  bool ok = true;
  for (auto _ : state) {
    inPlaceSeconds += secondsOf([&] { ok = writeInPlace(path, text, gzip) && ok; });
    safeSeconds += secondsOf([&] { ok = text.writeToFile(path.c_str()) && ok; });
  }
  if (!ok) state.SkipWithError("a write failed");
  state.counters["ratio"] = safeSeconds / inPlaceSeconds;
  state.counters["megabytes"] = text.length() / 1e6;
  settingsNode.release();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteSnapshotSafely)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_WriteSnapshotSafely)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
