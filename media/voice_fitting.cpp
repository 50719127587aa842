/*
 * Runs a random search that pulls the sum of several synthesised voices towards a recorded sample.
 * fitWaveError lengthens the composition and its voices by one step, then a VoiceFit renders the
 * voices once for the starting error and spends its passes on pairs made of a randomly drawn voice
 * and the last one. The voices outside the pair are summed beforehand, so a trial renders only
 * two. Trials write straight into the nodes' curve points and undo what does not help. A VoiceFit
 * needs loadTarget, renderVoices and runPasses in that order.
 */
#include "media/voice_fitting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "core/debug_log.h"
#include "core/program_state.h"
#include "core/random15.h"
#include "media/composition_output.h"
#include "media/curve_walker.h"
#include "media/sound_nodes.h"
#include "media/wav_files.h"
#include "nurbs/knots.h"
#include "platform/message_box.h"

namespace {

constexpr float kStepSeconds = 0.0125f;
// These two set the running time: a repetition makes up to 3 pitch trials and 3 for each harmonic
// row, so 8 rows mean 27 trials, each rendering two voices over the full length.
constexpr int kPasses = 150;
constexpr int kRepetitions = 100;

String errorText(double error) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", error);
  trimNumberText(text);
  return String(text);
}

// Looks at the first filter only; null when the list is empty or its first entry is of another
// type.
template <class T>
T* firstFilterAs(Oscillator& oscillator) {
  const M_<Ptr<Node>>& filters = oscillator.filter.value;
  return filters.count > 0 ? dynamic_cast<T*>(filters.data[0].get()) : nullptr;
}

Oscillator* soundAt(Track& track, int i) {
  return dynamic_cast<Oscillator*>(track.sound.value.data[i].get());
}

void padWeights(M_<float>& weights, int count) {
  while (weights.count < count) weights.append(1.0f);
  // Also cuts surplus weights, so exactly count remain and the weight appended next belongs to the
  // new point.
  weights.resize(count);
}

// Accepts a Harmonic at any place in the list, whereas the search itself asks for one in first
// place.
bool hasHarmonic(Oscillator& oscillator) {
  for (const Ptr<Node>& entry : oscillator.filter.value)
    if (dynamic_cast<Harmonic*>(entry.get())) return true;
  return false;
}

// The note curve and every row of the first Harmonic's curves gain a point 12.5 ms after their last.
void extendVoice(Oscillator& voice) {
  M_<Vec2<float>>& note = voice.note.value;
  if (note.count > 0) {
    // Copied by value, because the append may move the points to new storage.
    const Vec2<float> last = note.data[note.count - 1];
    note.append(Vec2<float>{last.x + kStepSeconds, last.y});
    // Points without a weight of their own weigh 1.
    padWeights(voice.fWeight.value, note.count - 1);
    voice.fWeight.value.append(1.0f);
    // The knots depend on the number of points, so they are rebuilt whenever a point is added.
    makeIntegerClampedKnots(note.count, voice.fKnot.value);
  }
  voice.update();
  Harmonic* harmonic = firstFilterAs<Harmonic>(voice);
  if (!harmonic) return;
  // Each row of the grid grows by one point, so the rows stay aligned.
  const int rows = std::max(harmonic->multiply.value.count, 1);
  // The grid is one flat list: 12 points in 3 rows are 4 a row and become 15, 5 a row. Appending
  // at the flat end instead would shift the start of every later row.
  const int perRow = harmonic->point.value.count / rows;
  if (perRow > 0) {
    M_<Vec2<float>> points;
    M_<float> weights;
    const M_<float>& oldWeights = harmonic->weight.value;
    for (int r = 0; r < rows; ++r) {
      for (int j = 0; j < perRow; ++j) {
        const int e = r * perRow + j;
        points.append(harmonic->point.value.data[e]);
        weights.append(e < oldWeights.count ? oldWeights.data[e] : 1.0f);
      }
      const Vec2<float> last = points.data[points.count - 1];
      points.append(Vec2<float>{last.x + kStepSeconds, last.y});
      weights.append(1.0f);
    }
    harmonic->point.value = points;
    harmonic->weight.value = weights;
    makeIntegerClampedKnots(perRow + 1, harmonic->knot.value);
  }
  harmonic->update();
}

