#pragma once

// What the renders of the sound tree share: start indices, the voice loop and the pitch track.

#include <cstdint>
#include <vector>

class Oscillator;

// The first sample a render that starts at `seconds` writes: trunc(seconds * 44100), held within
// the int range so a far start simply lies past every buffer.
std::int64_t startSampleOf(float seconds);

// Runs renderVoice(cents) once per voice, the offsets spread evenly over the detune.
template <class RenderVoice>
void forEachVoice(int voices, float detune, RenderVoice&& renderVoice) {
  float cents = -detune / 2;
  for (int j = 0; j < voices; ++j) {
    renderVoice(cents);
    cents += detune / float(voices);
  }
}

// The frequency of the oscillator's note, sample by sample from the note start, read with the
// curve walker of the given step, for at most maxSamples samples; the track ends where the
// note ends.
void noteFrequencies(Oscillator& oscillator, float step, bool endAtOne, float cents, std::int64_t maxSamples,
                     std::vector<float>& frequencies);
