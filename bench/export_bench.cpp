// Exporting the large scene of the reader benchmark as VRML97 (the export
// writes the scene, reads the text into a copy and writes the copy), against
// doing the same three steps with the plain scene writer and reader. "ratio"
// is the export's time over the baseline's.

#include <benchmark/benchmark.h>

#include "app/node_classes.h"
#include "bench/large_scene.h"
#include "bench/seconds_of.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "nodes/export_options.h"
#include "sceneio/export_vrml_x3d.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "sceneio/write_node.h"

namespace {

Ptr<Scene>& largeExportScene() {
  static Ptr<Scene> scene = [] {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    return parseSceneText(makeLargeSceneText().c_str());
  }();
  return scene;
}

void BM_ExportLargeSceneAsVrml97(benchmark::State& state) {
  Scene& scene = *largeExportScene();
  ExportVrmlX3d options;
  double exportSeconds = 0;
  double baselineSeconds = 0;
  for (auto _ : state) {
    baselineSeconds += secondsOf([&] {
      String text;
      scene.writeVrml(text, 0);
      forgetWrittenNames();
      Ptr<Scene> copy = parseSceneText(text);
      String again;
      copy->writeVrml(again, 0);
      forgetWrittenNames();
      benchmark::DoNotOptimize(again.length());
    });
    exportSeconds += secondsOf([&] { benchmark::DoNotOptimize(exportSceneText(scene, options).length()); });
  }
  state.counters["ratio"] = exportSeconds / baselineSeconds;
}
BENCHMARK(BM_ExportLargeSceneAsVrml97)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