void renderVoice(Track& track, float gain, Oscillator& voice, float* buffer, int n) {
  std::fill(buffer, buffer + n, 0.0f);
  // The oscillator adds its own delay to the start time.
  voice.render(gain, 0, track.voices.value, track.detune.value, buffer, n);
}

// Adds up in single precision as renderPairError does, since the starting error from here is
// compared with the trial errors from there.
float errorOf(const float* sum, const float* target, int n) {
  float error = 0;
  for (int i = 0; i < n; ++i) error += std::fabs(sum[i] - target[i]);
  return error;
}

// The state of one fitting step.
class VoiceFit {
 public:
  // The buffers start as n zeros, so a voice that is not rendered counts as silence. The track is
  // held by reference and must outlive the fit.
  VoiceFit(Track& track, float gain, int voiceCount, int n)
      : track_(track), gain_(gain), voices_(std::size_t(voiceCount)), n_(n) {
    for (int v = 0; v < voiceCount; ++v) voices_[std::size_t(v)].assign(std::size_t(n), 0.0f);
    candidateA_.assign(std::size_t(n), 0.0f);
    candidateQ_.assign(std::size_t(n), 0.0f);
    rest_.assign(std::size_t(n), 0.0f);
  }

  void loadTarget(const Sample& sample) {
    // A recording shorter than n samples ends in silence and a longer one is cut; dividing by
    // 32767 maps the largest sample to 1.
    target_.assign(std::size_t(n_), 0.0f);
    const std::size_t count = std::min(sample.samples.size(), std::size_t(n_));
    for (std::size_t i = 0; i < count; ++i) target_[i] = float(sample.samples[i]) / 32767;
  }

  void renderVoices() {
    for (std::size_t v = 0; v < voices_.size(); ++v) {
      Oscillator* voice = soundAt(track_, int(v));
      if (voice && hasHarmonic(*voice)) renderVoice(track_, gain_, *voice, voices_[v].data(), n_);
    }
    std::vector<float> sum(static_cast<std::size_t>(n_), 0.0f);
    for (const std::vector<float>& voice : voices_)
      for (int i = 0; i < n_; ++i) sum[std::size_t(i)] += voice[std::size_t(i)];
    best_ = errorOf(sum.data(), target_.data(), n_);
  }

  void runPasses() {
    const int c = int(voices_.size());
    for (int pass = 0; pass < kPasses; ++pass) {
      const int a = int(randomFraction() * float(c));
      const int q = c - 1;
      // The last voice is the partner in every pass, so drawing it uses the pass up without a
      // trial. With a single voice a and q are both 0 and nothing is fitted.
      if (a == q) continue;
      appendDebugLog(String("begin wave error = ") + errorText(best_));
      appendDebugLog(String() + decimal(a));
      appendDebugLog(String() + decimal(q));
      // Needed anew in each pass, since the pair changes and earlier passes may have replaced
      // buffers. It then holds for all repetitions, because trials replace only the buffers of a
      // and q.
      sumRestWithout(a, q);
      Oscillator* voiceA = soundAt(track_, a);
      Oscillator* voiceQ = soundAt(track_, q);
      Harmonic* harmonicA = voiceA ? firstFilterAs<Harmonic>(*voiceA) : nullptr;
      Harmonic* harmonicQ = voiceQ ? firstFilterAs<Harmonic>(*voiceQ) : nullptr;
      if (!harmonicA || !harmonicQ) continue;
      for (int repetition = 0; repetition < kRepetitions; ++repetition) {
        pitchSweep(*voiceA, *voiceQ, a, q);
        harmonicSweep(*voiceA, *voiceQ, *harmonicA, *harmonicQ, a, q);
      }
    }
  }

