// The curve upkeep of the sound nodes: their updates, design point and weight handlers, point
// insertion and removal, the sampled curves of Envelope and the modulators, envelope scaling
// and the two modulator operations.

#include "media/control_curves.h"

#include <cmath>
#include <numbers>

#include "core/debug_log.h"
#include "media/curve_walker.h"
#include "media/partial_row_paths.h"
#include "media/sound_nodes.h"
#include "media/wav_files.h"
#include "nodes/visual_aid.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

// The list sizes decide the result: design takes the count of weighted, and a non-empty weight
// list needs one non-zero entry per point. A stored point (4, 6) of weight 2 gives the design
// point (2, 3).
template <class V>
void unweightCurvePoints(const M_<V>& weighted, const M_<float>& weights, M_<V>& design) {
  design.resize(weighted.count);
  for (int i = weighted.count - 1; i >= 0; --i) {
    design[unsigned(i)] = weighted[unsigned(i)];
    if (weights.count == 0) continue;
    const float w = weights[unsigned(i)];
    design[unsigned(i)].x /= w;
    design[unsigned(i)].y /= w;
    // Vec2 has no z, so this division is compiled in only for point types that have one.
    if constexpr (requires { design[0u].z; }) design[unsigned(i)].z /= w;
  }
}
// The template's body is visible only in this file, so each point type used elsewhere needs its
// own instantiation here or the program will not link.
template void unweightCurvePoints(const M_<Vec2<float>>&, const M_<float>&, M_<Vec2<float>>&);
template void unweightCurvePoints(const M_<Vec3<float>>&, const M_<float>&, M_<Vec3<float>>&);

namespace {

template <class V>
V weighted(V point, float w) {
  point.x *= w;
  point.y *= w;
  if constexpr (requires { point.z; }) point.z *= w;
  return point;
}

// The weighted point at the selected index follows the design point there.
template <class V>
void takeSelectedDesignPoint(M_<V>& points, const M_<V>& design, const M_<float>& weights, int selected) {
  // An empty weight list stands for weight 1 everywhere, which leaves the point equal to its
  // design point.
  const float w = weights.count == 0 ? 1.0f : weights[unsigned(selected)];
  points[unsigned(selected)] = weighted(design[unsigned(selected)], w);
}

}  // namespace

// Needs at least two points, since the new point is the average of two neighbours. Points and
// weights get their entry at the same index, so the lists stay parallel.
void insertCurvePoint(M_<Vec2<float>>& points, M_<float>& weights, M_<float>& knots, int& selected) {
  // A curve without weights gets a full list of ones first, so that the insertion below has a list
  // of matching length. A two-point curve also starts again from ones.
  if (points.count == 2 || weights.count == 0) {
    weights.resize(points.count);
    for (float& w : weights) w = 1;
  }
  // d is where the new point goes. With 4 points and index 1 selected, d is 2, between points 1
  // and 2; with the last index 3 selected, d is 3 and the old last point moves to index 4.
  const int d = selected < points.count - 1 ? selected + 1 : selected;
  const Vec2<float> before = points[unsigned(d - 1)];
  const Vec2<float> after = points[unsigned(d)];
  points.insert(d, Vec2<float>{(before.x + after.x) / 2, (before.y + after.y) / 2});
  weights.insert(d, 1.0f);
  makeIntegerClampedKnots(points.count, knots);
  selected = d;
}

bool removeCurvePoint(M_<Vec2<float>>& points, M_<float>& weights, M_<float>& knots, int& selected) {
  if (points.count == 2 || selected == 0) return false;
  // Must be read before the erase, which lowers points.count.
  const bool wasLast = selected == points.count - 1;
  points[unsigned(selected)];  // an index outside the list throws before anything changes
  points.erase(selected);
  if (weights.count > selected) weights.erase(selected);
  // Removing index 4 of 5 points selects 3, the new last one. Elsewhere the index stays and now
  // means the point that followed the removed one.
  if (wasLast) --selected;
  makeIntegerClampedKnots(points.count, knots);
  return true;
}

