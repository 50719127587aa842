// Deleting one patch of a model of 2,000 patches, each tessellated by a Stem of 4 x 4 cells into the model's
// part, inside the deletion bracket (every patch held, then the links, cage runs and control points
// of the removed patch dropped and the model rebuilt), against the same model's build cycle alone in
// the same run, in both cycle modes (argument 1: bnspe TRUE, the meshes kept). The counter
// "removal_vs_cycle" is removal time / cycle time (goal 1.5 or less).
//
// Also: turning bnspe on for models of 500 and 2,000 such patches (every patch re-meshed from its
// Stem), against the same model's build cycle with bnspe FALSE. The work grows with the model, so
// the counter "bnspe_vs_cycle" stays alike at both sizes.

#include <benchmark/benchmark.h>

#include "app/node_classes.h"
#include "bench/seconds_of.h"
#include "bench/stem_patch_model.h"
#include "commands/patch_removal.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "ui/scene_tree_list.h"

namespace {

constexpr int kPatches = 2000;  // the removal's model
constexpr int kCells = 4;  // staves and bands of each Stem: 32 triangles a patch

Ptr<NurbsPatch> makePatch(int p, Art& part) {
  Ptr<NurbsPatch> patch = new NurbsPatch();
  patch->uJoinEnds.value = false;
  patch->showAll.value = true;
  patch->dim.value = {3, 3};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      patch->designPoint.value.append(
          {float(c + 3 * (p % 50)), float(r + 3 * (p / 50)), 0.1f * float(c * r)});
      patch->weight.value.append(1);
    }
  makeQuadraticBezierSplineKnots(patch->uKnot.value, 3);
  makeQuadraticBezierSplineKnots(patch->vKnot.value, 3);
  patch->weightPoints();
  patch->stem.value.append(wholeSquareStem(kCells, part).get());
  return patch;
}

// The model as the open scene's child, with its rows: the bracket visits every model of the rows.
struct LargePatchModel {
  Ptr<Quiltex> model = new Quiltex();
  Ptr<Part> part = new Part();

  explicit LargePatchModel(int patches = kPatches) {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    model->skeleton.value.append(part.get());
    for (int p = 0; p < patches; ++p) model->build.value.append(makePatch(p, *part).get());
    model->rebuildParts();
    model->rebuildBuildLists();
    model->gatherControlPoints();
    for (NurbsPatch* patch : model->patches) patch->regenerate();
    currentScene = new Scene();
    currentScene->childrenField->value.append(model.get());
    rebuildSceneTreeList();
    model->runBuildCycle();
  }
  ~LargePatchModel() {
    currentScene.release();
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
  }
};

void BM_DeletingOnePatchOfALargeModel(benchmark::State& state) {
  LargePatchModel bench;
  Quiltex& model = *bench.model;
  model.bnspe.set(state.range(0) != 0);
  model.runBuildCycle();
  double removalTotal = 0, cycleTotal = 0;
  for (auto _ : state) {
    Ptr<Node> removed = model.build.value.data[model.build.value.count - 1];
    const double seconds = secondsOf([&] {
      M_<Ptr<Node>> keep;
      beginPatchRemoval(&model, keep);
      model.build.value.resize(model.build.value.count - 1);
      finishPatchRemoval(&model);
      benchmark::ClobberMemory();
    });
    cycleTotal += secondsOf([&] {
      model.runBuildCycle();
      benchmark::ClobberMemory();
    });
    removalTotal += seconds;
    state.SetIterationTime(seconds);
    state.PauseTiming();
    model.build.value.append(removed);
    model.rebuildBuildLists();
    state.ResumeTiming();
  }
  state.counters["removal_vs_cycle"] = removalTotal / cycleTotal;
}

void BM_TurningBnspeOnAgainstBuildCycle(benchmark::State& state) {
  const int patches = int(state.range(0));
  double turnTotal = 0, cycleTotal = 0;
  for (auto _ : state) {
    LargePatchModel bench(patches);
    Quiltex& model = *bench.model;
    cycleTotal += secondsOf([&] {
      model.runBuildCycle();
      benchmark::ClobberMemory();
    });
    const double seconds = secondsOf([&] {
      model.bnspe.set(true);
      benchmark::ClobberMemory();
    });
    turnTotal += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["bnspe_vs_cycle"] = turnTotal / cycleTotal;
}

BENCHMARK(BM_TurningBnspeOnAgainstBuildCycle)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeletingOnePatchOfALargeModel)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
