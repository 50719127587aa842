#pragma once

// Live MIDI input: Ctrl+F3 opens two input ports. Notes on port 0 retune the selected Formant or
// enter chord notes into the live MidiFormant; controllers on port 1 (a fader box on channel
// 16) set the live MidiFormant's per-note peak, trough and band width and pick its current note.
//
// The library's thread only queues the raw messages; liveMidiFrameStep decodes and applies them
// on the main thread once per frame, then runs the live-formant step, so no node is touched off
// the main thread.

#include <string>
#include <vector>

#include "core/string.h"

class MidiFormant;
class MidiInput;

// The live MidiFormant, or none.
MidiFormant* liveMidiFormant();
// Makes a MidiFormant (or none) the live one; the previous one is released.
void setLiveMidiFormant(MidiFormant* formant);

// Ctrl+F3, by the node of the selected scene-tree row (a Formant; else the live MidiFormant, or
// the first MidiFormant of the scene tree that has a patch). A port that cannot be opened is
// reported with the library's reason; the other still works.
void startLiveMidi();

// A port that could not be opened, with the library's reason.
struct MidiPortFailure {
  unsigned port = 0;
  std::string reason;
};
// What the user is told of the ports that failed: one text for them all when they failed for the
// same reason (no MIDI system, no ports at all), else one text per port.
std::vector<std::string> midiPortFailureTexts(const std::vector<MidiPortFailure>& failures);

// What port 0's messages do: nothing until the ports are opened, then the Formant retune or the
// MidiFormant's chord entry.
enum class NoteRoute { none, formant, midiFormant };

// The handlers of one 3-byte message each; other lengths and statuses change nothing.
void formantNoteMessage(const std::vector<unsigned char>& bytes);
void midiFormantNoteMessage(const std::vector<unsigned char>& bytes);
void midiFormantControlMessage(const std::vector<unsigned char>& bytes);

// The two inputs: notes (port 0) and controls (port 1). Their queues take the library's messages.
MidiInput& liveMidiNoteInput();
MidiInput& liveMidiControlInput();
NoteRoute liveMidiNoteRoute();

// Applies every queued message of both inputs, then runs updateLiveFormant.
void liveMidiFrameStep();

// Closes the ports and forgets the live formants and the chord counter (shut-down and tests).
void releaseLiveMidi();
