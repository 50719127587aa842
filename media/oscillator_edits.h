#pragma once

// Edits of an Oscillator's note curve by the cage keys: another oscillator's waveform appended, and
// the transform tool's 2-D scale and move applied to the curve points.

class Oscillator;

// The copied oscillator's points and weights follow the selected one's; the knots become integer
// clamped ones for order 3, the oscillator updates and its handles are rebuilt.
void pasteOscillatorWaveform(Oscillator& selected, const Oscillator& copied);
// With the transform tool's pivot (px, py), scale (sx, sy) and translation (tx, ty), each note point
// (x, y) becomes (tx + px + sx (x - px), ty + py + sy (y - py)); a delay d other than 0 becomes
// tx + px + sx (d - px). Then the oscillator updates.
void transformOscillatorPoints(Oscillator& oscillator);