// ---------------------------------------------------------------------------
// Oscillator and Harmonic
// ---------------------------------------------------------------------------

void Oscillator::update() {
  // An order of 3 gives degree 2. The design points are derived from the stored weighted points,
  // so whatever changes those has to do so before calling update().
  degree = fOrder.value - 1;
  unweightCurvePoints(note.value, fWeight.value, designNote.value);
  keepChordsEntries();
  for (int i = filter.value.count - 1; i >= 0; --i) {
    auto* patch = dynamic_cast<NurbsPatch*>(filter.value[unsigned(i)].get());
    // Null entries and nodes of other types are skipped.
    if (!patch) continue;
    patch->update();
    // The catch sits inside the loop, so a curve that cannot be read costs only this patch its
    // partial rows and the remaining patches are still handled.
    try {
      computePartialRows(*this, patch);
    } catch (const SoundCurveFault& fault) {
      appendDebugLog(String("The partial rows of ") + name + " were not computed: " + fault.reason);
    }
  }
}

// Only the selected entry of the given list has a lasting effect: it is stored as a weighted
// point, and update() then derives the whole design list again from the stored points. With weight
// 2, a design point (3, 1) is stored as (6, 2) and divided back to (3, 1).
void Oscillator::setDesignPoint(const M_<Vec2<float>>& design) {
  designNote.value = design;
  takeSelectedDesignPoint(note.value, designNote.value, fWeight.value, elementIndices[0]);
  update();
  refreshSelectedVisualAid();
}

// Keeps the selected design point in place while its weight changes: for (3, 1), going from weight
// 1 to 2 stores (6, 2). Without this step the next update() would divide the old stored point by
// the new weight and move it.
void Oscillator::setWeights(const M_<float>& weights) {
  fWeight.value = weights;
  takeSelectedDesignPoint(note.value, designNote.value, fWeight.value, elementIndices[0]);
}

void Oscillator::insertSelectedPoint() {
  insertCurvePoint(note.value, fWeight.value, fKnot.value, elementIndices[0]);
  update();
  refreshSelectedVisualAid();
}

void Oscillator::removeSelectedPoint() {
  // A refused removal changed nothing, so the update and the redraw are skipped.
  if (!removeCurvePoint(note.value, fWeight.value, fKnot.value, elementIndices[0])) return;
  update();
  refreshSelectedVisualAid();
}

void Harmonic::update() {
  degree = order.value - 1;
  unweightCurvePoints(point.value, weight.value, designPoint.value);
}

void Harmonic::setDesignPoint(const M_<Vec2<float>>& design) {
  designPoint.value = design;
  takeSelectedDesignPoint(point.value, designPoint.value, weight.value, elementIndices[0]);
  update();
}

void Harmonic::setWeights(const M_<float>& weights) {
  weight.value = weights;
  takeSelectedDesignPoint(point.value, designPoint.value, weight.value, elementIndices[0]);
}

void Harmonic::insertSelectedPoint() {
  insertCurvePoint(point.value, weight.value, knot.value, elementIndices[0]);
  update();
  refreshSelectedVisualAid();
}

void Harmonic::removeSelectedPoint() {
  if (!removeCurvePoint(point.value, weight.value, knot.value, elementIndices[0])) return;
  update();
  refreshSelectedVisualAid();
}

// The same steps as for the 2-D curves, with z weighted as well.
void HarmonicPatch::setDesignPoint(const M_<Vec3<float>>& design) {
  designPoint.value = design;
  takeSelectedDesignPoint(point.value, designPoint.value, weight.value, elementIndices[0]);
  update();
}

void HarmonicPatch::setWeights(const M_<float>& weights) {
  weight.value = weights;
  takeSelectedDesignPoint(point.value, designPoint.value, weight.value, elementIndices[0]);
}

