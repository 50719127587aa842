// Events through routes, the path every animation step takes: an interpolator
// output sends its value with setAndRoute to the fields it drives. The program's
// path (the source field's set, then each route record's target set, each
// target updating its node) is timed against a baseline in the same run that
// stores the value straight into the same targets and calls the same update;
// the counter "ratio" is own time / baseline time.

#include <benchmark/benchmark.h>

#include <chrono>

#include "core/node.h"

namespace {

constexpr int kEvents = 1000000;
constexpr int kTargets = 4;

// A node driven by an event: one node-owned position field.
class Driven : public Node, public MField<1> {
 public:
  Driven() { setFields(&position); }
  Field* field(int i) override { return fieldAt(i); }
  int fieldCount() const override { return size; }
  int typeId() const override { return 0; }
  void update() override { ++updates; }

  Node::TSF<Vec3<float>, Single> position{this, {}};
  int updates = 0;
};

double secondsOf(auto&& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Vec3<float> valueAt(int i) {
  return {float(i), float(i) * 0.5f, 1};
}

void BM_SetAndRoute(benchmark::State& state) {
  Driven source;
  Driven targets[kTargets];
  for (Driven& target : targets) source.position.addRouteRecord({&target, 0, &target.position});
  double own = 0;
  double baseline = 0;
  for (auto _ : state) {
    own += secondsOf([&] {
      for (int i = 0; i < kEvents; ++i) source.position.setAndRoute(valueAt(i));
    });
    baseline += secondsOf([&] {
      for (int i = 0; i < kEvents; ++i) {
        Vec3<float> v = valueAt(i);
        source.position.value = v;
        updateNodeAfterFieldSet(&source);
        for (Driven& target : targets) {
          target.position.value = v;
          updateNodeAfterFieldSet(&target);
        }
      }
    });
    benchmark::DoNotOptimize(targets[kTargets - 1].updates);
  }
  state.counters["ratio"] = own / baseline;
}
BENCHMARK(BM_SetAndRoute)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
