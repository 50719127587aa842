// Deleting a span of ten sibling Groups (with their Shapes) from a 100,000-row scene tree, the check
// of USE rows included, against one plain walk of the tree's rows, measured in the same run. The
// counter "ratio" (delete time / walk time) should stay within 3.

#include <benchmark/benchmark.h>

#include "app/node_classes.h"
#include "bench/large_tree.h"
#include "bench/seconds_of.h"
#include "commands/scene_tree_commands.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/grouping.h"
#include "nodes/shape.h"
#include "ui/scene_tree_list.h"

namespace {

constexpr int kSpan = 10;

int countRepeatRows() {
  int repeats = 0;
  for (const SceneTreeListItem& row : sceneTreeRows) repeats += row.repeat;
  return repeats;
}

void BM_DeleteSpanOfSiblings(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  currentScene = makeLargeTree();
  auto* middle = static_cast<Transform*>(currentScene->children.value[500].get());
  rebuildSceneTreeList();
  double walk = 0, remove = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const M_<Ptr<Node>> groups = middle->children.value;
    rebuildSceneTreeList();
    const int row = sceneTreeRowOf(groups[0].get());
    state.ResumeTiming();
    int repeats = 0;
    walk += secondsOf([&] { repeats = countRepeatRows(); });
    remove += secondsOf([&] { deleteNodesAtRow(row, kSpan); });
    benchmark::DoNotOptimize(repeats);
    state.PauseTiming();
    if (middle->children.value.count != 0) state.SkipWithError("the span did not go");
    middle->children.value = groups;
    state.ResumeTiming();
  }
  state.counters["ratio"] = remove / walk;
  state.counters["msPerDelete"] = 1e3 * remove / double(state.iterations());
  currentScene.release();
  sceneTreeRows.resize(0);
  visibleSceneTreeRows.resize(0);
}
BENCHMARK(BM_DeleteSpanOfSiblings)->Unit(benchmark::kMillisecond);

}  // namespace
