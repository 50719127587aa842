#pragma once

// Fitting voices to a sampled sound, one step per Ctrl F on a Composition: the composition grows
// by 12.5 ms, every voice's pitch curve and harmonic curves gain a point at the new end, and a
// random search nudges the last points of pairs of voices so that the voices' sum comes nearer
// to the recording. The composition's only track holds the voices (Oscillators playing a
// Harmonic first) followed by the target, an Oscillator playing a Sample first.

class Composition;
class Oscillator;
class Track;

// Zeroes both buffers, renders voice a and voice q into them and answers the sum over n samples of
// |a + q + rest - target| (accumulated in single precision).
float renderPairError(Track& track, float gain, Oscillator& a, Oscillator& q, float* bufferA, float* bufferQ,
                      const float* rest, int n, const float* target);

// One fitting step with the generator seeded from the clock; the progress goes to the debug log.
void fitWaveError(Composition& composition);
// The same from a given seed.
void fitWaveError(Composition& composition, unsigned seed);
