// One step of a control-point drag on a model of bicubic patches with bnspe TRUE, each tessellated by
// a Stem of 24 x 24 cells into a part of its own, timed in the same run against evaluating the
// moved patch's 625 generated points with the kernel (nurbsSurfacePoint):
// - BM_DragStepUpdatesItsPatch/50 and /1000: the transform tool places the selected point and marks
//   its patch moved, then the update step runs; counter "step_vs_patch", goal 3 or less at 50 patches, and the
//   1,000-patch step within 1.5 times the 50-patch one (their "us_per_step"): flat in model size;
// - BM_DragStepRebuildsTheWholeModel/50: the same point placed, then every patch re-derived and the
//   whole build cycle run, as a drag step did before a step updated only its patch.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/seconds_of.h"
#include "bench/stem_patch_model.h"
#include "commands/transform_cp_update.h"
#include "core/control_point.h"
#include "core/global_lists.h"
#include "model/change_path.h"
#include "nodes/option_tools.h"
#include "view/hover_state.h"

namespace {

// The model meshed, and one point of its middle patch selected with its start, as a press selects it.
struct DragScene {
  StemPatchModel bench;
  NurbsPatch& dragged;
  Ptr<TransformCP> tool = new TransformCP;

  explicit DragScene(int patches) : bench(patches), dragged(*bench.patches[size_t(patches / 2)]) {
    bench.model->bnspe.set(true);
    bench.model->runBuildCycle();
    selectedControlPoints.resize(0);
    selectedControlPoints.append(ControlPoint{&dragged, 5});
    selectedControlPointStarts.resize(0);
    selectedControlPointStarts.append(dragged.designPoint.value[5u]);
  }
  ~DragScene() {
    selectedControlPoints.resize(0);
    selectedControlPointStarts.resize(0);
  }

  // The point follows the mouse up and down over 100 frames.
  void placePoint(int frame) {
    tool->translation.value = {0, 0, 0.005f * float(frame % 100)};
    placeSelectedControlPoints(*tool);
  }
};

template <class Update>
void timeDragSteps(benchmark::State& state, DragScene& scene, Update update) {
  std::vector<Vec3<float>> kernelPoints(StemPatchModel::kVerticesPerPatch);
  double stepTotal = 0, patchTotal = 0;
  int frame = 0;
  for (auto _ : state) {
    const double seconds = secondsOf([&] {
      scene.placePoint(frame++);
      update();
      benchmark::ClobberMemory();
    });
    patchTotal += secondsOf([&] {
      StemPatchModel::evaluateWithKernel(scene.dragged, kernelPoints);
      benchmark::DoNotOptimize(kernelPoints.data());
      benchmark::ClobberMemory();
    });
    stepTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["step_vs_patch"] = stepTotal / patchTotal;
  state.counters["us_per_step"] = 1e6 * stepTotal / double(state.iterations());
}

void BM_DragStepUpdatesItsPatch(benchmark::State& state) {
  DragScene scene(int(state.range(0)));
  if (!scene.bench.model->updateMovedPatches(M_<NurbsPatch*>{&scene.dragged}))
    state.SkipWithError("the moved patch takes the whole cycle");
  timeDragSteps(state, scene, [&] {
    markPatchMoved(scene.dragged);
    runUpdateStep();
  });
}

void BM_DragStepRebuildsTheWholeModel(benchmark::State& state) {
  DragScene scene(int(state.range(0)));
  Quiltex& model = *scene.bench.model;
  timeDragSteps(state, scene, [&] {
    model.rebuildPatches();
    model.runBuildCycle();
  });
}

BENCHMARK(BM_DragStepUpdatesItsPatch)->Arg(50)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStepRebuildsTheWholeModel)->Arg(50)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
