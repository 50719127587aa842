// Rendering the sound tree: Track (with its echo), Phrase and Oscillator (with its melody line).

#include "media/sound_render.h"

#include <cmath>
#include <limits>

#include "media/curve_walker.h"
#include "media/sound_nodes.h"
#include "media/partial_row_paths.h"
#include "nurbs/nurbs_patch.h"

// Truncates toward zero, so 0.5 s gives 22050, and clamps to the int range before the cast, which
// would be undefined for larger values. The negated test also sends NaN to the upper limit. The
// 64-bit result lets callers add offsets without int overflow.
std::int64_t startSampleOf(float seconds) {
  const double index = std::trunc(double(seconds) * kSoundSampleRate);
  if (!(index < double(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
  if (index < double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return std::int64_t(index);
}

// Fills one frequency in Hz per sample until the note curve ends or maxSamples is reached, so the
// final size of the list tells how long the note lasts. maxSamples must not be negative, and the
// fault noteCurve throws for mismatched weights passes through to the caller.
void noteFrequencies(Oscillator& oscillator, float step, bool endAtOne, float cents, std::int64_t maxSamples,
                     std::vector<float>& frequencies) {
  CurveWalker pitch(oscillator.noteCurve(), step, endAtOne);
  frequencies.resize(std::size_t(maxSamples));
  for (std::int64_t n = 0; n < maxSamples; ++n) {
    // Time is computed from n instead of summed up, so rounding does not build up over a long
    // note. The end is known only after this call, and the value read past it is dropped.
    const float p = pitch.valueAt(float(n) * kSecondsPerSample);
    if (pitch.ended()) {
      frequencies.resize(std::size_t(n));
      return;
    }
    // Semitones become cents and join the detune: p = 12 with 0 cents gives 1200 / 1200, one
    // octave, hence 440 Hz.
    frequencies[std::size_t(n)] = 220.0f * std::exp2((p * 100 + cents) / 1200);
  }
}

namespace {

// Empty entries and nodes of other classes are skipped, since the cast yields null for both.
template <class Visit>
void forEachSoundBuild(const M_<Ptr<Node>>& sounds, Visit&& visit) {
  for (const Ptr<Node>& entry : sounds) {
    auto* sound = dynamic_cast<SoundBuild*>(entry.get());
    if (sound) visit(*sound);
  }
}

}  // namespace

void Track::render(float* buffer, float amplitude, float startTime, int length) {
  // Sharing the gain among the voices keeps their sum near the level of one: volume 1 with 2
  // voices gives 0.5 each.
  const float gain = volume.value / float(voices.value) * amplitude;
  forEachSoundBuild(sound.value, [&](SoundBuild& s) {
    s.render(gain, startTime, voices.value, detune.value, buffer, length);
  });
  // Must follow the sounds, because the pass reads what they have already added to the buffer.
  addEchoes(buffer, startTime, length);
}

// Runs forward in place, so echoes are echoed again and whatever earlier tracks wrote is echoed
// too. The pass starts at the start time's integer part taken as a sample index.
void Track::addEchoes(float* buffer, float startTime, int length) {
  const std::int64_t offset = startSampleOf(echoDelay.value);
  if (echos.value <= 0 || offset <= 0) return;  // no echo, or one that would land before its source
  const std::int64_t first = std::max<std::int64_t>(0, std::int64_t(std::trunc(double(startTime))));
  for (std::int64_t i = first; i < length - offset; ++i) {
    float value = buffer[i];
    std::int64_t e = i + offset;
    // With decay 0.5 and 2 echoes, a lone sample of 1 adds 0.5 one offset later and 0.25 two
    // offsets later; when the pass reaches that 0.5, its own first echo raises the 0.25 to 0.5.
    for (int k = 0; k < echos.value && e < length; ++k, e += offset) {
      value *= decay.value;
      buffer[e] += value;
    }
  }
}

// Nested phrases multiply their volumes and add their delays, so a phrase delayed by 1 s inside
// one delayed by 0.5 s starts 1.5 s after the outer start time.
void Phrase::render(float amplitude, float startTime, int voices, float detune, float* buffer, int length) {
  forEachSoundBuild(sound.value, [&](SoundBuild& s) {
    s.render(amplitude * volume.value, startTime + delay.value, voices, detune, buffer, length);
  });
}

SoundCurve Oscillator::noteCurve() {
  SoundCurve curve;
  curve.points = note.value.data;
  curve.count = note.value.count;
  // An empty weight list is allowed and is passed on as null; any other length must equal the
  // point count.
  curve.weights = fWeight.value.count == 0 ? nullptr : fWeight.value.data;
  if (curve.weights && fWeight.value.count != note.value.count)
    throw SoundCurveFault{"the note curve needs one weight per point"};
  curve.knots = fKnot.value.data;
  curve.knotCount = fKnot.value.count;
  curve.degree = degree;
  knotRangeOf(fKnot.value, degree, curve.start, curve.end);
  return curve;
}

void Oscillator::exchangeMelody() {
  auto* line = dynamic_cast<NurbsLine*>(melody.value.get());
  if (!line) return;
  // Two points mark a line still to be filled. Once it has received a longer note curve, later
  // calls take the other branch, and edits to the line replace the note.
  if (line->point.value.count == 2) {
    line->point.value.resize(note.value.count);
    for (int i = 0; i < note.value.count; ++i) {
      const Vec2<float> p = note.value[unsigned(i)];
      // The line holds y at a tenth, so a note point (1, 5) is stored as (1, 0.5, 0) and the
      // factor 10 below restores it.
      line->point.value[unsigned(i)] = Vec3<float>{p.x, p.y * 0.1f, 0};
    }
    line->weight.value = fWeight.value;
    line->uKnot.value = fKnot.value;
    line->order.value.x = float(fOrder.value);
    // Runs only after points, weights, knots and order are all in place, as does the oscillator's
    // own update below.
    line->update();
    return;
  }
  note.value.resize(line->point.value.count);
  for (int i = 0; i < note.value.count; ++i) {
    const Vec3<float> p = line->point.value[unsigned(i)];
    note.value[unsigned(i)] = Vec2<float>{p.x, p.y * 10};
  }
  fWeight.value = line->weight.value;
  fKnot.value = line->uKnot.value;
  fOrder.value = int(line->order.value.x);
  update();
}

void Oscillator::render(float amplitude, float startTime, int voices, float detune, float* buffer, int length) {
  // Comes first so that every filter entry reads the note curve already exchanged with the melody
  // line.
  exchangeMelody();
  const float gain = amplitude * volume.value;
  const float start = startTime + delay.value;
  for (const Ptr<Node>& entry : filter.value) {
    Node* node = entry.get();
    if (!node) continue;
    // Patches and Filters have render paths of their own, while timbres render themselves from
    // this oscillator; an entry of another class adds nothing.
    if (auto* patch = dynamic_cast<NurbsPatch*>(node)) {
      renderPatchPath(*this, *patch, gain, start, voices, detune, buffer, length);
    } else if (auto* formants = dynamic_cast<Filter*>(node)) {
      renderFilterPath(*this, *formants, gain, start, voices, detune, buffer, length);
    } else if (auto* timbre = dynamic_cast<Timbre*>(node)) {
      timbre->render(gain, start, voices, detune, *this, buffer, length);
    }
  }
}
