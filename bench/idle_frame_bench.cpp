// Idle frames of the main loop on an empty scene with the scene tree and both tool bars over the 3D
// view, against a bare clear and present of the same device in the same run.
// The counter "idle_vs_bare" is idle frame time / bare frame time; both read the frame back, so each
// time covers the finished drawing. Needs a display (xvfb-run).

#include <benchmark/benchmark.h>

#include <vector>

#include "app/editor_hooks.h"
#include "app/main_loop.h"
#include "app/node_classes.h"
#include "app/tool_bars.h"
#include "app/view_3d_window.h"
#include "bench/device_bench.h"
#include "bench/seconds_of.h"
#include "core/editor_hooks.h"
#include "core/node_type_registry.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/tool_bar.h"
#include "ui/window.h"
#include "ui/window_stack.h"

namespace {

constexpr int kClientWidth = 640, kClientHeight = 480;
constexpr int kTreeWidth = 330;

double bareFrame(std::vector<uint32_t>& pixels) {
  return secondsOf([&] {
    g_device->clear(clearTarget | clearZBuffer, 0xFF000000, 1.0f);
    g_device->beginScene();
    g_device->endScene();
    g_device->present();
    g_device->readBackBuffer(pixels);
  });
}

void BM_IdleFrameAgainstBareClear(benchmark::State& state) {
  auto window = openBenchDevice(state, kClientWidth, kClientHeight);
  if (!window) return;
  installEditorHooks();  // the frame composites the windows through its hook
  if (builtInTypeCount == 0) registerNodeTypes();
  registerProgramNodeClasses();
  currentScene = new Scene();
  rebuildSceneTreeList();
  sizeView3DWindow(kClientWidth, kClientHeight);
  showWindowOnTop(view3DWindow.get());
  sceneTreeWindow = new SceneTree();
  sceneTreeWindow->x = kClientWidth - kTreeWidth;
  sceneTreeWindow->resize(kTreeWidth, kClientHeight);
  showWindowOnTop(sceneTreeWindow.get());
  buildToolBars();
  placeToolBars(kClientHeight);
  showWindowOnTop(mainToolBar.get());
  showWindowOnTop(g_modeToolBar.get());
  std::vector<uint32_t> pixels;
  renderIdleFrame();  // the surfaces are made once; the timed frames are steady ones

  double idleTotal = 0.0, bareTotal = 0.0;
  bool bareFirst = false;
  // Whichever runs second in a pass profits from the first, so they take turns.
  for (auto _ : state) {
    bareFirst = !bareFirst;
    if (bareFirst) bareTotal += bareFrame(pixels);
    double idle = secondsOf([&] {
      renderIdleFrame();
      g_device->readBackBuffer(pixels);
    });
    if (!bareFirst) bareTotal += bareFrame(pixels);
    idleTotal += idle;
    state.SetIterationTime(idle);
  }
  state.counters["idle_vs_bare"] = idleTotal / bareTotal;
  closeAllWindows();
  releaseToolBars();
  sceneTreeWindow = Ptr<SceneTree>();
  closeBenchDevice();
  g_editorHooks = EditorHooks{};
}

BENCHMARK(BM_IdleFrameAgainstBareClear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