  double best() const { return best_; }

 private:
  static String decimal(int value) {
    String text;
    text.appendInt(value);
    return text;
  }

  // With 5 voices, a = 1 and q = 4, the sum covers voices 0, 2 and 3.
  void sumRestWithout(int a, int q) {
    std::fill(rest_.begin(), rest_.end(), 0.0f);
    for (std::size_t v = 0; v < voices_.size(); ++v)
      if (int(v) != a && int(v) != q)
        for (int i = 0; i < n_; ++i) rest_[std::size_t(i)] += voices_[v][std::size_t(i)];
  }

  // Four values nudged by four random steps (a value nudged below 0 becomes 0 where clamped); kept
  // when the error falls, put back otherwise.
  template <class Log>
  void trial(Oscillator& a, Oscillator& q, int ia, int iq, float* const (&values)[4], bool clampAtZero,
             Log log) {
    float before[4];
    for (int k = 0; k < 4; ++k) {
      before[k] = *values[k];
      // The step is centred on zero: a random fraction of 0 gives -0.1, 0.5 leaves the value alone
      // and 0.75 adds 0.05.
      const float nudged = *values[k] + (randomFraction() * 0.2f - 0.1f);
      *values[k] = clampAtZero ? std::max(0.0f, nudged) : nudged;
    }
    const float error = renderPairError(track_, gain_, a, q, candidateA_.data(), candidateQ_.data(),
                                        rest_.data(), n_, target_.data());
    if (error < best_) {
      // Swapping hands the accepted rendering over without a copy; the old buffer becomes scratch
      // space, which the next trial zeroes before use.
      voices_[std::size_t(ia)].swap(candidateA_);
      voices_[std::size_t(iq)].swap(candidateQ_);
      best_ = error;
      appendDebugLog(log(error));
      return;
    }
    // An equal error, or one that is not a number, also ends here, since only a strictly smaller
    // one is kept.
    for (int k = 0; k < 4; ++k) *values[k] = before[k];
  }

  void pitchSweep(Oscillator& a, Oscillator& q, int ia, int iq) {
    M_<Vec2<float>>& noteA = a.note.value;
    M_<Vec2<float>>& noteQ = q.note.value;
    // Both curves are indexed with w of the first, so the second needs at least as many points.
    // With 6 points w runs over 2, 3 and 4, and together with w + 1 the trials touch the last four
    // points.
    if (noteA.count < 4 || noteQ.count < noteA.count) return;
    for (int w = noteA.count - 4; w <= noteA.count - 2; ++w) {
      // The curve's start is pinned to time 0 before each trial, and a rejected trial does not
      // undo this.
      noteA.data[0].x = 0;
      noteQ.data[0].x = 0;
      trial(a, q, ia, iq, {&noteA.data[w].y, &noteQ.data[w].y, &noteA.data[w + 1].y, &noteQ.data[w + 1].y},
            false, [](float error) { return String("pitch wave error = ") + errorText(error); });
    }
  }

  void harmonicSweep(Oscillator& a, Oscillator& q, Harmonic& ha, Harmonic& hq, int ia, int iq) {
    // Unlike extendVoice, which treats an empty multiply list as one row, the sweep leaves such a
    // Harmonic alone.
    const int rows = ha.multiply.value.count;
    if (rows <= 0) return;
    const int perRow = ha.point.value.count / rows;
    M_<Vec2<float>>& pa = ha.point.value;
    M_<Vec2<float>>& pq = hq.point.value;
    // The row layout of the first Harmonic is applied to both, so the second must have at least as
    // many points.
    if (perRow < 4 || pq.count < pa.count) return;
    for (int r = 0; r < rows; ++r)
      for (int j = perRow - 4; j <= perRow - 2; ++j) {
        // With 5 points a row, row 1 starts at index 5; e runs from 6 to 8, and with e + 1 the
        // trials reach the row's last four points.
        const int e = r * perRow + j;
        trial(a, q, ia, iq, {&pa.data[e].y, &pq.data[e].y, &pa.data[e + 1].y, &pq.data[e + 1].y}, true,
              [j, r](float error) {
                String text("wave error = ");
                text.appendInt(j);
                text += " ";
                text.appendInt(r);
                return text + " " + errorText(error);
              });
      }
  }

