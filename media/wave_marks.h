#pragma once

// The cycle marks of a WaveToPoly: sample indices where the periods of the loaded sound begin. The
// node keeps them ascending after its update; the editing operations here keep them sorted where
// they add marks, and the arrow moves leave the order to the user.

class WaveToPoly;

// Appends the index of the largest sample in [max(p - 70, 0), p + 70) (the first on ties) and sorts
// the marks; false, with nothing added, when the range reaches the end of the samples.
bool addMarkAtPeak(WaveToPoly& wave, int p);
// Predicts every next mark from the last two (2 m_i - m_i-1) and adds it at its peak, until a
// prediction reaches the end of the samples.
void extendMarksByPeriod(WaveToPoly& wave);
// A click at sample s in the waveform: a held Right Ctrl adds a mark at the peak, a held Delete
// removes the marks within 5 samples, otherwise a mark within 10 samples becomes the current one
// or a new mark is added at the peak. Two marks after an addition are extended by their period.
void clickMarksAt(WaveToPoly& wave, int s, bool addHeld, bool deleteHeld);
// The first mark greater than s, or s; the last mark smaller than s, or s.
int nextMarkAfter(const WaveToPoly& wave, int s);
int previousMarkBefore(const WaveToPoly& wave, int s);
// The current mark one sample earlier (step -1) or later (+1), or every mark with allMarks; a
// position below 0 changes nothing. A current mark outside the list throws the list.
void stepMarks(WaveToPoly& wave, int step, bool allMarks);
// The current mark climbs to the neighbouring local maximum when its sample is not negative, or
// descends to the local minimum otherwise.
void snapCurrentMark(WaveToPoly& wave);
