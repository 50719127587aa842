// Converting a sphere into a free patch of 8 x 8 Bezier spans (the ConvertToPatch update: the net
// regenerated, its points registered in the model's shared list, the cage linked and the model's
// build cycle run) against that model's build cycle alone, in the same run. The patch keeps its Stem
// (the option "stem" on), so the model's cycle tessellates the converted surface; without it the
// model has nothing to build and the cycle alone costs next to nothing. Counter "convert_vs_cycle",
// goal 2 or less.

#include <benchmark/benchmark.h>

#include "app/node_classes.h"
#include "bench/seconds_of.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/load_fixups.h"
#include "model/quiltex.h"
#include "modelling/patch_conversion.h"
#include "nodes/option_tools.h"
#include "sceneio/load_scene.h"
#include "ui/scene_tree_list.h"

namespace {

void BM_ConvertSphereAgainstBuildCycle(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  currentScene = parseSceneText(
      "DEF m Quiltex { skeleton [ DEF p Part { } ] build [ DEF s SphereBuild { part USE p } ] }");
  updateSceneAfterLoad(*currentScene);
  rebuildSceneTreeList();
  g_convertToPatch = new ConvertToPatch();
  g_convertToPatch->stem.value = true;
  auto& model = static_cast<Quiltex&>(*currentScene->childrenField->value[0u]);
  selectSceneTreeRowOf(model.build.value[0u].get());
  convertToPatchCommand();
  g_convertToPatch->control_staves.value = 8;
  g_convertToPatch->control_bands.value = 8;
  double convertTotal = 0, cycleTotal = 0;
  for (auto _ : state) {
    const double seconds = secondsOf([&] {
      updateConvertToPatch(*g_convertToPatch);
      benchmark::ClobberMemory();
    });
    cycleTotal += secondsOf([&] {
      model.runBuildCycle();
      benchmark::ClobberMemory();
    });
    convertTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["convert_vs_cycle"] = convertTotal / cycleTotal;
  g_convertToPatch.release();
  sceneTreeRows.releaseStorage();
  visibleSceneTreeRows.releaseStorage();
  currentScene.release();
}

BENCHMARK(BM_ConvertSphereAgainstBuildCycle)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
