// Growing the lock chain of a 48-column patch of 201 rows (101 locks) against copying the same
// patch's points into as many strands, in the same run. Counter "grow_vs_copy": goal 3 or less.

#include <benchmark/benchmark.h>

#include "bench/seconds_of.h"
#include "builds/hair.h"
#include "builds/hair_lock_shapes.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr int kColumns = 48;
constexpr int kRows = 201;

Ptr<NurbsPatch> sheet() {
  Ptr<NurbsPatch> patch = new NurbsPatch();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) patch->point.value.append({float(c), float(r), float(c * r % 7)});
  patch->dim.value = {float(kColumns), float(kRows)};
  return patch;
}

// One strand per lock the chain would make, each holding the nine points that lock would take.
int copyIntoStrands(const NurbsPatch& patch, int locks) {
  M_<Ptr<Strand>> strands;
  for (int j = 0; j < locks; ++j) {
    Ptr<Strand> strand = new Strand();
    const int o = j == 0 ? 0 : (2 * j - 1) * kColumns;
    for (int k = 0; k < 9; ++k) strand->point.value.append(patch.point.value.data[o + 1 + k]);
    strand->update();
    strands.append(strand);
  }
  return strands.count;
}

void BM_GrowLockChainFromAPatch(benchmark::State& state) {
  Ptr<NurbsPatch> patch = sheet();
  int locks = 0;
  double growTotal = 0, copyTotal = 0;
  for (auto _ : state) {
    const double seconds = secondsOf([&] {
      Ptr<Hair> hair = growLockChainFromPatch(*patch, nullptr);
      hair->rebuildFlatLockList();
      locks = hair->flatLocks.count;
      benchmark::ClobberMemory();
    });
    copyTotal += secondsOf([&] {
      benchmark::DoNotOptimize(copyIntoStrands(*patch, locks));
      benchmark::ClobberMemory();
    });
    growTotal += seconds;
    state.SetIterationTime(seconds);
  }
  if (locks != (kRows - 1) / 2 + 1) state.SkipWithError("the chain has another length");
  state.counters["grow_vs_copy"] = growTotal / copyTotal;
  state.counters["locks"] = double(locks);
}

BENCHMARK(BM_GrowLockChainFromAPatch)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
