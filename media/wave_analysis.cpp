/*
 * Measures how strong each harmonic is in the marked stretches of a sound, and turns the result
 * into a test sound file, a pitch curve for an oscillator and a surface mesh. Convert drives the
 * chain, and marksReady has to come first: the later steps take the marks as ascending, distinct
 * and inside the samples without testing again. analyseWindows then yields the table, whose row i
 * starts at mark i, and leaves the window starts and lengths on the node, where the mesh code
 * reads them. The overlap flag must stay the same throughout, because it decides both how long a
 * window is and which resynthesis and pitch function can read the rows.
 */
#include "media/wave_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "core/modified.h"
#include "core/random15.h"
#include "media/sound_nodes.h"
#include "media/wav_files.h"
#include "model/art.h"
#include "model/change_path.h"
#include "model/color_effect.h"
#include "model/quiltex.h"
#include "model/stem.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "ui/scene_tree_refresh.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr const char* kTestFileName = "test-fourier.wav";

// 220 gives 0, 440 gives 12 and 110 gives -12. The frequency must be above 0, or the logarithm has
// no finite value.
double semitonesAbove220(double frequency) {
  return 12 * std::log(frequency / 220) / std::log(2.0);
}

void tellUser(const String& text) {
  showMessage(text.text(), messageOk | messageIconExclamation);
}

String nodeLabel(const WaveToPoly& wave) {
  return wave.name.length() > 0 ? wave.name : String("The WaveToPoly node");
}

// The marks ascending, each once; they must lie inside the loaded samples.
bool marksReady(WaveToPoly& wave) {
  // unique only drops equal neighbours, so the sort has to come first: 300, 100, 100 becomes 100,
  // 300. A repeated mark would make a cycle of length 0, and the pitch functions divide by that
  // length.
  M_<int>& marks = wave.cycle.value;
  std::sort(marks.data, marks.data + marks.count);
  marks.resize(int(std::unique(marks.data, marks.data + marks.count) - marks.data));
  if (wave.sampleCount <= 0 || wave.sampleRate <= 0) {
    tellUser(nodeLabel(wave) + " was not converted: no samples of its wave file are loaded");
    return false;
  }
  // After the sort the first and last marks bound all the others, so testing these two is enough.
  // The list stays sorted and without repeats even when the conversion is refused.
  if (marks.count > 0 && (marks.data[0] < 0 || marks.data[marks.count - 1] >= wave.sampleCount)) {
    String text = nodeLabel(wave) + " was not converted: its cycle marks lie beyond its ";
    text.appendInt(wave.sampleCount);
    tellUser(text + " samples");
    return false;
  }
  return true;
}

// Summed harmonics can go beyond -1..1; floatToPcm16 saturates them, so loud passages clip instead
// of wrapping round.
bool writeTestFile(const WaveToPoly& wave, const std::vector<double>& output) {
  std::vector<std::int16_t> pcm(output.size());
  for (std::size_t i = 0; i < output.size(); ++i) pcm[i] = floatToPcm16(float(output[i]));
  return writeWav(1, wave.sampleRate, int(pcm.size()), pcm.data(), kTestFileName);
}

// Points and weights are emptied together because appendNotePoint adds one of each; the knots are
// left to finishNoteCurve.
void restartNoteCurve(Oscillator& oscillator) {
  oscillator.note.value.resize(0);
  oscillator.fWeight.value.resize(0);
}

// The knots depend on the final number of points, so this runs after the last append, and update
// comes once points, weights and knots agree. A curve without points gets no knots.
void finishNoteCurve(Oscillator& oscillator) {
  if (oscillator.note.value.count > 0)
    makeIntegerClampedKnots(oscillator.note.value.count, oscillator.fKnot.value);
  else
    oscillator.fKnot.value.resize(0);
  oscillator.update();
}

void appendNotePoint(Oscillator& oscillator, double seconds, double frequency) {
  oscillator.note.value.append(Vec2<float>{float(seconds), float(semitonesAbove220(frequency))});
  oscillator.fWeight.value.append(1.0f);
}

// The last index is the vertex number shifted by the entries the effect already had: with 10
// earlier entries, vertex 3 refers to entry 13.
S_Corner corner(Art& part, int vertex, int firstEntry) {
  return S_Corner{&part, vertex, vertex + firstEntry};
}

}  // namespace

