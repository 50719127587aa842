// Rebuilding the complete line tool's preview of a 50-record chain over a model of 200 side-by-side
// 9 x 9 patches (a column line through each of 50 patches, every row step a segment), against
// appending the same segments to the same arrays in a plain loop, in the same run. The counter
// "preview_vs_plain" is preview time / plain time: 2 or less meets the goal.

#include <benchmark/benchmark.h>

#include "bench/seconds_of.h"
#include "bench/side_by_side_patches.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "view/complete_line_preview.h"

namespace {

constexpr int kPatches = 200, kSide = 9, kRecords = 50;
constexpr float kT = 0.25f;

// The chain's segments appended directly: column line 2 of each patch at t, row after row.
void plainSegments(Quiltex& model, M_<int>& index, M_<Vec3<float>>& points, M_<Color3f>& colors) {
  index.resize(0);
  points.resize(0);
  colors.resize(0);
  for (int k = kRecords - 1; k >= 0; --k) {
    const M_<Vec3<float>>& d = model.patches.data[k * (kPatches / kRecords)]->designPoint.value;
    for (int r = 0; r + 1 < kSide; ++r) {
      const Vec3<float>& a = d.data[r * kSide + 2];
      const Vec3<float>& b = d.data[r * kSide + 3];
      const Vec3<float>& c = d.data[(r + 1) * kSide + 2];
      const Vec3<float>& e = d.data[(r + 1) * kSide + 3];
      const int first = points.count;
      index.append(first);
      index.append(first + 1);
      index.append(-1);
      points.append({a.x + kT * (b.x - a.x), a.y + kT * (b.y - a.y), a.z + kT * (b.z - a.z)});
      points.append({c.x + kT * (e.x - c.x), c.y + kT * (e.y - c.y), c.z + kT * (e.z - c.z)});
      colors.append({0.8f, 0.5f, 0});
      colors.append({0.8f, 0.5f, 0});
    }
  }
}

void BM_CompleteLinePreview(benchmark::State& state) {
  currentScene = new Scene();
  Ptr<Quiltex> model = sideBySidePatches(kPatches, kSide);
  CompleteLineState tool;
  for (int k = 0; k < kRecords; ++k) {
    Insert record;
    record.patch = model->patches.data[k * (kPatches / kRecords)];
    record.line = 2;
    record.alongColumn = true;
    record.t = kT;
    record.from = 0;
    record.to = kSide - 1;
    record.ascending = true;
    tool.pending.append(record);
  }
  M_<int> index;
  M_<Vec3<float>> points;
  M_<Color3f> colors;
  double previewTotal = 0, plainTotal = 0;
  for (auto _ : state) {
    const double seconds = secondsOf([&] { drawControlLineInsertPreview(tool, {index, points, colors}, true); });
    benchmark::DoNotOptimize(points.data);
    plainTotal += secondsOf([&] { plainSegments(*model, index, points, colors); });
    benchmark::DoNotOptimize(points.data);
    previewTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["preview_vs_plain"] = previewTotal / plainTotal;
  currentScene.release();
}

BENCHMARK(BM_CompleteLinePreview)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
