// Exporting a scene of 100 animations whose onFrame functions each bind 10 orientation tracks to 10
// transforms, as VRML97 with its scripts (the copy's functions compiled and moved into the export's
// Script, each Anim's slider routed to its handler), against exporting the same scene without the
// onFrame functions in the same run. "ratio" is the time with scripts over the time without (goal 2
// or less).

#include <benchmark/benchmark.h>

#include "app/editor_hooks.h"
#include "app/node_classes.h"
#include "bench/bound_anims.h"
#include "bench/seconds_of.h"
#include "core/editor_hooks.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "nodes/export_options.h"
#include "nodes/node_lists.h"
#include "sceneio/export_vrml_x3d.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "script/scene_scripts.h"

namespace {

constexpr int kAnims = 100;
constexpr int kTracksPerAnim = 10;

void BM_AnimatedExportAgainstScriptless(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  const EditorHooks savedHooks = g_editorHooks;
  installEditorHooks();
  Ptr<Scene> saved = currentScene;
  resizeScriptMemberFunctionList(0);
  Ptr<Scene> scriptless = parseSceneText(String(boundAnimScene(kAnims, kTracksPerAnim, false).c_str()));
  resizeScriptMemberFunctionList(0);
  Ptr<Scene> bound = parseSceneText(String(boundAnimScene(kAnims, kTracksPerAnim).c_str()));
  currentScene = bound;
  if (!compileSceneScriptFunctions()) state.SkipWithError("the animated scene does not compile");
  ExportVrmlX3d options;
  double withScripts = 0, without = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const double s = secondsOf([&] { bytes += std::size_t(exportSceneText(*bound, options).length()); });
    without += secondsOf([&] { bytes += std::size_t(exportSceneText(*scriptless, options).length()); });
    withScripts += s;
    state.SetIterationTime(s);
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["ratio"] = withScripts / without;
  currentScene = saved;
  resizeScriptMemberFunctionList(0);
  g_editorHooks = savedHooks;
}

BENCHMARK(BM_AnimatedExportAgainstScriptless)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
