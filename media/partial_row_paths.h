#pragma once

// The spectral path of an Oscillator: a NurbsPatch in its filter list (or a Filter whose selected
// Formant shapes one) is a landscape of gains over time and frequency, and every partial of every
// Chords its larynx reaches is tracked along it, stave by stave, and played as a sine.

#include <cstdint>

class Chords;
class Envelope;
class Filter;
class Node;
class NurbsPatch;
class Oscillator;

// The searches of the partials (along a Chords' spectrum curve, and down a patch's stave) start with
// this step, halve it after every try that comes no closer, and settle once it falls below the
// finest step; a search that has not settled after the most tries is given up.
inline constexpr float kPartialSearchFirstStep = 0.01f;
inline constexpr float kPartialSearchFinestStep = 0.00001f;
inline constexpr int kPartialSearchTries = 999;

void renderPatchPath(Oscillator& oscillator, NurbsPatch& patch, float amplitude, float startTime, int voices,
                     float detune, float* buffer, int length);
// Renders through the patch of the Formant selected in the scene tree, and writes the open
// animation's composition to "f" + the formant's index + ".wav" in the working folder.
void renderFilterPath(Oscillator& oscillator, Filter& filter, float amplitude, float startTime, int voices,
                      float detune, float* buffer, int length);
// Recomputes the oscillator's partial rows (coord, vCoord) on a patch; nothing happens for a node
// that is not a NurbsPatch or without a Larynx. Each Chords appends one block of rows; a partial
// whose search does not settle ends its block there and lowers the Chords' limit entry to the rows
// kept. A Chords whose patials is set takes each partial's gain factor and multiple from a row of
// the patials part (the part of the first Stem of the first NurbsPatch of the first GroupBuild of
// the scene's first model) and writes the rows' (u, v) into that part's texture coordinates. Throws
// SoundCurveFault for a patch or note curve that cannot be evaluated or a limit list shorter than the
// larynx's Chords. On a patch a search settles long before its most tries (it runs inside the
// patch's v range), so tests lower `maxSearchTries` to reach a search that is given up.
void computePartialRows(Oscillator& oscillator, Node* patchNode, int maxSearchTries = kPartialSearchTries);

// The rows of the oscillator's first filter: a Filter's Formant patches, or a NurbsPatch.
void computeFirstFilterRows(Oscillator& oscillator);

// The Chords' spectral buffer of the patch's time span rendered from the coord block at
// `firstRow` and added into the output from the patch's start; answers the coord entries the
// block held. x0 and xSpan are the time of the patch's first column and its length.
int renderChordsBuffer(Oscillator& oscillator, Chords& chords, Envelope* envelope, int index, int firstRow,
                       float amplitude, float x0, float xSpan, int voices, float startTime, float* output,
                       int length);