  Track& track_;
  float gain_;
  // The last accepted rendering of each voice; the two candidates below are scratch space for the
  // pair on trial.
  std::vector<std::vector<float>> voices_;
  std::vector<float> candidateA_, candidateQ_, rest_, target_;
  int n_;
  // The error of the renderings in voices_. It has to come from renderVoices first: against the
  // initial 0 no trial could be an improvement.
  double best_ = 0;
};

}  // namespace

float renderPairError(Track& track, float gain, Oscillator& a, Oscillator& q, float* bufferA, float* bufferQ,
                      const float* rest, int n, const float* target) {
  renderVoice(track, gain, a, bufferA, n);
  renderVoice(track, gain, q, bufferQ, n);
  float error = 0;
  for (int i = 0; i < n; ++i) error += std::fabs(bufferA[i] + bufferQ[i] + rest[i] - target[i]);
  return error;
}

void fitWaveError(Composition& composition) {
  fitWaveError(composition, unsigned(std::time(nullptr)));
}

void fitWaveError(Composition& composition, unsigned seed) {
  String name = currentFileName;
  // No sound file is written here, but a scene name that cannot become a wav name ends the step
  // before anything has changed.
  if (!setWavExtension(name)) {
    showMessage("Can not create output file name!", messageOk | messageIconExclamation);
    return;
  }
  // The duration grows first so that n covers the added 12.5 ms; the returns further down keep the
  // longer duration.
  composition.duration.set(composition.duration.value + kStepSeconds);
  int n = 0;
  try {
    n = checkedSampleCount(composition.duration.value);
  } catch (const WavDurationFault&) {
    appendDebugLog("The voices were not fitted: the composition's duration is no usable number of seconds");
    return;
  }
  const M_<Ptr<Node>>& tracks = composition.track.value;
  auto* track = tracks.count == 1 ? dynamic_cast<Track*>(tracks.data[0].get()) : nullptr;
  // At least two sounds are needed, one voice and the target, which is the last in the list.
  if (!track || track->sound.value.count < 2) return;
  const int voiceCount = track->sound.value.count - 1;
  for (int v = 0; v < voiceCount; ++v)
    if (Oscillator* voice = soundAt(*track, v)) extendVoice(*voice);
  Oscillator* target = soundAt(*track, voiceCount);
  Sample* sample = target ? firstFilterAs<Sample>(*target) : nullptr;
  if (!sample) return;

  VoiceFit fit(*track, track->volume.value * composition.volume.value, voiceCount, n);
  fit.loadTarget(*sample);
  try {
    fit.renderVoices();
    // Seeding just before the passes makes a given seed repeat the same sequence of draws.
    seedRandom15(seed);
    fit.runPasses();
  } catch (const SoundCurveFault& fault) {
    // Trials accepted before the fault stay in the nodes, and the updates below still run.
    appendDebugLog(String("The voices were not fitted: ") + fault.reason);
  }
  // Reads 0 when the first rendering already failed, because no error had been computed by then.
  appendDebugLog(String("remError = ") + errorText(fit.best()));
  for (int v = 0; v < voiceCount; ++v)
    if (Oscillator* voice = soundAt(*track, v)) {
      // The trials wrote into the points directly, so the nodes are updated once, after the
      // search.
      voice->update();
      if (Harmonic* harmonic = firstFilterAs<Harmonic>(*voice)) harmonic->update();
    }
}
