#pragma once

// The wave analyser's conversion: the strength of the harmonics of every marked cycle (or pair of
// cycles, Hann-windowed), a test resynthesis into "test-fourier.wav", the oscillator's note curve
// from the cycle lengths or the strongest low harmonic, and a mesh of the spectrum over time.

#include <vector>

class Art;
class Oscillator;
class WaveToPoly;

// One row per cycle mark but the last; an analysed row holds H amplitudes (entry k - 1 is harmonic
// k of its window), an unanalysed row is empty.
using SpectrumTable = std::vector<std::vector<double>>;

// The most harmonics a conversion measures: more than half the longest window a sound can hold
// for a cycle would only add rows of zeros.
inline constexpr int kMaxAnalysedHarmonics = 32768;

// row[k - 1] = 2 |X_k| / n for k = 1 .. min(maxHarmonics, n / 2), X_k the discrete Fourier sum of
// the n samples at harmonic k; the other entries are left as they are.
template <class Sample>
void harmonicAmplitudes(int maxHarmonics, int n, const Sample* samples, double* row);
// values[j] *= 0.5 (1 - cos(2 pi j / n)), n the list's length.
void applyHannWindow(std::vector<float>& values);

// The partials field, or the first band count + 1 of the Stem of a NurbsPatch that is the
// oscillator's first filter; at most kMaxAnalysedHarmonics.
int analysedHarmonicCount(const WaveToPoly& wave, Oscillator& oscillator);
// The windows of the marks, one cycle each, or two cycles Hann-windowed with overlap; their starts
// and lengths go to the node.
SpectrumTable analyseWindows(WaveToPoly& wave, int harmonics);

// The resyntheses into "test-fourier.wav" in the working folder; false when it was not written.
// Cycles: every cycle's harmonics as sines of its period. Windows: every second two-cycle window,
// each harmonic at a random phase for the file, its amplitude running from the last window's.
bool resynthesiseCycles(const WaveToPoly& wave, const SpectrumTable& table, int harmonics);
bool resynthesiseWindows(const WaveToPoly& wave, const SpectrumTable& table, int harmonics);

// The note curve, one point per window: the pitch of the cycle's length, or of the strongest
// harmonic at or below pitchLimit (a window without one adds no point).
void pitchFromCycleLengths(const WaveToPoly& wave, Oscillator& oscillator);
void pitchFromStrongestHarmonic(const WaveToPoly& wave, Oscillator& oscillator, const SpectrumTable& table,
                                int harmonics);

// The part's geometry becomes the spectrum: one row of vertices per harmonic, one vertex per
// window (x seconds, y amplitude x 8, z -frequency / 5000), two triangles per cell.
void buildSpectrumMesh(WaveToPoly& wave, const SpectrumTable& table, int harmonics);
void appendSpectrumRow(const WaveToPoly& wave, Art& part, const SpectrumTable& table, int k);
