// The IK pass of a model of 1,000 parts in 250 two-bone chains (a body, an upper arm, a forearm and a
// hand each, the hand reaching for its target), against recomputing the model's world matrices
// alone in the same run. The counter "ik_vs_matrices" is IK time / matrix time.

#include <benchmark/benchmark.h>

#include "bench/seconds_of.h"
#include "model/quiltex.h"

namespace {

constexpr int kChains = 250;

struct Arms {
  Ptr<Quiltex> model = new Quiltex();
  M_<Ptr<Node>> keep;

  Arms() {
    for (int i = 0; i < kChains; ++i) {
      const float x = float(i);
      Part& body = make({0, 0, 0});
      body.translation.value = {x, 0, 0};
      model->skeleton.value.append(&body);
      Part& upper = child(body, {0, 2, 0});
      Part& fore = child(upper, {1, 0, 0});
      Part& hand = child(fore, {1, 0, 0});
      fore.ik.value = hand.ik.value = true;
      fore.ikPos.value = {x, 2, 5};
      hand.ikPos.value = {x + 1, 1, 0.5f};
    }
    model->rebuildParts();
  }

  Part& make(const Vec3<float>& pivot) {
    Ptr<Part> part = new Part();
    part->pivotPoint.value = pivot;
    keep.append(part.get());
    return *part;
  }
  Part& child(Part& parent, const Vec3<float>& pivot) {
    Part& part = make(pivot);
    parent.part.value.append(&part);
    return part;
  }
};

void BM_RefreshIKAgainstWorldMatrices(benchmark::State& state) {
  Arms arms;
  double ik = 0, matrices = 0;
  for (auto _ : state) {
    const double seconds = secondsOf([&] { arms.model->refreshIK(); });
    matrices += secondsOf([&] { arms.model->updateWorldMatrices(Matrix{}); });
    ik += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["ik_vs_matrices"] = ik / matrices;
}
BENCHMARK(BM_RefreshIKAgainstWorldMatrices)->UseManualTime();

}  // namespace
