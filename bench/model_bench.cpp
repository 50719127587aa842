// Rebuilding the combined mesh of a model of 100 parts and a million triangles
// (points in world space, the face-set index list and smoothed normals handed
// back to the parts), against a plain copy of the same arrays in the same run.
// The counter "rebuild_vs_copy" is rebuild time / copy time: how many plain
// copies one rebuild costs.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/seconds_of.h"
#include "model/mesh_computations.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/indexed_geometry.h"

namespace {

constexpr int kParts = 100;
constexpr int kColumns = 100;  // quads per row
constexpr int kRows = 50;      // 100 x 50 quads, two triangles each: 10000 triangles a part

// A rippled grid of quads per part, each part moved along x by its world matrix.
struct BigModel {
  Ptr<Quiltex> model = new Quiltex();

  BigModel() {
    for (int p = 0; p < kParts; ++p) {
      Ptr<Part> part = new Part();
      for (int r = 0; r <= kRows; ++r)
        for (int c = 0; c <= kColumns; ++c)
          part->coord.value.append(
              {float(c), float(r), 0.2f * std::sin(0.3f * float(c + p)) * std::cos(0.2f * r)});
      const int stride = kColumns + 1;
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
          const int a = r * stride + c;
          addTriangle(*part, a, a + 1, a + stride + 1);
          addTriangle(*part, a, a + stride + 1, a + stride);
        }
      part->translation.value = {float(p * (kColumns + 1)), 0, 0};
      model->skeleton.value.append(part.get());
    }
    model->rebuildParts();
  }

  static void addTriangle(Art& part, int a, int b, int c) {
    S_Triangle t;
    t.corners[0] = {&part, a, -1};
    t.corners[1] = {&part, b, -1};
    t.corners[2] = {&part, c, -1};
    part.triangles.append(t);
  }
};

void BM_RebuildCombinedMesh(benchmark::State& state) {
  BigModel big;
  Ptr<IndexedFaceSet> mesh = new IndexedFaceSet();
  Ptr<Coordinate> coordinate = new Coordinate();
  Ptr<Normal> normal = new Normal();
  mesh->coord.value = coordinate.get();
  mesh->normal.value = normal.get();
  buildFromParts(*mesh, big.model->flatParts);

  // The baseline copies the arrays the rebuild writes, at their final sizes.
  const M_<Vec3<float>> points = coordinate->point.value;
  const M_<int> index = mesh->coordIndex.value;
  const M_<Vec3<float>> normals = normal->vector.value;
  M_<Vec3<float>> pointsCopy, normalsCopy;
  M_<int> indexCopy;

  double rebuildTotal = 0.0, copyTotal = 0.0;
  for (auto _ : state) {
    const double rebuild = secondsOf([&] {
      buildFromParts(*mesh, big.model->flatParts);
      benchmark::ClobberMemory();
    });
    copyTotal += secondsOf([&] {
      pointsCopy = points;
      indexCopy = index;
      normalsCopy = normals;
      benchmark::DoNotOptimize(pointsCopy.data);
      benchmark::DoNotOptimize(indexCopy.data);
      benchmark::DoNotOptimize(normalsCopy.data);
      benchmark::ClobberMemory();
    });
    rebuildTotal += rebuild;
    state.SetIterationTime(rebuild);
  }
  state.counters["rebuild_vs_copy"] = rebuildTotal / copyTotal;
  state.SetItemsProcessed(state.iterations() * kParts * kRows * kColumns * 2);
}

BENCHMARK(BM_RebuildCombinedMesh)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