// A plain sum over all samples for each harmonic, so the time grows with count times n. A sine of
// amplitude A that fits k whole periods into the window gives A, except at k = n / 2: the samples
// 1, -1, 1, -1 sum to 4 at k = 2 and give 2 * 4 / 4 = 2.
template <class Sample>
void harmonicAmplitudes(int maxHarmonics, int n, const Sample* samples, double* row) {
  const int count = std::min(maxHarmonics, n / 2);
  // A window of fewer than 2 samples has no harmonic, and the row is left untouched.
  if (count <= 0) return;
  // The angles 2 pi m / n once per window: harmonic k steps through them k at a time.
  std::vector<double> cosines(static_cast<std::size_t>(n)), sines(static_cast<std::size_t>(n));
  for (int m = 0; m < n; ++m) {
    const double angle = kTwoPi * m / n;
    cosines[std::size_t(m)] = std::cos(angle);
    sines[std::size_t(m)] = std::sin(angle);
  }
  for (int k = 1; k <= count; ++k) {
    double real = 0, imaginary = 0;
    int phase = 0;
    for (int j = 0; j < n; ++j) {
      const double x = samples[j];
      real += x * cosines[std::size_t(phase)];
      imaginary -= x * sines[std::size_t(phase)];
      phase += k;
      // k is at most n / 2, so one subtraction always brings the index back below n. With n = 8
      // and k = 3 it runs 0, 3, 6, 1, 4, 7, 2, 5.
      if (phase >= n) phase -= n;
    }
    row[k - 1] = 2 * std::hypot(real, imaginary) / n;
  }
}

// The template's body is in this source file, so callers elsewhere can link only to the sample
// types instantiated here.
template void harmonicAmplitudes<float>(int, int, const float*, double*);
template void harmonicAmplitudes<double>(int, int, const double*, double*);

// The divisor is n, not n - 1, so the window is periodic: four values are scaled by 0, 0.5, 1 and
// 0.5. The factors average 0.5, which halves the measured amplitude of a steady harmonic.
void applyHannWindow(std::vector<float>& values) {
  const double n = double(values.size());
  for (std::size_t j = 0; j < values.size(); ++j)
    values[j] *= float(0.5 * (1 - std::cos(kTwoPi * double(j) / n)));
}

// Only the first filter, its first stem and that stem's first band entry count; if any link is
// absent or of another type, the partials field stands. A first entry of 7 gives 8 harmonics, and
// a negative result becomes 0.
int analysedHarmonicCount(const WaveToPoly& wave, Oscillator& oscillator) {
  int harmonics = wave.partials.value;
  const M_<Ptr<Node>>& filters = oscillator.filter.value;
  auto* patch = filters.count > 0 ? dynamic_cast<NurbsPatch*>(filters.data[0].get()) : nullptr;
  if (patch && patch->stem.value.count > 0)
    if (auto* stem = dynamic_cast<Stem*>(patch->stem.value.data[0].get());
        stem && stem->bands.value.count > 0)
      harmonics = stem->bands.value.data[0] + 1;
  return std::clamp(harmonics, 0, kMaxAnalysedHarmonics);
}

SpectrumTable analyseWindows(WaveToPoly& wave, int harmonics) {
  const M_<int>& marks = wave.cycle.value;
  // The maximum keeps an empty mark list from turning -1 into a huge unsigned size.
  SpectrumTable table(std::size_t(std::max(marks.count - 1, 0)));
  wave.windowStarts.clear();
  wave.windowLengths.clear();
  const int span = wave.overlap.value ? 2 : 1;
  if (wave.overlap.value && marks.count < 3) return table;
  std::vector<float> work;
  // With overlap, the marks 0, 100, 210, 300 give the windows 0..210 and 100..300, and the third
  // row stays empty. Without it they give three windows of 100, 110 and 90 samples.
  for (int i = 0; i + span < marks.count; ++i) {
    const int start = marks.data[i];
    const int length = marks.data[i + span] - start;
    const float* samples = wave.samples.data() + start;
    // The Hann factors go onto a copy, because the node's own samples are needed unscaled by the
    // next, overlapping window.
    if (wave.overlap.value) {
      work.assign(samples, samples + length);
      applyHannWindow(work);
      samples = work.data();
    }
    std::vector<double>& row = table[std::size_t(i)];
    // harmonicAmplitudes fills no more than length / 2 entries, while the readers index up to the
    // requested harmonic count; the zeros cover the rest.
    row.assign(std::size_t(harmonics), 0.0);
    harmonicAmplitudes(harmonics, length, samples, row.data());
    wave.windowStarts.push_back(start);
    wave.windowLengths.push_back(length);
  }
  return table;
}

