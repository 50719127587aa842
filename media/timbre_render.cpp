// The timbres an Oscillator plays: additive harmonics with their own amplitude curves
// (Harmonic), harmonics whose amplitude rows come from a surface (HarmonicPatch) and a recorded
// sample replayed at the note's pitch (Sample). Each adds every voice into the buffer and reads
// the pitch from the oscillator's note curve.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/debug_log.h"
#include "core/file_urls.h"
#include "media/sine_blocks.h"
#include "media/sound_nodes.h"
#include "media/sound_render.h"
#include "media/wav_files.h"

namespace {

// The samples a render from start index s may write: n from `first` while below `count`.
struct WriteWindow {
  std::int64_t first = 0;
  std::int64_t count = 0;
};

// Sample n of the note lands at buffer[start + n]. A start of -100 in a buffer of 1000 gives first
// 100 and count 1100, so the indices 0 to 999 are written; a start at or past the end gives a
// count of 0 or less, on which the renders return.
WriteWindow windowOf(std::int64_t start, int length) {
  WriteWindow w;
  w.first = start < 0 ? -start : 0;
  w.count = std::int64_t(length) - start;
  return w;
}

}  // namespace

// Harmonic k gets its own equal run of the points: 12 points over 3 multipliers make runs of 4,
// and k = 1 reads points 4 to 7. A remainder of the division is left unused. multiply must not be
// empty, which render checks first. The curve borrows the node's arrays, so they must stay
// unchanged while it is in use.
SoundCurve Harmonic::amplitudeCurve(int k) {
  const int perCurve = point.value.count / multiply.value.count;
  const int first = k * perCurve;
  SoundCurve curve;
  curve.points = point.value.data + first;
  curve.count = perCurve;
  if (weight.value.count > 0) {
    // Tested for each harmonic as its turn comes, so the buffer may already hold the earlier
    // harmonics when this is thrown.
    if (weight.value.count < first + perCurve) throw SoundCurveFault{"a Harmonic needs one weight per point"};
    curve.weights = weight.value.data + first;
  }
  curve.knots = knot.value.data;
  curve.knotCount = knot.value.count;
  curve.degree = degree;
  knotRangeOf(knot.value, degree, curve.start, curve.end);
  return curve;
}

void Harmonic::render(float amplitude, float startTime, int voices, float detune, Oscillator& oscillator,
                      float* buffer, int length) {
  if (voices < 1 || multiply.value.count == 0) return;
  const std::int64_t s = startSampleOf(startTime);
  const WriteWindow window = windowOf(s, length);
  if (window.count <= 0) return;
  std::vector<float> frequencies;
  forEachVoice(voices, detune, [&](float cents) {
    // The note's pitch track is found once per voice and shared by its harmonics; the window's
    // count keeps it from running past the buffer.
    noteFrequencies(oscillator, 0.001f, true, cents, window.count, frequencies);
    const float highest = frequencies.empty() ? 0 : *std::max_element(frequencies.begin(), frequencies.end());
    for (int k = 0; k < multiply.value.count; ++k) {
      float phase = this->phase.at(k) * kTwoPi;
      // Turns the oscillator's frequency into this harmonic's phase advance per sample; a
      // multiplier of 2 on a 220 Hz note sounds at 440 Hz.
      const float step = multiply.at(k) * kRadiansPerHertz;
      CurveWalker gainCurve(amplitudeCurve(k), 0.001f, true);
      // Phases and gains of a block are found in order, then their sines are added at once.
      // While no step passes a whole turn, one subtraction keeps the phase within a turn.
      const bool smallSteps = step >= 0 && step * highest < kTwoPi;
      constexpr int kBlock = 256;
      float phases[kBlock], gains[kBlock];
      const int noteLength = int(frequencies.size());
      for (int blockStart = 0; blockStart < noteLength; blockStart += kBlock) {
        const int wanted = std::min(kBlock, noteLength - blockStart);
        int filled = 0;
        for (; filled < wanted; ++filled) {
          const int n = blockStart + filled;
          const float gain = gainCurve.valueAt(float(n) * kSecondsPerSample);
          // The harmonic ends with its gain curve, possibly in mid-block; the samples filled so
          // far are still added below before the loop is left.
          if (gainCurve.ended()) break;
          phase += frequencies[std::size_t(n)] * step;
          phase = smallSteps ? (phase >= kTwoPi ? phase - kTwoPi : phase) : wrapPhase(phase);
          phases[filled] = phase;
          gains[filled] = gain * amplitude;
        }
        // Samples before the buffer are computed but not written, so that phase and gain are right
        // where the buffer begins. With window.first at 300, the first block skips all 256 of its
        // samples and the second skips 44.
        const int first = int(std::clamp<std::int64_t>(window.first - blockStart, 0, filled));
        addSines(buffer + (s + blockStart + first), phases + first, gains + first, filled - first);
        if (filled < wanted) break;
      }
    }
  });
}

