// Frames the main loop draws per second of wall time on a static scene with no input, against the
// same loop while an animation plays, in one run. The counters "idle_fps" and "animating_fps" give
// both; the idle loop waits for events instead of drawing, so idle_fps stays at most 1.
// Needs a display (xvfb-run).

#include <benchmark/benchmark.h>

#include "anim/anim.h"
#include "app/editor_hooks.h"
#include "app/main_loop.h"
#include "app/main_window_proc.h"
#include "app/node_classes.h"
#include "app/view_3d_window.h"
#include "bench/device_bench.h"
#include "core/editor_hooks.h"
#include "core/node_type_registry.h"
#include "platform/clock.h"
#include "ui/scene_tree_list.h"
#include "ui/window_stack.h"

namespace {

constexpr int kClientWidth = 320, kClientHeight = 240;
constexpr double kMeasureSeconds = 1.0;

// Frames drawn per second while the loop runs for the given wall time.
double framesPerSecond() {
  const int framesBefore = g_frameCount;
  const double start = millisecondClock() * 0.001;
  double now = start;
  while (now - start < kMeasureSeconds) {
    mainLoopPass();
    now = millisecondClock() * 0.001;
  }
  return (g_frameCount - framesBefore) / (now - start);
}

void BM_IdleLoopAgainstAnimating(benchmark::State& state) {
  auto window = openBenchDevice(state, kClientWidth, kClientHeight);
  if (!window) return;
  installEditorHooks();
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  currentScene = new Scene();
  Ptr<Anim> anim = new Anim;
  anim->period.value = 1000;
  anim->loop.value = true;
  currentScene->children.value.append(Ptr<Node>(anim.get()));
  rebuildSceneTreeList();
  sizeView3DWindow(kClientWidth, kClientHeight);
  showWindowOnTop(view3DWindow.get());
  g_mainWindowCreated = true;
  g_appActive = true;
  // Whatever start-up asked to draw is drawn before the idle time is measured.
  for (int pass = 0; pass < 20 && frameWanted(); ++pass) mainLoopPass();

  double idle = 0, animating = 0;
  for (auto _ : state) {
    anim->play.value = false;
    idle = framesPerSecond();
    anim->startTime = millisecondClock() * 0.001;
    anim->play.value = true;
    animating = framesPerSecond();
    anim->play.value = false;
  }
  state.counters["idle_fps"] = idle;
  state.counters["animating_fps"] = animating;
  if (idle > 1.0) state.SkipWithError("the idle loop drew more than one frame a second");

  g_mainWindowCreated = false;
  closeAllWindows();
  currentScene->children.value.resize(0);
  rebuildSceneTreeList();
  closeBenchDevice();
  g_editorHooks = EditorHooks{};
}

BENCHMARK(BM_IdleLoopAgainstAnimating)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
