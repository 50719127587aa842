// Writing the large scene of the reader benchmark as scene text, against a
// baseline that prints the same numbers (every point coordinate with "%.6f",
// every index with "%d", one blank after each) with snprintf into a buffer.
// The "ratio" counter is the write time over the baseline's into a new buffer
// (the written text is new memory too); "ratioToWarmBuffer" compares with the
// baseline printing into a buffer whose pages are already mapped, which shows
// what first touching fresh memory costs on the machine.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/node_classes.h"
#include "bench/large_scene.h"
#include "bench/seconds_of.h"
#include "core/node_type_registry.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"

namespace {

struct LargeScene {
  Ptr<Scene> scene;
  std::vector<const M_<Vec3<float>>*> points;
  std::vector<const M_<int>*> indices;
};

template <class T, class K>
FD<T, K>& fieldOf(Node* node, const char* name) {
  return *static_cast<FD<T, K>*>(findFieldByName(node, name));
}

const LargeScene& largeScene() {
  static const LargeScene made = [] {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    LargeScene large;
    large.scene = parseSceneText(makeLargeSceneText().c_str());
    for (Node* transform : large.scene->children.value) {
      Node* shape = fieldOf<Ptr<Node>, Multiple>(transform, "children").value[0];
      Node* faces = fieldOf<Ptr<Node>, Single>(shape, "geometry").value;
      Node* coordinate = fieldOf<Ptr<Node>, Single>(faces, "coord").value;
      large.points.push_back(&fieldOf<Vec3<float>, Multiple>(coordinate, "point").value);
      large.indices.push_back(&fieldOf<int, Multiple>(faces, "coordIndex").value);
    }
    return large;
  }();
  return made;
}

constexpr size_t kBaselineRoom =
    size_t(kLargeSceneShapes) * (kLargeScenePointsPerShape * 3 * 40 + kLargeSceneTrianglesPerShape * 4 * 16);

size_t formatWithSnprintf(const LargeScene& large, char* buffer) {
  char* p = buffer;
  for (size_t s = 0; s < large.points.size(); ++s) {
    for (const Vec3<float>& v : *large.points[s])
      p += std::snprintf(p, 64, "%.6f %.6f %.6f ", double(v.x), double(v.y), double(v.z));
    for (int index : *large.indices[s]) p += std::snprintf(p, 16, "%d ", index);
  }
  return size_t(p - buffer);
}

void BM_WriteLargeScene(benchmark::State& state) {
  const LargeScene& large = largeScene();
  std::vector<char> warmBuffer(kBaselineRoom);
  double writeSeconds = 0;
  double baselineSeconds = 0;
  double warmBaselineSeconds = 0;
  double bytes = 0;
  for (auto _ : state) {
    // The writer's text is new memory each time, and so is this buffer.
    baselineSeconds += secondsOf([&] {
      std::unique_ptr<char[]> buffer(new char[kBaselineRoom]);
      benchmark::DoNotOptimize(formatWithSnprintf(large, buffer.get()));
    });
    warmBaselineSeconds +=
        secondsOf([&] { benchmark::DoNotOptimize(formatWithSnprintf(large, warmBuffer.data())); });
    String out;
    writeSeconds += secondsOf([&] { large.scene->writeVrml(out, 0); });
    bytes = out.length();
  }
  state.counters["ratio"] = writeSeconds / baselineSeconds;
  state.counters["ratioToWarmBuffer"] = writeSeconds / warmBaselineSeconds;
  state.counters["megabytes"] = bytes / 1e6;
}
BENCHMARK(BM_WriteLargeScene)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
