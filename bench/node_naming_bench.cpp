// Naming a new node in a large scene: the name search walks the scene tree's rows once, whatever
// the number of names it has to try. Each iteration names one new node among n named rows (every
// tenth a node of the same type, so that numbers are taken) and, in the same run, walks the rows
// once comparing each name with a fixed one. "overWalk", the one time over the other, should stay
// below 2 and flat from 1,000 to 100,000 rows.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/seconds_of.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "nodes/grouping.h"
#include "sceneio/node_naming.h"

namespace {

void listNamedRows(int n) {
  sceneTreeRows.resize(0);
  for (int i = 0; i < n; ++i) {
    Ptr<Transform> node = new Transform();
    node->name =
        String((i % 10 == 0 ? "transform" + std::to_string(i / 10 + 1) : "limb" + std::to_string(i)).c_str());
    SceneTreeListItem row;
    row.node = node.get();
    sceneTreeRows.append(row);
  }
}

int rowsNamed(const char* name) {
  int found = 0;
  for (const SceneTreeListItem& row : sceneTreeRows)
    if (std::strcmp(row.node->name.text(), name) == 0) ++found;
  return found;
}

void BM_NameNewNode(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  const int n = int(state.range(0));
  listNamedRows(n);
  Ptr<Transform> fresh = new Transform();
  double naming = 0, walking = 0;
  for (auto _ : state) {
    naming += secondsOf([&] { nameNewNodeUniquely(*fresh); });
    walking += secondsOf([&] { benchmark::DoNotOptimize(rowsNamed("transform1")); });
  }
  state.counters["overWalk"] = naming / walking;
  state.counters["usPerName"] = 1e6 * naming / double(state.iterations());
  sceneTreeRows.releaseStorage();
}
BENCHMARK(BM_NameNewNode)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