void Chords::insertSelectedPoint() {
  insertCurvePoint(spectrum.value, spectrumWeights, spectrumKnots, elementIndices[0]);
  update();
  refreshSelectedVisualAid();
}

void Chords::removeSelectedPoint() {
  if (!removeCurvePoint(spectrum.value, spectrumWeights, spectrumKnots, elementIndices[0])) return;
  update();
  refreshSelectedVisualAid();
}

// ---------------------------------------------------------------------------
// Sampled curves: Envelope and the modulators
// ---------------------------------------------------------------------------

bool SampledCurve::rebuild(const M_<Vec2<float>>& points) {
  // With no points the weights, knots and samples of the last rebuild stay as they were, and the
  // false answer keeps callers from sampling.
  if (points.count == 0) return false;
  weights.resize(points.count);
  for (float& w : weights) w = 1;
  makeIntegerClampedKnots(points.count, knots);
  samples.resize(kWantedSamples);
  return true;
}

// Expects rebuild() to have run for the same points, since it reads the weights and knots made
// there and fills the samples list sized there.
void SampledCurve::sample(const M_<Vec2<float>>& points) {
  float start = 0, end = 0;
  knotRangeOf(knots, degree, start, end);
  if (points.count > 3) {
    const SplineFault fault = checkSplineDirection(float(order), points.count, knots.data, knots.count);
    if (fault != SplineFault::none) throw SoundCurveFault{splineFaultText(fault)};
  }
  // Samples 1 .. count - 2 at i / (count - 1) of the range; the first is the first point and the last
  // stays just inside the range's end.
  const int last = samples.count - 1;
  // With 5 samples, last is 4: the even run covers fractions 0, 0.25, 0.5 and 0.75, and the fifth
  // sample is computed separately below. For a range of 0 to 2 that one lies at 1.9998.
  const EvenParameters at{.u0 = start, .u1 = end, .divisions = last, .count = last};
  sampleNurbsCurve2(points.count - 1, degree, knots.data, points.data, weights.data, at, samples.data);
  samples[0] = points[0];
  if (last > 0)
    samples[unsigned(last)] = nurbsCurvePoint2(points.count - 1, degree, knots.data, points.data, weights.data,
                                               start + 0.9999f * (end - start));
}

void Envelope::update() {
  if (curve.rebuild(point.value)) curve.sample(point.value);
}

void AmplitudeModulator::update() {
  if (curve.rebuild(wet.value)) curve.sample(wet.value);
}

void FrequencyModulator::update() { curve.rebuild(wet.value); }

namespace {

// Walks the sampled points along t = i / 44100: calls scaleSample(i, value) while a next point
// is left, and answers the index at which the points ran out (count when they did not).
template <class Apply>
int walkSampledCurve(const M_<Vec2<float>>& samples, int count, Apply&& scaleSample) {
  // Starts at 1 so that next - 1 is a valid index. It only moves forward, because t grows with i,
  // so the samples are passed over once for the whole buffer.
  int next = 1;
  for (int i = 0; i < count; ++i) {
    const float t = float(i) * kSecondsPerSample;
    while (next < samples.count && samples[unsigned(next)].x < t) ++next;
    if (next >= samples.count) return i;
    const Vec2<float> cur = samples[unsigned(next - 1)];
    const Vec2<float> nextPoint = samples[unsigned(next)];
    const float span = nextPoint.x - cur.x;
    // Linear between the two samples: from (0.1, 0.2) to (0.3, 1.0), t = 0.2 gives 0.6. A zero
    // span can occur only in the first pair, because later pairs have cur.x < t <= nextPoint.x.
    const float value = span != 0 ? cur.y + (t - cur.x) / span * (nextPoint.y - cur.y) : cur.y;
    scaleSample(i, value);
  }
  return count;
}

}  // namespace

