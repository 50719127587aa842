// The mesh edits on a part of about 100000 triangles (a 224 x 224 grid of quads), each against one
// plain pass over the part's corners in the same run (every corner's vertex looked up in a table and
// written back). The counter "edit_vs_pass" is edit time / pass time.
//
// DelPoly deletes every tenth triangle; JoinVertex joins the 225 vertices of a doubled seam column,
// replaying recorded corners; TransferVertex hands the upper half of the vertices to a second part.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/seconds_of.h"
#include "edits/mesh_edits.h"
#include "model/quiltex.h"

namespace {

constexpr int kQuads = 224;
constexpr int kStride = kQuads + 1;
constexpr int kSeam = kQuads / 2;  // the column whose vertices are doubled

// The grid's vertices, then a copy of the seam column; the quads right of the seam use the copies.
struct GridModel {
  Ptr<Quiltex> model = new Quiltex();
  Ptr<Part> part = new Part();
  Ptr<Part> other = new Part();
  M_<Vec3<float>> coords;
  M_<S_Triangle> triangles;

  GridModel() {
    for (int r = 0; r <= kQuads; ++r)
      for (int c = 0; c <= kQuads; ++c)
        coords.append({float(c), float(r), 0.1f * std::sin(0.3f * float(c * r))});
    for (int r = 0; r <= kQuads; ++r)
      coords.append({float(kSeam), float(r), 0.1f * std::sin(0.3f * float(kSeam * r))});
    for (int r = 0; r < kQuads; ++r)
      for (int c = 0; c < kQuads; ++c) {
        const int a = vertex(r, c, c == kSeam), b = vertex(r, c + 1, false), d = vertex(r + 1, c, c == kSeam),
                  e = vertex(r + 1, c + 1, false);
        addTriangle(a, b, e);
        addTriangle(a, e, d);
      }
    part->name = "grid";
    other->name = "other";
    model->skeleton.value.append(part.get());
    model->skeleton.value.append(other.get());
    reset();
  }

  // Vertex (r, c); on the seam column, the copy when asked.
  static int vertex(int r, int c, bool seamCopy) {
    return seamCopy ? kStride * kStride + r : r * kStride + c;
  }

  void addTriangle(int a, int b, int c) {
    S_Triangle t;
    t.corners[0] = {part.get(), a, -1};
    t.corners[1] = {part.get(), b, -1};
    t.corners[2] = {part.get(), c, -1};
    triangles.append(t);
  }

  void reset() {
    part->coord.value = coords;
    part->triangles = triangles;
    other->coord.value.resize(0);
    other->triangles.resize(0);
    model->rebuildParts();
    model->rebuildVertexUserLists();
  }

  // The baseline: one pass over every corner, each vertex looked up in a table and written back.
  double plainPass(M_<int>& table) {
    table.resize(part->vertexCount());
    for (int i = 0; i < table.count; ++i) table.data[i] = i;
    return secondsOf([&] {
      for (S_Triangle& triangle : part->triangles)
        for (S_Corner& corner : triangle.corners)
          if (corner.owner == part.get()) corner.vertex = table.data[corner.vertex];
      benchmark::ClobberMemory();
    });
  }
};

template <class Edit>
void runAgainstPass(benchmark::State& state, GridModel& grid, Edit& edit) {
  M_<int> table;
  double editTotal = 0.0, passTotal = 0.0;
  for (auto _ : state) {
    grid.reset();
    passTotal += grid.plainPass(table);
    const double seconds = secondsOf([&] {
      edit.doBuild();
      benchmark::ClobberMemory();
    });
    editTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["edit_vs_pass"] = editTotal / passTotal;
  state.SetItemsProcessed(state.iterations() * grid.triangles.count);
}

void BM_DelPolyEveryTenthTriangle(benchmark::State& state) {
  GridModel grid;
  Ptr<DelPoly> edit = new DelPoly();
  edit->part.value = grid.part.get();
  for (int t = 0; t < grid.triangles.count; t += 10) edit->poly.value.append(t);
  runAgainstPass(state, grid, *edit);
}

void BM_JoinVertexSeam(benchmark::State& state) {
  GridModel grid;
  Ptr<JoinVertex> edit = new JoinVertex();
  edit->part.value = grid.part.get();
  edit->in.value = true;
  edit->doBuild();  // records the pairs once, as a command would
  edit->in.value = false;
  runAgainstPass(state, grid, *edit);
}

void BM_TransferVertexHalf(benchmark::State& state) {
  GridModel grid;
  Ptr<TransferVertex> edit = new TransferVertex();
  edit->source.value = grid.part.get();
  edit->dest.value = grid.other.get();
  edit->fromVertex.value = kStride * kStride / 2;
  runAgainstPass(state, grid, *edit);
}

BENCHMARK(BM_DelPolyEveryTenthTriangle)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinVertexSeam)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransferVertexHalf)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