// Each harmonic starts at phase 0 on a mark and completes whole periods by the next one, so the
// sound passes through zero at every joint even when amplitudes change. Samples before the first
// mark and from the last one on stay silent.
bool resynthesiseCycles(const WaveToPoly& wave, const SpectrumTable& table, int harmonics) {
  std::vector<double> output(static_cast<std::size_t>(wave.sampleCount), 0.0);
  const M_<int>& marks = wave.cycle.value;
  for (int i = 0; i + 1 < marks.count; ++i) {
    const std::vector<double>& row = table[std::size_t(i)];
    if (row.empty()) continue;
    const int first = marks.data[i];
    const int n = marks.data[i + 1] - first;
    for (int k = 1; k <= harmonics; ++k) {
      const double amplitude = row[std::size_t(k - 1)];
      if (amplitude == 0) continue;
      for (int j = 0; j < n; ++j) output[std::size_t(first + j)] += amplitude * std::sin(j * k * kTwoPi / n);
    }
  }
  return writeTestFile(wave, output);
}

// Stepping two marks at a time makes the windows adjoin rather than overlap. Each harmonic keeps
// one phase for the whole file and ends every window on a whole period, so it runs on smoothly
// into the next. With an even number of marks the last cycle stays silent.
bool resynthesiseWindows(const WaveToPoly& wave, const SpectrumTable& table, int harmonics) {
  std::vector<double> output(static_cast<std::size_t>(wave.sampleCount), 0.0);
  std::vector<double> phases(static_cast<std::size_t>(harmonics));
  for (double& phase : phases) phase = kTwoPi * randomFraction();
  const M_<int>& marks = wave.cycle.value;
  for (int c = 0; c + 2 < marks.count; c += 2) {
    const int first = marks.data[c];
    const int n = marks.data[c + 2] - first;
    const std::vector<double>& current = table[std::size_t(c)];
    const std::vector<double>* previous = c >= 2 ? &table[std::size_t(c - 2)] : nullptr;
    for (int k = 1; k <= harmonics; ++k) {
      const double from = previous ? (*previous)[std::size_t(k - 1)] : 0.0;
      const double to = current[std::size_t(k - 1)];
      if (from == 0 && to == 0) continue;
      for (int j = 1; j <= n; ++j) {
        // The ramp reaches the new amplitude exactly at the window's last sample: from 0.2 to 0.6
        // over 100 samples, j = 50 gives 0.4. The first window rises from 0.
        const double amplitude = from + j * (to - from) / n;
        output[std::size_t(first + j - 1)] +=
            amplitude * std::sin((j - 1) * k * kTwoPi / n + phases[std::size_t(k - 1)]);
      }
    }
  }
  return writeTestFile(wave, output);
}

// A cycle of 100 samples at 44100 Hz is 441 Hz, or about 12.04 semitones, placed at the time of
// the cycle's first mark.
void pitchFromCycleLengths(const WaveToPoly& wave, Oscillator& oscillator) {
  restartNoteCurve(oscillator);
  const M_<int>& marks = wave.cycle.value;
  for (int i = 0; i + 1 < marks.count; ++i)
    appendNotePoint(oscillator, double(marks.data[i]) / wave.sampleRate,
                    double(wave.sampleRate) / (marks.data[i + 1] - marks.data[i]));
  finishNoteCurve(oscillator);
}

void pitchFromStrongestHarmonic(const WaveToPoly& wave, Oscillator& oscillator, const SpectrumTable& table,
                                int harmonics) {
  restartNoteCurve(oscillator);
  const M_<int>& marks = wave.cycle.value;
  for (int q = 0; q + 2 < marks.count; ++q) {
    // The window spans two cycles, so harmonic 1 lies an octave below the cycle's pitch and
    // harmonic 2 on it. A window of 200 samples at 44100 Hz has a fundamental of 220.5 Hz; a limit
    // of 1000 then admits harmonics 1 to 4.
    const double fundamental = double(wave.sampleRate) / (marks.data[q + 2] - marks.data[q]);
    const std::vector<double>& row = table[std::size_t(q)];
    double best = 0, frequency = 0;
    for (int k = 1; k <= harmonics && fundamental * k <= wave.pitchLimit.value; ++k)
      if (row[std::size_t(k - 1)] > best) {
        best = row[std::size_t(k - 1)];
        frequency = fundamental * k;
      }
    // The frequency is still 0 when no harmonic within the limit had any strength, and 0 has no
    // semitone value.
    if (frequency > 0) appendNotePoint(oscillator, double(marks.data[q]) / wave.sampleRate, frequency);
  }
  finishNoteCurve(oscillator);
}

