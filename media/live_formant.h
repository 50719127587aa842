#pragma once

// Formant landscapes: a Formant, LowPass or MidiFormant writes its bands into the control points
// of a NurbsPatch (rows along the frequency axis, z = -frequency / 10000, height y = gain), and
// the per-frame step applies what live MIDI input changed since the last frame.

class Anim;
class Composition;
class NurbsPatch;

// The open animation and the Composition that is the first entry of its sound track; both null
// when there is no open animation or its sound track starts with something else.
struct AnimComposition {
  Anim* anim = nullptr;
  Composition* composition = nullptr;
};
AnimComposition openAnimComposition();

// What follows a reshaped patch: its model is rebuilt and flagged as changed, the handles and
// the node panel are refreshed, and the open animation's composition is rendered again for the
// patch and played.
void afterFormantReshape(NurbsPatch& patch);

// Once per frame, before drawing: a selected Formant takes its pending reshape or replay; else
// the live MidiFormant's notes retune the Formants of its Filter or reshape its NurbsPatch.
void updateLiveFormant();
