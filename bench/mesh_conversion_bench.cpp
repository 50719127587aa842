// The conversion of a face set of a million quads (a 1000 x 1000 grid, convex, uncoloured, so
// normals are computed) into a triangle Mesh, against copying the same coordinate and index lists
// in the same run (counter "convert_vs_copy", goal 3 or less).

#include <benchmark/benchmark.h>

#include "bench/seconds_of.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"
#include "nodes/mesh.h"

namespace {

constexpr int kSide = 1000;  // quads along each side

Ptr<IndexedFaceSet> quadGrid() {
  Ptr<IndexedFaceSet> faces = new IndexedFaceSet();
  Ptr<Coordinate> points = new Coordinate();
  for (int r = 0; r <= kSide; ++r)
    for (int c = 0; c <= kSide; ++c)
      points->point.value.append({float(c), float(r), float((r * c) % 7) * 0.1f});
  M_<int>& index = faces->coordIndex.value;
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      const int a = r * (kSide + 1) + c;
      index.append(a).append(a + 1).append(a + kSide + 2).append(a + kSide + 1).append(-1);
    }
  faces->coord.value = points.get();
  return faces;
}

void BM_ConvertMillionQuadFaceSet(benchmark::State& state) {
  Ptr<IndexedFaceSet> faces = quadGrid();
  const auto& points = static_cast<Coordinate*>(faces->coord.value.get())->point.value;
  Ptr<Mesh> mesh = new Mesh();
  M_<int> scratch;
  M_<Vec3<float>> pointCopy;
  M_<int> indexCopy;
  double convertTotal = 0, copyTotal = 0;
  for (auto _ : state) {
    const double seconds = secondsOf([&] {
      faces->convertToMesh(*mesh, nullptr, scratch);
      benchmark::DoNotOptimize(mesh->coordIndex.value.data);
      benchmark::ClobberMemory();
    });
    copyTotal += secondsOf([&] {
      pointCopy = points;
      indexCopy = faces->coordIndex.value;
      benchmark::DoNotOptimize(indexCopy.data);
      benchmark::ClobberMemory();
    });
    convertTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["convert_vs_copy"] = convertTotal / copyTotal;
}

BENCHMARK(BM_ConvertMillionQuadFaceSet)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
