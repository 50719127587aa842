// The recorder's capture of a 1280 x 720 frame into its ring, one new slot a frame, against a plain
// loop that converts the same pixels into an RGB buffer of the same size, in the same run. The
// counter "capture_vs_plain_copy" is capture time / plain-loop time: 1.2 or less meets the goal.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/seconds_of.h"
#include "media/screen_recorder.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// One block a frame, as when drawing keeps up with the 25 frames a second.
class EveryFrameClock : public RecorderClock {
 public:
  bool open() override { return true; }
  void close() override {}
  int takeBlocks(std::vector<std::int16_t>& samples) override {
    samples.resize(samples.size() + ScreenRecorder::kBlockSamples);
    return 1;
  }
  bool takeNotification() override { return true; }
};

void plainConversion(const std::vector<std::uint32_t>& pixels, std::vector<std::uint8_t>& rgb) {
  std::uint8_t* out = rgb.data();
  for (const std::uint32_t p : pixels) {
    *out++ = std::uint8_t(p >> 16);
    *out++ = std::uint8_t(p >> 8);
    *out++ = std::uint8_t(p);
  }
}

void BM_CaptureIntoRingAgainstPlainConversion(benchmark::State& state) {
  ScreenRecorder& recorder = screenRecorder();
  recorder.makeClock = [] { return std::unique_ptr<RecorderClock>(new EveryFrameClock); };
  if (!startRecording(kWidth, kHeight)) {
    state.SkipWithError("no memory for the ring");
    return;
  }
  std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint32_t(i * 2654435761u);
  std::vector<std::uint8_t> rgb(pixels.size() * 3);
  double captureTotal = 0, plainTotal = 0;
  for (auto _ : state) {
    const double capture = secondsOf([&] {
      captureSoundBlocks();
      captureFrameToRing(kWidth, pixels.data(), kWidth, kHeight);
    });
    plainTotal += secondsOf([&] { plainConversion(pixels, rgb); });
    benchmark::DoNotOptimize(rgb.data());
    benchmark::ClobberMemory();
    captureTotal += capture;
    state.SetIterationTime(capture);
  }
  state.counters["capture_vs_plain_copy"] = captureTotal / plainTotal;
  // Dropped without writing: the benchmark keeps no frames.
  recorder.clock = nullptr;
  recorder.recording = false;
  recorder.ring = {};
  recorder.soundRing = {};
  recorder.makeClock = makeSoundCaptureClock;
}

}  // namespace

BENCHMARK(BM_CaptureIntoRingAgainstPlainConversion)->UseManualTime()->Iterations(300);
