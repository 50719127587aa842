// Rendering a Composition of eight oscillators with sixteen harmonics each for ten seconds, and
// as the baseline in the same run a plain loop of the same number of sinf calls adding into a
// buffer. The counter "render_vs_sinf" is render time / baseline time: 1.5 or less meets the goal.
// The same for the spectral buffers of eight Chords of 32 partial rows each over ten seconds.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bench/seconds_of.h"
#include "media/composition_output.h"
#include "media/partial_row_paths.h"
#include "media/sound_nodes.h"
#include "nurbs/knots.h"

namespace {

// Each benchmark builds its sound graph and buffers once, then in every iteration times the
// renderer and straight after it sinfBaseline, so both totals cover the same iterations. Only the
// render time goes to SetIterationTime and shows as the benchmark's own time; the baseline enters
// through the ratio alone. The graphs and the baseline's loops take their counts from shared
// constants, which keeps the number of partials equal on both sides.
constexpr int kOscillators = 8;
constexpr int kHarmonics = 16;
constexpr float kSeconds = 10;

// Four points at evenly spaced times: for ten seconds they stand at 0, 3.33, 6.67 and 10. The
// callers' knot vectors are made for four points, so the two must change together.
M_<Vec2<float>> flatCurve(float seconds, float y) {
  return M_<Vec2<float>>{{0, y}, {seconds / 3, y}, {2 * seconds / 3, y}, {seconds, y}};
}

Ptr<Composition> eightOscillators() {
  Ptr<Composition> composition = new Composition;
  composition->duration.value = kSeconds;
  Ptr<Track> track = new Track;
  for (int o = 0; o < kOscillators; ++o) {
    Ptr<Oscillator> oscillator = new Oscillator;
    oscillator->note.value = flatCurve(kSeconds, float(o));
    makeIntegerClampedKnots(4, oscillator->fKnot.value);
    oscillator->update();
    Ptr<Harmonic> harmonic = new Harmonic;
    // Emptied first so that the lists end with exactly one entry per harmonic, whatever a new
    // Harmonic holds.
    harmonic->multiply.value.resize(0);
    harmonic->phase.value.resize(0);
    harmonic->point.value.resize(0);
    for (int k = 0; k < kHarmonics; ++k) {
      harmonic->multiply.value.append(float(k + 1));
      harmonic->phase.value.append(0);
      // The curves of all harmonics lie end to end, 16 x 4 = 64 points, with heights falling from
      // 0.05 to 0.003125.
      harmonic->point.value.appendArray(flatCurve(kSeconds, 0.05f / float(k + 1)));
    }
    makeIntegerClampedKnots(4, harmonic->knot.value);
    harmonic->update();
    oscillator->filter.value.append(Ptr<Node>(harmonic.get()));
    track->sound.value.append(Ptr<Node>(oscillator.get()));
  }
  composition->track.value.append(Ptr<Node>(track.get()));
  return composition;
}

void sinfBaseline(std::vector<float>& buffer, int partials = kHarmonics) {
  constexpr float twoPi = 2 * std::numbers::pi_v<float>;
  for (int o = 0; o < kOscillators; ++o)
    for (int k = 0; k < partials; ++k) {
      const float step = 220.0f * std::exp2(float(o) / 12) * float(k + 1) * twoPi / 44100;
      float phase = 0;
      for (float& sample : buffer) {
        phase += step;
        // One subtraction is enough because step stays below a full turn: the highest partial
        // used, o = 7 and k = 31, is about 10548 Hz, or 0.24 of a turn per sample.
        if (phase >= twoPi) phase -= twoPi;
        sample += sinf(phase) * 0.01f;
      }
    }
  benchmark::DoNotOptimize(buffer.data());
  benchmark::ClobberMemory();
}

void BM_RenderComposition(benchmark::State& state) {
  Ptr<Composition> composition = eightOscillators();
  std::vector<float> baseline(std::size_t(kSeconds * 44100), 0.0f);
  double renderTotal = 0, baselineTotal = 0;
  for (auto _ : state) {
    const double renderTime = secondsOf([&] { renderComposition(*composition); });
    benchmark::DoNotOptimize(composition->samples.data());
    baselineTotal += secondsOf([&] { sinfBaseline(baseline); });
    renderTotal += renderTime;
    state.SetIterationTime(renderTime);
  }
  state.counters["render_vs_sinf"] = renderTotal / baselineTotal;
}

BENCHMARK(BM_RenderComposition)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr int kChords = 8;
constexpr int kPartials = 32;
constexpr int kStaves = 32;

// An oscillator whose larynx holds eight Chords of 32 partials, with partial rows lying flat
// along ten seconds (as a flat landscape gives them).
Ptr<Oscillator> chordsOscillator() {
  Ptr<Oscillator> oscillator = new Oscillator;
  oscillator->staves.value = kStaves;
  Ptr<Larynx> larynx = new Larynx;
  for (int c = 0; c < kChords; ++c) {
    Ptr<Chords> chords = new Chords;
    for (int k = 0; k < kPartials; ++k) {
      chords->multiple.value.append(float(k + 1));
      chords->amplitude.value.append(1.0f / float(k + 1));
      chords->phase.value.append(0);
      // Each partial gets a row of kStaves + 1 = 33 points, 0.3125 seconds apart. Rows follow one
      // another chord by chord, the order in which renderAllChords counts them.
      for (int s = 0; s <= kStaves; ++s)
        oscillator->coord.value.append(
            {kSeconds * float(s) / kStaves, 0.001f, -0.022f * std::exp2(float(c) / 12) * float(k + 1)});
    }
    larynx->chords.value.append(chords.get());
    oscillator->limit.value.append(kPartials);
  }
  oscillator->larynx.value = larynx.get();
  return oscillator;
}

// Adds up what renderChordsBuffer returns to find the row at which the next Chords starts. The
// casts are unchecked, so the oscillator must hold a Larynx with at least kChords Chords, as
// chordsOscillator builds it.
void renderAllChords(Oscillator& oscillator, std::vector<float>& output) {
  auto& chords = static_cast<Larynx*>(oscillator.larynx.value.get())->chords.value;
  int row = 0;
  for (int c = 0; c < kChords; ++c)
    row += renderChordsBuffer(oscillator, *static_cast<Chords*>(chords[unsigned(c)].get()), nullptr, c, row,
                              1, 0, kSeconds, 1, 0, output.data(), int(output.size()));
}

void BM_RenderChordsBuffer(benchmark::State& state) {
  Ptr<Oscillator> oscillator = chordsOscillator();
  std::vector<float> output(std::size_t(kSeconds * 44100), 0.0f);
  std::vector<float> baseline(output.size(), 0.0f);
  double renderTotal = 0, baselineTotal = 0;
  for (auto _ : state) {
    const double renderTime = secondsOf([&] { renderAllChords(*oscillator, output); });
    benchmark::DoNotOptimize(output.data());
    // The baseline's outer loop runs over 8 oscillators, so 8 x 32 / 8 = 32 partials give 256
    // passes over the buffer, one for each partial row.
    baselineTotal += secondsOf([&] { sinfBaseline(baseline, kChords * kPartials / kOscillators); });
    renderTotal += renderTime;
    state.SetIterationTime(renderTime);
  }
  state.counters["render_vs_sinf"] = renderTotal / baselineTotal;
}

BENCHMARK(BM_RenderChordsBuffer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
