#pragma once

// The partial-row paths of an Oscillator: a NurbsPatch or a Filter in its filter list renders the
// oscillator's partial rows. Not built yet: each refuses by throwing UnsupportedOperation.

class Oscillator;
class NurbsPatch;
class Filter;
class Node;

void renderPatchPath(Oscillator& oscillator, NurbsPatch& patch, float amplitude, float startTime, int voices,
                     float detune, float* buffer, int length);
void renderFilterPath(Oscillator& oscillator, Filter& filter, float amplitude, float startTime, int voices,
                      float detune, float* buffer, int length);
// Recomputes the oscillator's partial rows (vCoord, coord) for a patch or formant filter node.
void computePartialRows(Oscillator& oscillator, Node* patchNode);
