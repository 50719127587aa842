// A coloured part of about 1,000,000 triangles (a 707 x 707 grid of quads) flattened into a render
// mesh, against copying the same coordinate and index arrays in the same run. The grid's last
// column of vertices belongs to a second part, moved in the world, so its corners are foreign; the
// corners on the middle column name a second colour, so those vertices are split. The counter
// "fill_vs_copy" is fill time / copy time.

#include <benchmark/benchmark.h>

#include "app/node_classes.h"
#include "bench/seconds_of.h"
#include "core/node_type_registry.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "nodes/mesh.h"

namespace {

constexpr int kQuads = 707;
constexpr int kStride = kQuads + 1;

struct ColouredGrid {
  Ptr<Quiltex> model = new Quiltex();
  Ptr<Part> part = new Part();
  Ptr<Part> edge = new Part();
  Ptr<ColorEffect> colours = new ColorEffect();

  ColouredGrid() {
    for (int r = 0; r <= kQuads; ++r)
      for (int c = 0; c < kQuads; ++c) part->coord.value.append({float(c), float(r), 0});
    for (int r = 0; r <= kQuads; ++r) edge->coord.value.append({0, float(r), 0});
    const int entries = kStride * kStride + kStride;
    for (int i = 0; i < entries; ++i) colours->color.value.append({float(i % 7) / 7, 0, 1});
    for (int r = 0; r < kQuads; ++r)
      for (int c = 0; c < kQuads; ++c) {
        addTriangle(r, c, r, c + 1, r + 1, c + 1, c);
        addTriangle(r, c, r + 1, c + 1, r + 1, c, c);
      }
    model->skeleton.value.append(part.get());
    model->skeleton.value.append(edge.get());
    model->rebuildParts();
    edge->worldMatrix.setTranslation(float(kQuads), 0, 0);
  }

  // Corner (r, c): the last column is the edge part's; a corner on the middle column of a quad
  // right of it names the second colour of its vertex.
  S_Corner corner(int r, int c, int quadColumn) const {
    const int entry = r * kStride + c;
    if (c == kQuads) return {edge.get(), r, entry};
    const bool second = c == kQuads / 2 && quadColumn == c;
    return {part.get(), r * kQuads + c, second ? kStride * kStride + r : entry};
  }

  void addTriangle(int r0, int c0, int r1, int c1, int r2, int c2, int quadColumn) {
    S_Triangle t;
    t.corners[0] = corner(r0, c0, quadColumn);
    t.corners[1] = corner(r1, c1, quadColumn);
    t.corners[2] = corner(r2, c2, quadColumn);
    part->triangles.append(t);
  }

  // The baseline: the part's coordinates and every corner's vertex index copied into a mesh.
  void copyArrays(Mesh& mesh) {
    mesh.coord.value = part->coord.value;
    M_<int>& coordIndex = mesh.coordIndex.value;
    coordIndex.resize(part->triangles.count * 3);
    for (int k = 0; k < coordIndex.count; ++k)
      coordIndex.data[k] = part->triangles.data[k / 3].corners[k % 3].vertex;
  }
};

void BM_FillRenderArraysOfAMillionTriangles(benchmark::State& state) {
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  ColouredGrid grid;
  Ptr<Mesh> mesh = new Mesh();
  double fillTotal = 0.0, copyTotal = 0.0;
  for (auto _ : state) {
    copyTotal += secondsOf([&] {
      grid.copyArrays(*mesh);
      benchmark::ClobberMemory();
    });
    const double seconds = secondsOf([&] {
      grid.colours->fillRenderArraysWithoutNormals(*grid.part, *mesh, Matrix{});
      benchmark::ClobberMemory();
    });
    fillTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["fill_vs_copy"] = fillTotal / copyTotal;
  state.counters["split_copies"] = double(mesh->rc.value.count);
  state.SetItemsProcessed(state.iterations() * grid.part->triangles.count);
}

BENCHMARK(BM_FillRenderArraysOfAMillionTriangles)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
