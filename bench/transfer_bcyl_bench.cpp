// The cylinder transfer moving the lower third of a part of about 100000 vertices (a 316 x 316 grid
// of quads) into a second part, against one pass transforming the part's points by a matrix in the
// same run. The counter "edit_vs_points" is edit time / pass time: 5 or less meets the goal.

#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/seconds_of.h"
#include "edits/transfer_bcyl.h"
#include "model/quiltex.h"

namespace {

constexpr int kSide = 316;

struct CylinderGrid {
  Ptr<Quiltex> model = new Quiltex();
  Ptr<Part> part = new Part();
  Ptr<Part> other = new Part();
  M_<Vec3<float>> coords;
  M_<S_Triangle> triangles;

  CylinderGrid() {
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c)
        coords.append({float(c), float(r), 0.1f * std::sin(0.3f * float(c * r))});
    for (int r = 0; r + 1 < kSide; ++r)
      for (int c = 0; c + 1 < kSide; ++c) {
        const int a = r * kSide + c, b = a + 1, d = a + kSide, e = d + 1;
        addTriangle(a, b, e);
        addTriangle(a, e, d);
      }
    model->skeleton.value.append(part.get());
    model->skeleton.value.append(other.get());
    reset();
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
};

void BM_TransferBCylLowerThird(benchmark::State& state) {
  CylinderGrid grid;
  Ptr<TransferBCyl> edit = new TransferBCyl();
  edit->source.value = grid.part.get();
  edit->dest.value = grid.other.get();
  edit->location.value = {kSide / 2.0f, -0.5f, 0};
  edit->radius.value = kSide;
  edit->height.value = kSide / 3.0f;
  Matrix turn;
  turn.setRotation(0, 0, 1, 0.3f);
  double editTotal = 0.0, passTotal = 0.0;
  for (auto _ : state) {
    grid.reset();
    M_<Vec3<float>> points = grid.part->coord.value;
    passTotal += secondsOf([&] {
      Matrix::transformPoints(turn, points);
      benchmark::ClobberMemory();
    });
    const double seconds = secondsOf([&] {
      edit->doBuild();
      benchmark::ClobberMemory();
    });
    editTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["edit_vs_points"] = editTotal / passTotal;
  state.counters["moved"] = double(grid.other->vertexCount());
}

BENCHMARK(BM_TransferBCylLowerThird)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