// Samples of the buffer beyond the curve's end keep their level, as the index at which the walk
// stopped is ignored here.
void Envelope::scale(float* buffer, int count) const {
  if (curve.samples.count < 2) return;
  walkSampledCurve(curve.samples, count, [buffer](int i, float gain) { buffer[i] *= gain; });
}

// Blends the dry signal with its product with the modulation, w being the share of the product: an
// input of 0.5, a modulation of 0.2 and w = 0.25 give 0.025 + 0.375 = 0.4.
void AmplitudeModulator::applyModulation(float* buffer, int count) {
  if (curve.samples.count < 2) return;
  // Keeps the reads inside the rendered modulation. If none was rendered, count becomes 0 and the
  // buffer is left alone.
  if (count > int(modulation.size())) count = int(modulation.size());
  const int reached = walkSampledCurve(curve.samples, count, [&](int j, float w) {
    buffer[j] = modulation[std::size_t(j)] * buffer[j] * w + (1 - w) * buffer[j];
  });
  // A curve that ends too early throws the address of its sample list, so a handler must catch a
  // pointer. The buffer is already modulated up to reached by then.
  if (reached < count) throw &curve.samples;
}

namespace {

// The test tone of a modulator: the multiples of the Chords of the oscillator's larynx, read
// along the oscillator's note curve, written to a mono file in the working folder.
void renderModulationFile(std::vector<float>& modulation, float amplitude, float rate, Oscillator& oscillator,
                          const char* fileName) {
  Node* larynxNode = oscillator.larynx.value.get();
  if (!larynxNode || larynxNode->typeId() != Larynx::classTypeId) return;
  // The tone lasts 1 / rate seconds, so a rate of 2 asks for half a second.
  const int n = checkedSampleCount(1.0f / rate);
  // Cleared first because each multiple adds its sine to what is already there.
  modulation.assign(std::size_t(n), 0.0f);
  auto& chordsList = static_cast<Larynx*>(larynxNode)->chords.value;
  for (int c = chordsList.count - 1; c >= 0; --c) {
    Node* node = chordsList[unsigned(c)].get();
    if (!node || node->typeId() != Chords::classTypeId) continue;
    Chords& chords = *static_cast<Chords*>(node);
    for (int k = 0; k < chords.multiple.value.count; ++k) {
      // Phases are stored in turns: 0.25 starts at half pi.
      float phase = chords.phase.at(k) * 2 * std::numbers::pi_v<float>;
      const float m = chords.multiple.at(k);
      const float gain = chords.amplitude.at(k);
      // A walker cannot go back, so each multiple needs a fresh one that starts at time 0.
      CurveWalker pitch(oscillator.noteCurve(), 0.005f, false);
      for (int i = 0; i < n; ++i) {
        const float p = pitch.valueAt(float(i) * kSecondsPerSample);
        // The pitch is in semitones from 220 Hz: p = 12 gives 440 Hz, and m = 2 doubles that to
        // 880. Adding up per-sample increments keeps the sine continuous while the pitch glides,
        // which sin(2 * pi * f * t) would not.
        phase += std::exp2(p * 100 / 1200) * 220 * m / kSoundSampleRate * 2 * std::numbers::pi_v<float>;
        modulation[std::size_t(i)] += std::sin(phase) * amplitude * gain;
      }
    }
  }
  std::vector<std::int16_t> pcm(modulation.size());
  floatsToPcm16(modulation.data(), pcm.data(), n);
  if (!writeWav(1, kSoundSampleRate, n, pcm.data(), String(fileName)))
    appendDebugLog(String("could not write ") + String(fileName));
}

}  // namespace

void AmplitudeModulator::renderModulation(float amplitude, float rate, Oscillator& oscillator) {
  renderModulationFile(modulation, amplitude, rate, oscillator, "am.wav");
}

void FrequencyModulator::renderModulation(float amplitude, float rate, Oscillator& oscillator) {
  renderModulationFile(modulation, amplitude, rate, oscillator, "fm.wav");
}
