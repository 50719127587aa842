#pragma once

// Small sound trees for the render tests: curves of four points on integer clamped knots (a
// proper quadratic NURBS curve from the first point's x to the last one's), and measures of a
// rendered buffer.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "media/sound_nodes.h"
#include "media/wav_files.h"
#include "nurbs/knots.h"
#include "tests/platform/folders_temp.h"

// Four points from (0, y) to (seconds, y).
inline M_<Vec2<float>> flatCurve(float seconds, float y) {
  return M_<Vec2<float>>{{0, y}, {seconds / 3, y}, {2 * seconds / 3, y}, {seconds, y}};
}

inline M_<float> clampedKnots(int count) {
  M_<float> knots;
  makeIntegerClampedKnots(count, knots);
  return knots;
}

inline void setNote(Oscillator& oscillator, const M_<Vec2<float>>& points) {
  oscillator.note.value = points;
  oscillator.fKnot.value = clampedKnots(points.count);
  oscillator.update();
}

// A Harmonic of one multiplier whose amplitude is `gain` for `seconds`.
inline Ptr<Harmonic> flatHarmonic(float seconds, float gain, float multiplier = 1) {
  Ptr<Harmonic> harmonic = new Harmonic;
  harmonic->point.value = flatCurve(seconds, gain);
  harmonic->knot.value = clampedKnots(4);
  harmonic->multiply.value = M_<float>{multiplier};
  harmonic->update();
  return harmonic;
}

// An oscillator at `pitch` for `seconds` playing one flat harmonic.
inline Ptr<Oscillator> toneOscillator(float seconds, float pitch, float gain = 1) {
  Ptr<Oscillator> oscillator = new Oscillator;
  setNote(*oscillator, flatCurve(seconds, pitch));
  oscillator->filter.value.append(Ptr<Node>(flatHarmonic(seconds, gain).get()));
  return oscillator;
}

// Sign changes from negative to positive between samples first and last.
inline int upwardCrossings(const std::vector<float>& buffer, std::size_t first, std::size_t last) {
  int crossings = 0;
  for (std::size_t i = first + 1; i < last; ++i)
    if (buffer[i - 1] < 0 && buffer[i] >= 0) ++crossings;
  return crossings;
}

inline float peakOf(const std::vector<float>& buffer, std::size_t first, std::size_t last) {
  float peak = 0;
  for (std::size_t i = first; i < last; ++i) peak = std::max(peak, std::fabs(buffer[i]));
  return peak;
}

// Runs a test in a fresh temporary folder as the working folder.
// The samples of a 16-bit mono wav file (0 without the file).
inline int monoWavSamples(const std::filesystem::path& wav) {
  if (!std::filesystem::exists(wav)) return 0;
  std::vector<std::int16_t> samples;
  WavHeader header;
  return readWav(String(wav.c_str()), samples, header, 2);
}

class InTempFolder {
 public:
  InTempFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(folder.path()); }
  ~InTempFolder() { std::filesystem::current_path(previous_); }

  TempFolder folder;

 private:
  std::filesystem::path previous_;
};
