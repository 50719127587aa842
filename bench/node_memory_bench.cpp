// The memory an empty node takes: 100,000 nodes of one type made with their declared defaults, the
// heap's bytes in use after against before, per node (the heap's own bookkeeping of each block
// included). The counter "bytes_per_node" of an empty Group should stay within 160; Transform and
// Shape are measured beside it.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <vector>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "core/ptr.h"
#include "nodes/grouping.h"
#include "nodes/shape.h"

namespace {

constexpr int kNodes = 100000;

std::size_t heapBytesInUse() {
  return mallinfo2().uordblks;
}

template <class N>
void BM_EmptyNodeBytes(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  double perNode = 0;
  for (auto _ : state) {
    std::vector<Ptr<Node>> nodes;
    nodes.reserve(kNodes);
    const std::size_t before = heapBytesInUse();
    for (int i = 0; i < kNodes; ++i) nodes.emplace_back(new N);
    perNode = double(heapBytesInUse() - before) / kNodes;
    benchmark::DoNotOptimize(nodes.data());
  }
  state.counters["bytes_per_node"] = perNode;
}

void BM_EmptyGroupBytes(benchmark::State& state) { BM_EmptyNodeBytes<Group>(state); }
void BM_EmptyTransformBytes(benchmark::State& state) { BM_EmptyNodeBytes<Transform>(state); }
void BM_EmptyShapeBytes(benchmark::State& state) { BM_EmptyNodeBytes<Shape>(state); }

BENCHMARK(BM_EmptyGroupBytes)->Iterations(3);
BENCHMARK(BM_EmptyTransformBytes)->Iterations(3);
BENCHMARK(BM_EmptyShapeBytes)->Iterations(3);

}  // namespace
