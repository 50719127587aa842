// A dozen of the program's windows composited over a frame, against one CopyRects of a surface with
// the same number of pixels on the same device in the same run. The counter "windows_vs_one_copy" is
// the time of the window pass / the time of the single copy. Needs a display (xvfb-run).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/device_bench.h"
#include "bench/seconds_of.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "ui/window_stack.h"
#include "ui/window_surface.h"

namespace {

constexpr int kClientWidth = 640, kClientHeight = 480;
constexpr int kWindowWidth = 160, kWindowHeight = 120;
constexpr int kColumns = 4, kRows = 3;  // twelve windows over 640 x 360

class FilledWindow : public Window {
 public:
  FilledWindow(int x0, int y0, uint32_t color) : color(color) {
    x = x0;
    y = y0;
    resize(kWindowWidth, kWindowHeight);
  }
  void paint() override {
    canvasFillRect(canvas(), 0, 0, width, height, color);
    finishPaint();
  }
  uint32_t color;
};

void BM_TwelveWindowsAgainstOneCopy(benchmark::State& state) {
  auto window = openBenchDevice(state, kClientWidth, kClientHeight);
  if (!window) return;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      showWindowOnTop(
          new FilledWindow(c * kWindowWidth, r * kWindowHeight, 0x102030u * uint32_t(r * kColumns + c)));
  auto single = g_device->createImageSurface(kColumns * kWindowWidth, kRows * kWindowHeight);
  const DeviceRect whole{0, 0, single->width(), single->height()};

  double windowsTotal = 0.0, singleTotal = 0.0;
  bool singleFirst = false;
  // Whichever runs second in a pass profits from the first, so they take turns.
  for (auto _ : state) {
    singleFirst = !singleFirst;
    if (singleFirst) singleTotal += secondsOf([&] { g_device->copyRects(*single, whole, {0, 0}); });
    double windows = secondsOf([] { compositeWindowStack(); });
    if (!singleFirst) singleTotal += secondsOf([&] { g_device->copyRects(*single, whole, {0, 0}); });
    windowsTotal += windows;
    state.SetIterationTime(windows);
  }
  state.counters["windows_vs_one_copy"] = windowsTotal / singleTotal;
  closeAllWindows();
  closeBenchDevice();
}

BENCHMARK(BM_TwelveWindowsAgainstOneCopy)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
