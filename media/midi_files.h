#pragma once

// Standard MIDI files read into a Composition: every "MTrk" chunk becomes a Track, every
// completed note an Oscillator of that track, and all notes of a track share one HarmonicPatch
// named "harmonicPatch" + the track's index. The reader understands note on and off (running
// status included), the channel-volume controller, the tempo and the track name; every other
// event is skipped by its length. Times are converted to seconds with the file's division and the
// tempo in force when a note completes.

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/ptr.h"
#include "core/string.h"

class Composition;
class HarmonicPatch;
class Node;

// A note waiting for its end.
struct MidiNoteOnItem {
  std::uint8_t note = 0;
  std::uint8_t velocity = 0;
  std::uint64_t tick = 0;
};

// What a note event needs of the track being read.
struct MidiTrackState {
  M_<MidiNoteOnItem> pending;
  double tempo = 120;
  std::uint64_t tick = 0;
  std::uint16_t division = 0;
  M_<Ptr<Node>>* sounds = nullptr;
  HarmonicPatch* timbre = nullptr;
};

// One note on or note off from its two data bytes: a note number already pending completes that
// note as an Oscillator appended to the track's sounds; any other starts a pending note (a note off
// without its note on too). The channel is not looked at.
void midiNoteEvent(const std::uint8_t* data, MidiTrackState& track);

// The file's bytes as a new Composition, or null with the reason in error: a file without the
// "MThd" header, a division or tempo of 0, a chunk or event running past the data, or an event
// the format does not allow.
Ptr<Composition> readMidiBytes(const std::vector<std::uint8_t>& bytes, String& error);

// Reads the file whole; null with the reason when it cannot be read or is refused.
Ptr<Composition> readMidiFile(const String& path, String& error);
