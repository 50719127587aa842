// Idle frames of the main loop on an empty scene with the scene tree and two windows of the tool
// bars' size over the 3D view, against a bare clear and present of the same device in the same run.
// The counter "idle_vs_bare" is idle frame time / bare frame time; both read the frame back, so each
// time covers the finished drawing. Needs a display (xvfb-run).

#include <benchmark/benchmark.h>

#include <vector>

#include "app/editor_hooks.h"
#include "app/main_loop.h"
#include "app/view_3d_window.h"
#include "bench/device_bench.h"
#include "bench/seconds_of.h"
#include "core/editor_hooks.h"
#include "ui/canvas.h"
#include "ui/scene_tree_panel.h"
#include "ui/window.h"
#include "ui/window_stack.h"

namespace {

constexpr int kClientWidth = 640, kClientHeight = 480;
constexpr int kToolBarHeight = 25;
constexpr int kTreeWidth = 330;

class BarWindow : public Window {
 public:
  BarWindow(int x0, int y0, int w, int h) {
    x = x0;
    y = y0;
    resize(w, h);
  }
  void paint() override {
    canvasFillRect(canvas(), 0, 0, width, height, 0xC0C0C0);
    finishPaint();
  }
};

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
  currentScene = new Scene();
  sizeView3DWindow(kClientWidth, kClientHeight);
  showWindowOnTop(view3DWindow.get());
  sceneTreeWindow = new SceneTree();
  sceneTreeWindow->x = kClientWidth - kTreeWidth;
  sceneTreeWindow->resize(kTreeWidth, kClientHeight);
  showWindowOnTop(sceneTreeWindow.get());
  showWindowOnTop(new BarWindow(0, 0, kClientWidth, kToolBarHeight));
  showWindowOnTop(new BarWindow(0, kClientHeight - kToolBarHeight, kClientWidth, kToolBarHeight));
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
  sceneTreeWindow = Ptr<SceneTree>();
  closeBenchDevice();
  g_editorHooks = EditorHooks{};
}

BENCHMARK(BM_IdleFrameAgainstBareClear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
