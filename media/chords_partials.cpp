// The partials of a Chords: its spectrum curve, the search of the partials on it, the multiple,
// amplitude and phase lists the spectral path plays, their regeneration after a handle drag, and
// the per-Chords entries an oscillator keeps for its larynx.

#include <algorithm>
#include <cmath>

#include "anim/anim.h"
#include "core/debug_log.h"
#include "core/random15.h"
#include "media/curve_walker.h"
#include "media/larynx_chords.h"
#include "media/live_formant.h"
#include "media/partial_row_paths.h"
#include "media/sound_nodes.h"
#include "nurbs/bspline.h"
#include "nurbs/knots.h"
#include "nurbs/nurbs_patch.h"

namespace {

constexpr float kSemitone = 1.0594630943592953f;  // 2^(1/12)

}  // namespace

// Rebuilds what the partial search reads before running it: first point, weights, knots, then room
// for the points. An empty spectrum leaves all of it as it was.
void Chords::update() {
  if (spectrum.value.count == 0) return;
  // The first point's x is overwritten from interval on each update, so an edit to it does not
  // last; an interval of 12 doubles it to 0.044.
  spectrum.value[0u].x = 0.022f * std::pow(kSemitone, interval.value);
  spectrumWeights.resize(spectrum.value.count);
  for (float& w : spectrumWeights) w = 1;
  makeIntegerClampedKnots(spectrum.value.count, spectrumKnots);
  partialPoints.resize(std::max(0, harmonics.value));
  if (!patials.value.get()) searchPartials();
}

// Maps a fraction from 0 to 1 onto the curve's parameter range; the knots and weights must already
// match the spectrum's points.
Vec2<float> Chords::spectrumAt(float fraction) {
  const float u0 = spectrumKnots[unsigned(degree)];
  const float u1 = spectrumKnots[unsigned(spectrumKnots.count - degree)];
  return nurbsCurvePoint2(spectrum.value.count - 1, degree, spectrumKnots.data, spectrum.value.data,
                          spectrumWeights.data, u0 + fraction * (u1 - u0));
}

// Seeks, for partial i, the curve point whose x is first.x * (1 + i * increment). It steps along
// the curve and halves the step whenever a move brings it no closer. The choice of direction
// relies on x growing along the curve.
void Chords::searchPartials() {
  const int count = std::min(harmonics.value, partialPoints.count);
  if (count < 1 || spectrum.value.count < 2) return;
  const Vec2<float> first = spectrum.value[0u];
  partialPoints[0u] = {first.x, first.y, 0};
  float factor = increment.value + 1;
  for (int i = 1; i < count; ++i) {
    const float target = first.x * factor;
    // The loop runs only with harmonics of 2 or more, so the divisor is not 0.
    float f = float(i) / float(harmonics.value - 1);
    if (f >= 1) f = 0.9999f;
    Vec2<float> p = spectrumAt(f);
    float step = kPartialSearchFirstStep;
    int tries = 0;
    for (; step >= kPartialSearchFinestStep && tries < kPartialSearchTries; ++tries) {
      const float next = std::max(0.0f, p.x < target ? f + step : f - step);
      const Vec2<float> q = spectrumAt(next);
      if (std::fabs(target - q.x) < std::fabs(target - p.x)) {
        f = next;
        p = q;
      } else {
        step /= 2;
      }
    }
    // A step still this large means the tries ran out before the halving finished.
    if (step >= kPartialSearchFinestStep) return;  // did not settle: the rest keep their values
    partialPoints[unsigned(i)] = {p.x, p.y, 0};
    factor += increment.value;
  }
}

// Appends to multiple and amplitude, so the caller empties them first, and reads one partial point
// per harmonic. With interval 0, baseMultiple 1 and increment 1 the multiples run 1, 2, 3, and
// sawTooth divides the gains by those same numbers.
void Chords::generatePartialLists() {
  const float c = std::pow(kSemitone, interval.value) * baseMultiple.value;
  for (int n = 0; n < harmonics.value; ++n) {
    const float e = 1 + float(n) * increment.value;
    multiple.value.append(e * c);
    const float gain = partialPoints[unsigned(n)].y * level.value;
    amplitude.value.append(sawTooth.value ? gain / e : gain);
  }
  // A phase list of the right length is kept, so random phases do not change from one regeneration
  // to the next.
  if (phase.value.count == harmonics.value) return;
  phase.value.resize(std::max(0, harmonics.value));
  for (int n = 0; n < phase.value.count; ++n)
    phase.value[unsigned(n)] = sawTooth.value ? ((n & 1) ? 0.5f : 0.0f) : randomFraction();
}

namespace {

bool larynxListsChords(Oscillator& oscillator, const Chords& chords) {
  Larynx* larynx = larynxOf(oscillator);
  if (!larynx) return false;
  for (const Ptr<Node>& entry : larynx->chords.value)
    if (entry.get() == &chords) return true;
  return false;
}

// The partial rows of the oscillators of a track that share the larynx, from the last to the
// first.
void recomputeTrackRows(Track& track, Node* larynx) {
  for (int s = track.sound.value.count - 1; s >= 0; --s) {
    auto* oscillator = dynamic_cast<Oscillator*>(track.sound.value[unsigned(s)].get());
    if (oscillator && oscillator->larynx.value.get() == larynx) computeFirstFilterRows(*oscillator);
  }
}

}  // namespace

// Serves the first oscillator whose larynx lists this Chords, then returns. Every Chords of that
// larynx gets new lists, and the partial rows are recomputed before output and play are set.
void Chords::regenerate(Composition& composition, Anim& anim) {
  for (const Ptr<Node>& t : composition.track.value) {
    auto* track = dynamic_cast<Track*>(t.get());
    if (!track) continue;
    for (const Ptr<Node>& s : track->sound.value) {
      auto* oscillator = dynamic_cast<Oscillator*>(s.get());
      if (!oscillator || !larynxListsChords(*oscillator, *this)) continue;
      Larynx& larynx = *larynxOf(*oscillator);
      int k = 0;
      for (const Ptr<Node>& entry : larynx.chords.value) {
        if (!entry.get() || entry->typeId() != Chords::classTypeId) continue;
        auto& chords = *static_cast<Chords*>(entry.get());
        chords.multiple.value.resize(0);
        chords.amplitude.value.resize(0);
        if (chords.enable.value) chords.generatePartialLists();
        // A disabled Chords has an empty list but still takes its place k, which keeps limit in
        // step with the larynx's Chords. A limit already there is kept.
        if (k >= oscillator->limit.value.count) oscillator->limit.value.append(chords.multiple.value.count);
        ++k;
      }
      recomputeTrackRows(*track, &larynx);
      composition.output.set(true);
      anim.play.set(true);
      return;
    }
  }
}

// Grows both lists to at least one entry per Chords, matched by position; existing entries stay,
// and surplus ones are not removed.
void Oscillator::keepChordsEntries() {
  Larynx* larynx = larynxOf(*this);
  if (!larynx) return;
  int k = 0;
  forEachLarynxChords(*larynx, [&](Chords& chords, Envelope*) {
    if (k >= limit.value.count) limit.value.append(chords.multiple.value.count);
    if (k >= int(spectralBuffers.size())) spectralBuffers.emplace_back();
    ++k;
  });
}

void chordsHandleDragEnded(Chords& chords) {
  const AnimComposition open = openAnimComposition();
  if (open.composition) chords.regenerate(*open.composition, *open.anim);
}