void HarmonicPatch::render(float amplitude, float startTime, int voices, float detune, Oscillator& oscillator,
                           float* buffer, int length) {
  if (voices < 1 || harmonics.value < 1) return;
  if (staves.value < 1) throw SoundCurveFault{"a HarmonicPatch needs at least one stave"};
  const std::int64_t s = startSampleOf(startTime);
  const WriteWindow window = windowOf(s, length);
  if (window.count <= 0) return;
  // coord holds one row of staves + 1 points per harmonic: with 4 staves, the row of h = 2 starts
  // at point 10. At least one stave is needed because the first two points of a row are read at
  // once.
  const int rowLength = staves.value + 1;
  std::vector<float> frequencies;
  forEachVoice(voices, detune, [&](float cents) {
    noteFrequencies(oscillator, 1.0f / float(staves.value), false, cents, window.count, frequencies);
    for (int h = 0; h < harmonics.value; ++h) {
      // Odd h starts half a turn in, which flips the sign of its sine.
      float phase = (h & 1) ? std::numbers::pi_v<float> : 0.0f;
      const float step = float(h + 1) * kRadiansPerHertz;
      const float scale = amplitude / float(h + 1) * 10;
      int following = h * rowLength + 2;
      const int rowEnd = (h + 1) * rowLength;
      Vec3<float> cur = coord.at(h * rowLength);
      Vec3<float> next = coord.at(h * rowLength + 1);
      for (std::int64_t n = 0; n < std::int64_t(frequencies.size()); ++n) {
        const float t = float(n) * kSecondsPerSample;
        // Past the row's last point its gain holds.
        if (next.x < t && following < rowEnd) {
          // At most one point is passed per sample, so points closer together than that are caught
          // up with over the next samples.
          cur = next;
          next = coord.at(following++);
        }
        // Two points at the same x would divide by zero, so the earlier one's gain is taken.
        const float gain =
            next.x != cur.x ? cur.y + (t - cur.x) / (next.x - cur.x) * (next.y - cur.y) : cur.y;
        phase = wrapPhase(phase + frequencies[std::size_t(n)] * step);
        // The phase above also advances for samples before the buffer; only the write is held
        // back.
        if (n >= window.first) buffer[s + n] += std::sin(phase) * gain * scale;
      }
    }
  });
}

void Sample::render(float amplitude, float startTime, int voices, float detune, Oscillator& oscillator,
                    float* buffer, int length) {
  if (voices < 1 || samples.empty()) return;
  const std::int64_t s = startSampleOf(startTime);
  const WriteWindow window = windowOf(s, length);
  if (window.count <= 0) return;
  const std::int64_t count = std::int64_t(samples.size());
  std::vector<float> frequencies;
  forEachVoice(voices, detune, [&](float cents) {
    // The output is held to as many samples as the recording has, so a replay slowed below its
    // recorded speed stops before the recording's end.
    noteFrequencies(oscillator, 0.001f, true, cents, std::min(count, window.count), frequencies);
    double position = 0;
    for (std::int64_t n = 0; n < std::int64_t(frequencies.size()); ++n) {
      // At pitch 0 the source advances 220 * 220 / 44100 samples per output sample.
      position += double(frequencies[std::size_t(n)]) * 220.0 / kSoundSampleRate;
      // The position has moved on before the first read, and its fraction is dropped without
      // interpolation: at 220 Hz the first output sample has position 1.0975 and reads source
      // sample 1.
      const std::int64_t source = std::int64_t(position);
      if (source >= count) break;
      if (n >= window.first)
        buffer[s + n] += float(samples[std::size_t(source)]) * (1.0f / 32767.0f) * amplitude;
    }
  });
}

// Loads the recording that render replays. Each early return leaves the samples of an earlier load
// in place.
void Sample::update() {
  if (url.value.length() == 0) return;
  String path;
  if (!urlToFilePath(url.value, folderOfFileBeingRead(), path)) return;
  std::vector<std::uint8_t> bytes;
  if (!readFileBytes(path, bytes)) return;
  WavLayout layout;
  if (!parseWavLayout(bytes, layout)) {
    appendDebugLog(String("Sample: not a 16-bit PCM wav file: ") + path);
    return;
  }
  // Two bytes a sample; an odd last byte is dropped.
  samples.resize(layout.dataSize / 2);
  const std::uint8_t* data = bytes.data() + layout.dataOffset;
  // Joins the bytes low one first, whatever the machine's byte order: 0x34, 0x12 gives 0x1234, and
  // 0xFF, 0xFF gives -1.
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = std::int16_t(std::uint16_t(data[2 * i] | data[2 * i + 1] << 8));
}
