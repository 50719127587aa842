// The cage aid of a model of 100,000 control points (100 patches of 40 x 25) refreshed, against
// writing the same points (each through its patch matrix), colours and row and column indices into
// plain arrays in the same run. The counter "aid_vs_plain" is aid time / plain time: 2 or less meets
// the goal.

#include <benchmark/benchmark.h>

#include <vector>

#include "aids/visual_aids.h"
#include "bench/seconds_of.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/shape.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "render/gizmo_scene.h"

namespace {

constexpr int kPatches = 100, kColumns = 40, kRows = 25;

Ptr<Quiltex> cageModel() {
  Ptr<Quiltex> model = new Quiltex();
  for (int p = 0; p < kPatches; ++p) {
    Ptr<NurbsPatch> patch = new NurbsPatch();
    patch->dim.value = {float(kColumns), float(kRows)};
    // Points are appended row by row, so column c of row r lies at r * kColumns + c, the layout
    // writePlainCage relies on.
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        patch->designPoint.value.append({float(c), float(r), float(p)});
        patch->point.value.append({float(c), float(r), float(p)});
      }
    makeIntegerClampedKnots(kColumns, patch->uKnot.value);
    makeIntegerClampedKnots(kRows, patch->vKnot.value);
    patch->uJoinEnds.value = false;
    // The shift keeps the patch transform from being the identity.
    patch->translation.value = {0.5f, 0, 0};
    model->build.value.append(patch.get());
  }
  // The patches were appended to build directly, so the model's lists are rebuilt once after the
  // last of them, before anything walks model.patches.
  model->rebuildBuildLists();
  return model;
}

// Links the global pieces from the holder down through shape and line set to the coordinates and
// colours. This has to run before showCageAid, which is handed only the model and whose points are
// read back from g_cageCoord.
void makeCagePieces() {
  g_cageCoord = new Coordinate();
  g_cageColor = new Color();
  g_cageLines = new IndexedLineSet();
  g_cageLines->coord.value = g_cageCoord.get();
  g_cageLines->color.value = g_cageColor.get();
  g_cageShape = new Shape();
  g_cageShape->geometry.value = g_cageLines.get();
  g_cageHolder = new Transform();
  g_cageHolder->children.value.append(g_cageShape.get());
}

struct PlainCage {
  std::vector<Vec3<float>> points;
  std::vector<Color3f> colors;
  std::vector<int> indices;
};

void writePlainCage(Quiltex& model, PlainCage& out) {
  out.points.resize(size_t(model.patchPointCount));
  out.colors.resize(size_t(model.patchPointCount));
  // clear keeps the vector's capacity, so after the first pass the push_backs need no new
  // allocation.
  out.indices.clear();
  for (NurbsPatch* patch : model.patches) {
    const int first = patch->firstPointIndex;
    const M_<Vec3<float>>& points = patch->designPoint.value;
    for (int i = 0; i < points.count; ++i) {
      // Uses patch->matrix as it stands; this loop does not derive it from the patch's
      // translation.
      Matrix::transformPoint(out.points[size_t(first + i)], patch->matrix, points.data[i].x, points.data[i].y,
                             points.data[i].z);
      out.colors[size_t(first + i)] = Color3f{1, 0, 1};
    }
    // Each row and then each column becomes one polyline ended by -1. With first = 2000, column 3
    // of row 1 is index 2043. A patch yields 25 * 41 + 40 * 26 = 2065 indices.
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) out.indices.push_back(first + r * kColumns + c);
      out.indices.push_back(-1);
    }
    for (int c = 0; c < kColumns; ++c) {
      for (int r = 0; r < kRows; ++r) out.indices.push_back(first + r * kColumns + c);
      out.indices.push_back(-1);
    }
  }
}

void BM_CageAidRefresh(benchmark::State& state) {
  currentScene = new Scene();
  currentScene->mode.value = 0x4;
  makeCagePieces();
  Ptr<Quiltex> model = cageModel();
  PlainCage plain;
  double aidTotal = 0, plainTotal = 0;
  for (auto _ : state) {
    const double seconds = secondsOf([&] { showCageAid(model.get()); });
    benchmark::DoNotOptimize(g_cageCoord->point.value.data);
    plainTotal += secondsOf([&] { writePlainCage(*model, plain); });
    benchmark::DoNotOptimize(plain.points.data());
    // Together with the DoNotOptimize calls, this makes the compiler treat the written arrays as
    // observed, so neither side's work can be dropped; all of it stays outside the timed calls.
    benchmark::ClobberMemory();
    aidTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["aid_vs_plain"] = aidTotal / plainTotal;
  // The pieces are globals and would outlive the benchmark, so each reference is dropped here,
  // from the holder inwards.
  g_cageHolder = nullptr;
  g_cageShape = nullptr;
  g_cageLines = nullptr;
  g_cageCoord = nullptr;
  g_cageColor = nullptr;
  currentScene.release();
}

BENCHMARK(BM_CageAidRefresh)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