// Vertices are appended in window order, which buildSpectrumMesh relies on for its indices. Depth
// follows each window's own fundamental, so a row bends where the pitch changes.
void appendSpectrumRow(const WaveToPoly& wave, Art& part, const SpectrumTable& table, int k) {
  M_<Vec3<float>>& coords = part.coord.value;
  for (std::size_t w = 0; w < wave.windowStarts.size(); ++w) {
    double height = table[w][std::size_t(k)] * 8;
    // A sawtooth's harmonics fall off as 1 / number, so this factor levels them: harmonic 1 is
    // scaled by 0.1 and harmonic 10 by 1.
    if (wave.sawTooth.value) height *= (k + 1) * 0.1;
    const double fundamental = double(wave.sampleRate) / wave.windowLengths[w];
    coords.append(Vec3<float>{float(double(wave.windowStarts[w]) / wave.sampleRate), float(height),
                              float(-2 * (k + 1) * fundamental * 0.0001)});
  }
}

void buildSpectrumMesh(WaveToPoly& wave, const SpectrumTable& table, int harmonics) {
  auto* part = dynamic_cast<Art*>(wave.part.value.get());
  if (!part || !dynamic_cast<Oscillator*>(wave.osc.value.get())) return;
  // One column per window: a window that gave no pitch point still has its spectrum.
  const int columns = int(wave.windowStarts.size());
  Effect* effect = part->effectiveEffect;
  // Read before the new colours are appended, so that vertex v pairs with entry firstEntry + v.
  const int firstEntry = effect ? effect->entryCount() : 0;
  part->clearGeometry();
  for (int k = 0; k < harmonics; ++k) appendSpectrumRow(wave, *part, table, k);
  if (auto* colours = dynamic_cast<ColorEffect*>(effect))
    for (int i = 0; i < part->coord.value.count; ++i) colours->color.value.append(Color3f{1, 1, 1});
  // Matches the append order, harmonic by harmonic: with 3 columns, window 2 of the second row is
  // vertex 5.
  const auto v = [columns](int k, int j) { return k * columns + j; };
  for (int k = 0; k + 1 < harmonics; ++k)
    for (int j = 0; j + 1 < columns; ++j) {
      // Both triangles share the edge a-b. With 3 columns the first cell has a = 1, b = 3, c = 0,
      // d = 4 and gives 1, 3, 0 and 1, 4, 3. A single harmonic or window leaves vertices without
      // triangles.
      const int a = v(k, j + 1), b = v(k + 1, j), c = v(k, j), d = v(k + 1, j + 1);
      part->triangles.append(S_Triangle{
          {corner(*part, a, firstEntry), corner(*part, b, firstEntry), corner(*part, c, firstEntry)}});
      part->triangles.append(S_Triangle{
          {corner(*part, a, firstEntry), corner(*part, d, firstEntry), corner(*part, b, firstEntry)}});
    }
  if (Quiltex* model = part->model) {
    model->rebuildVertexUserLists();
    model->validatePartLinks();
    model->rebuildParts();
    markModelChanged(*model);
  }
  markModified();
  refreshAfterSceneEdit(false);
}

void WaveToPoly::pressConvert(const bool& pressed) {
  if (pressed) Convert();
}

// Without an oscillator nothing happens at all. A test file that could not be written is only
// reported; the note curve and the mesh are still made.
void WaveToPoly::Convert() {
  auto* oscillator = dynamic_cast<Oscillator*>(osc.value.get());
  if (!oscillator || !marksReady(*this)) return;
  const int harmonics = analysedHarmonicCount(*this, *oscillator);
  const SpectrumTable table = analyseWindows(*this, harmonics);
  const bool written = overlap.value ? resynthesiseWindows(*this, table, harmonics)
                                     : resynthesiseCycles(*this, table, harmonics);
  if (!written) tellUser(String("Could not write the file ") + kTestFileName);
  if (overlap.value)
    pitchFromStrongestHarmonic(*this, *oscillator, table, harmonics);
  else
    pitchFromCycleLengths(*this, *oscillator);
  // Comes after the pitch functions, once the new note curve is complete.
  oscillator->exchangeMelody();
  buildSpectrumMesh(*this, table, harmonics);
}
