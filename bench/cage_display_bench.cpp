// The model's cage display refreshed for 500 patches of 9 x 9 quadratic spline points, against
// writing the same points (each through its patch transform) and the same polylines into plain arrays
// in the same run. The counter "refresh_vs_plain" is refresh time / plain time: 3 or less meets the
// goal.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/seconds_of.h"
#include "model/cage_display.h"
#include "model/quiltex.h"
#include "nurbs/cage_display.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr int kPatches = 500, kSize = 9;

Ptr<Quiltex> netModel() {
  Ptr<Quiltex> model = new Quiltex();
  for (int p = 0; p < kPatches; ++p) {
    Ptr<NurbsPatch> patch = new NurbsPatch();
    patch->dim.value = {float(kSize), float(kSize)};
    patch->uJoinEnds.value = false;
    patch->translation.value = {float(p), 0, 0};
    for (int r = 0; r < kSize; ++r)
      for (int c = 0; c < kSize; ++c) {
        patch->designPoint.value.append({float(c), float(r), 0});
        patch->point.value.append({float(c), float(r), 0});
        patch->weight.value.append(1);
      }
    makeQuadraticBezierSplineKnots(patch->uKnot.value, kSize);
    makeQuadraticBezierSplineKnots(patch->vKnot.value, kSize);
    model->build.value.append(patch.get());
  }
  model->rebuildBuildLists();
  return model;
}

struct PlainNet {
  std::vector<Vec3<float>> points;
  std::vector<Color3f> colors;
  std::vector<int> indices;
};

// The shown lines of a quadratic spline net: 0, the odd lines and the last.
const int kShownLines[] = {0, 1, 3, 5, 7, 8};

void writePlainNets(Quiltex& model, PlainNet& out) {
  out.points.resize(size_t(model.patchPointCount));
  out.colors.resize(size_t(model.patchPointCount));
  out.indices.clear();
  for (NurbsPatch* patch : model.patches) {
    const int first = patch->firstPointIndex;
    patch->matrix.setTransform(patch->translation.value, patch->rotation.value, patch->scale.value);
    const M_<Vec3<float>>& points = patch->designPoint.value;
    for (int i = 0; i < points.count; ++i) {
      Matrix::transformPoint(out.points[size_t(first + i)], patch->matrix, points.data[i].x, points.data[i].y,
                             points.data[i].z);
      out.colors[size_t(first + i)] = Color3f{0, 1, 1};
    }
    for (int r : kShownLines) {
      for (int c : kShownLines) out.indices.push_back(first + r * kSize + c);
      out.indices.push_back(-1);
    }
    for (int c : kShownLines) {
      for (int r : kShownLines) out.indices.push_back(first + r * kSize + c);
      out.indices.push_back(-1);
    }
  }
}

void BM_RefreshCageLines(benchmark::State& state) {
  Ptr<Quiltex> model = netModel();
  M_<Vec3<float>> points;
  M_<Color3f> colors;
  M_<int> coordIndex;
  CageLineArrays lines{points, colors, coordIndex};
  PlainNet plain;
  double refreshTotal = 0, plainTotal = 0;
  for (auto _ : state) {
    const double seconds = secondsOf([&] { refreshCageLines(*model, lines, 0); });
    benchmark::DoNotOptimize(points.data);
    plainTotal += secondsOf([&] { writePlainNets(*model, plain); });
    benchmark::DoNotOptimize(plain.points.data());
    benchmark::ClobberMemory();
    refreshTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["refresh_vs_plain"] = refreshTotal / plainTotal;
  g_cageDisplay = CageDisplayState{};
}

BENCHMARK(BM_RefreshCageLines)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
