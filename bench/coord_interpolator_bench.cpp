// The coordinate-interpolator export of a 10,000-vertex model over 100 steps (each step's model
// written, read back and appended to the keys, then the whole file written), against writing the
// model's text once per step in the same run. "ratio" is the export's time over the baseline's.

#include <benchmark/benchmark.h>

#include <string>

#include "app/node_classes.h"
#include "bench/seconds_of.h"
#include "core/node_type_registry.h"
#include "core/scene.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "nodes/export_options.h"
#include "sceneio/coord_interpolator_export.h"
#include "sceneio/export_model.h"
#include "sceneio/load_scene.h"
#include "sceneio/write_node.h"

namespace {

constexpr int kSide = 100;  // kSide x kSide vertices
constexpr int kSteps = 100;

std::string gridModelText() {
  std::string points, indices;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) points += std::to_string(x * 0.01) + " " + std::to_string(y * 0.01) + " 0,";
  for (int y = 0; y + 1 < kSide; ++y)
    for (int x = 0; x + 1 < kSide; ++x) {
      const int a = y * kSide + x, b = a + 1, c = a + kSide, d = c + 1;
      indices += std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(d) + " " + std::to_string(a) +
                 " " + std::to_string(d) + " " + std::to_string(c) + " ";
    }
  return "DEF m Quiltex { coordIndex [" + indices + "] version 3.007 effect ColorEffect {}\n"
         "skeleton DEF grid ImmediatePart { coord [" + points + "] } }\n";
}

void BM_CoordInterpolatorExportAgainstModelText(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  Ptr<Scene> scene = parseSceneText(String(gridModelText().c_str()));
  updateSceneAfterLoad(*scene);
  auto* model = dynamic_cast<Quiltex*>(scene->children.value[0].get());
  if (!model) return state.SkipWithError("the model did not read");
  ExportVrmlX3d options;
  CoordInterpolatorFrames frames;
  frames.count = kSteps;
  frames.pose = [](int i) { return float(i) / (kSteps - 1); };
  double exportSeconds = 0, baselineSeconds = 0;
  for (auto _ : state) {
    baselineSeconds += secondsOf([&] {
      for (int i = 0; i < kSteps; ++i) {
        String text;
        writeModel(*model, text, false);
        forgetWrittenNames();
        benchmark::DoNotOptimize(text.length());
      }
    });
    exportSeconds += secondsOf([&] { benchmark::DoNotOptimize(coordInterpolatorText(*model, options, frames).length()); });
  }
  state.counters["ratio"] = exportSeconds / baselineSeconds;
  state.counters["per_step_ms"] = exportSeconds * 1000 / (double(state.iterations()) * kSteps);
}
BENCHMARK(BM_CoordInterpolatorExportAgainstModelText)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
