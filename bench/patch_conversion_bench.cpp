// Converting a sphere into a free patch of 8 x 8 Bezier spans (the ConvertToPatch update: the net
// regenerated, its points registered in the model's shared list, the cage linked and the model's
// build cycle run) against that model's build cycle alone, in the same run. The model replays its
// build list (bnspe FALSE) and the patch keeps its Stem (the option "stem" on), so the cycle
// tessellates the converted surface into the part; a model that keeps its meshes, or a patch without
// Stem, has nothing to build and its cycle alone costs next to nothing. Counter "convert_vs_cycle",
// goal 2 or less; "triangles" shows the surface the cycle builds.

#include <benchmark/benchmark.h>

#include "app/node_classes.h"
#include "bench/seconds_of.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "model/art.h"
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
      "DEF m Quiltex { bnspe FALSE skeleton [ DEF p Part { } ] build [ DEF s SphereBuild { part USE p } ] }");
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
  int triangles = 0;
  for (const Art* part : model.flatParts) triangles += part->triangles.count;
  state.counters["triangles"] = triangles;
  g_convertToPatch.release();
  sceneTreeRows.releaseStorage();
  visibleSceneTreeRows.releaseStorage();
  currentScene.release();
}

BENCHMARK(BM_ConvertSphereAgainstBuildCycle)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
