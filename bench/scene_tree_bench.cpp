// Rebuilding the scene-tree rows of a 100,000-node scene, against a plain depth-first walk that
// collects the same nodes through the same fields, measured in the same run. The counter "ratio"
// (rows rebuild time / plain walk time) should stay within 2.

#include <benchmark/benchmark.h>

#include <vector>

#include "app/node_classes.h"
#include "bench/large_tree.h"
#include "bench/seconds_of.h"
#include "core/node_type_declaration.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/grouping.h"
#include "nodes/shape.h"
#include "ui/scene_tree_list.h"

namespace {

void plainWalk(Node* node, std::vector<Node*>& out) {
  out.push_back(node);
  for (int i = 0; i < node->fieldCount(); ++i) {
    Field* field = node->field(i);
    const int code = field->typeCode();
    if (code != SFNode && code != MFNode) continue;
    if (node->propertiesAt(i).flags & DISABLE) continue;
    if (code == MFNode) {
      for (const Ptr<Node>& child : static_cast<FD<Ptr<Node>, Multiple>*>(field)->value)
        if (child) plainWalk(child.get(), out);
    } else if (Node* child = static_cast<FD<Ptr<Node>, Single>*>(field)->value.get()) {
      plainWalk(child, out);
    }
  }
}

void BM_RebuildSceneTreeRows(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  currentScene = makeLargeTree();
  std::vector<Node*> nodes;
  nodes.reserve(110000);
  // Both start warm: the rows keep their storage from one rebuild to the next, as the node list does.
  plainWalk(currentScene.get(), nodes);
  rebuildSceneTreeList();
  double plain = 0, rows = 0;
  for (auto _ : state) {
    nodes.clear();
    plain += secondsOf([&] { plainWalk(currentScene.get(), nodes); });
    rows += secondsOf([&] { rebuildSceneTreeList(); });
    benchmark::DoNotOptimize(nodes.data());
  }
  if (std::size_t(sceneTreeRows.count) != nodes.size())
    state.SkipWithError("the walks listed different nodes");
  state.counters["ratio"] = rows / plain;
  state.counters["msPerRebuild"] = 1e3 * rows / double(state.iterations());
  currentScene.release();
  sceneTreeRows.resize(0);
  visibleSceneTreeRows.resize(0);
}
BENCHMARK(BM_RebuildSceneTreeRows)->Unit(benchmark::kMillisecond);

}  // namespace
