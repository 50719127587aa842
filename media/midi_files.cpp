/*
 * Turns the bytes of a Standard MIDI File into a Composition with one Track per track chunk and
 * one Oscillator per finished note. readMidiFile loads the bytes, readMidiBytes parses them, and
 * bounded readers throw a refusal that readMidiBytes turns into an error text and a null result.
 * MidiTrackState carries the parse: tick and pending notes restart with each track, while the
 * tempo carries over to the tracks after it.
 */
#include "media/midi_files.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "media/sound_nodes.h"

namespace {

// A MIDI file is small; anything larger is no file of ours to hold whole.
constexpr std::size_t kMaxMidiFileBytes = 32u << 20;
// Note n is stored as n - 57 semitones above 220 Hz (note 57 is the A of 220 Hz).
constexpr int kNoteOf220Hz = 57;

struct MidiRefusal {
  String reason;
};

String hexByte(std::uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return String(text);
}

// Reads bytes of one region; every read past its end refuses the file.
class MidiBytes {
 public:
  MidiBytes(const std::uint8_t* data, std::size_t size, const char* what)
      : data_(data), size_(size), what_(what) {}

  bool atEnd() const { return position_ >= size_; }
  std::size_t position() const { return position_; }

  const std::uint8_t* take(std::size_t n) {
    // Compared with what is left, as position_ + n could overflow for a huge length; position_
    // never exceeds size_, so the subtraction cannot wrap.
    if (n > size_ - position_) throw MidiRefusal{String(what_) + " runs past the end of the data"};
    const std::uint8_t* at = data_ + position_;
    position_ += n;
    return at;
  }
  std::uint8_t byte() { return *take(1); }
  // Valid only after a byte has been read.
  void stepBack() { --position_; }

  // Seven bits a byte, most significant first; at most four bytes.
  std::uint32_t variableLength() {
    // The top bit says that another byte follows: 0x81 0x48 is 1 * 128 + 72 = 200.
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t b = byte();
      value = (value << 7) | (b & 0x7F);
      if (!(b & 0x80)) return value;
    }
    throw MidiRefusal{String(what_) + " holds a variable-length number longer than four bytes"};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  const char* what_;
  std::size_t position_ = 0;
};

// For example 0x01 0xE0 gives 480; n may be at most 4 for the result to fit.
std::uint32_t bigEndian(const std::uint8_t* at, int n) {
  std::uint32_t value = 0;
  for (int i = 0; i < n; ++i) value = (value << 8) | at[i];
  return value;
}

double seconds(std::uint64_t tick, const MidiTrackState& track) {
  // Tempo is in quarter notes a minute and division in ticks per quarter: tick 960 at tempo 120
  // and division 480 is 1 second.
  return double(tick) * (60 / track.tempo) / track.division;
}

// Characters that a DEF name cannot hold become "_", as does a leading digit's place.
void appendToTrackName(String& name, const std::uint8_t* text, std::uint32_t length) {
  for (std::uint32_t i = 0; i < length; ++i) {
    const char c = char(text[i]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    // A name that would start with a digit gets "_" put before it: "2nd" becomes "_2nd".
    if (digit && name.length() == 0) name.appendChar('_');
    name.appendChar(letter || digit ? c : '_');
  }
}

void readMetaEvent(MidiBytes& in, Track& track, MidiTrackState& state) {
  const std::uint8_t type = in.byte();
  const std::uint32_t length = in.variableLength();
  // The data is taken whatever the type, so events that are not used are stepped over whole.
  const std::uint8_t* data = in.take(length);
  if (type == 0x03) {
    appendToTrackName(track.name, data, length);
  } else if (type == 0x51) {
    if (length < 3) throw MidiRefusal{"a tempo event holds fewer than three bytes"};
    const std::uint32_t microseconds = bigEndian(data, 3);
    if (microseconds == 0) throw MidiRefusal{"a tempo event sets a tempo of 0"};
    // Whole-number division: 500000 gives 120, 700000 gives 85. Three bytes hold at most 16777215,
    // which gives 3, so seconds() does not divide by 0.
    state.tempo = double(60000000u / microseconds);
  }
}

void readChannelEvent(std::uint8_t status, MidiBytes& in, Track& track, MidiTrackState& state) {
  // The low four bits, the channel, are ignored: all channels of a chunk end up in the same Track.
  switch (status & 0xF0) {
    case 0x80:
    case 0x90:
      // Note-off and note-on take the same path, as midiNoteEvent tells start from end by its
      // pending list.
      midiNoteEvent(in.take(2), state);
      return;
    case 0xB0: {
      const std::uint8_t* data = in.take(2);
      // Controller 7 is the channel volume; the last one in the track wins.
      if (data[0] == 7) track.volume.set(float(data[1]) / 127);
      return;
    }
    case 0xA0:
    case 0xE0:
      in.take(2);
      return;
    default:  // 0xC0, 0xD0
      in.take(1);
  }
}

void readTrackEvents(MidiBytes& in, Track& track, MidiTrackState& state) {
  std::uint8_t runningStatus = 0;
  while (!in.atEnd()) {
    state.tick += in.variableLength();
    std::uint8_t status = in.byte();
    if (status < 0x80) {
      if (!runningStatus) throw MidiRefusal{"a data byte comes before any status byte"};
      // A byte below 0x80 is already the first data byte of an event that reuses the last status,
      // so it is given back for readChannelEvent to take.
      in.stepBack();
      status = runningStatus;
    }
    if (status < 0xF0) {
      // Only channel statuses are remembered; meta and system exclusive events leave the running
      // status standing.
      runningStatus = status;
      readChannelEvent(status, in, track, state);
    } else if (status == 0xFF) {
      readMetaEvent(in, track, state);
    } else if (status == 0xF0 || status == 0xF7) {
      in.take(in.variableLength());
    } else {
      throw MidiRefusal{String("a track holds the status ") + hexByte(status) +
                        ", which a file may not hold"};
    }
  }
}

Ptr<Composition> readComposition(const std::vector<std::uint8_t>& bytes) {
  MidiBytes file(bytes.data(), bytes.size(), "the header");
  const std::uint8_t* header = file.take(8);
  if (std::memcmp(header, "MThd", 4) != 0)
    throw MidiRefusal{"it does not start with the MIDI header \"MThd\""};
  const std::uint32_t headerLength = bigEndian(header + 4, 4);
  if (headerLength < 6) throw MidiRefusal{"its header is shorter than six bytes"};
  // Taking the stated length steps over extra fields of a longer header.
  const std::uint8_t* fields = file.take(headerLength);
  const int trackCount = int(bigEndian(fields + 2, 2));
  MidiTrackState state;
  state.division = std::uint16_t(bigEndian(fields + 4, 2));
  if (state.division == 0) throw MidiRefusal{"its division is 0 ticks per quarter note"};

  Ptr<Composition> composition = new Composition;
  for (int t = 0; t < trackCount; ++t) {
    // A second reader checks the chunk against the remaining bytes before file moves past it, and
    // lets the refusal name the chunk.
    MidiBytes chunks(bytes.data() + file.position(), bytes.size() - file.position(), "a track chunk");
    const std::uint8_t* chunk = chunks.take(8);
    // Another kind of chunk ends the reading; the tracks read so far are kept.
    if (std::memcmp(chunk, "MTrk", 4) != 0) break;
    const std::uint32_t length = bigEndian(chunk + 4, 4);
    MidiBytes events(chunks.take(length), length, "an event");
    file.take(8 + std::size_t(length));

    Ptr<Track> track = new Track;
    Ptr<HarmonicPatch> timbre = new HarmonicPatch;
    timbre->name = "harmonicPatch";
    timbre->name.appendInt(t);
    composition->track.value.append(Ptr<Node>(track.get()));
    // Notes still sounding at the end of the previous track are dropped here and make no
    // Oscillator.
    state.pending.resize(0);
    state.tick = 0;
    // These plain pointers lead into this round's track and timbre, and are set anew for each
    // track before its events are read.
    state.sounds = &track->sound.value;
    state.timbre = timbre.get();
    readTrackEvents(events, *track, state);
  }
  return composition;
}

}  // namespace

// The first event for a note starts it and the next one ends it, whatever their status or
// velocity. So at most one entry per note is pending.
void midiNoteEvent(const std::uint8_t* data, MidiTrackState& track) {
  const std::uint8_t note = data[0];
  const std::uint8_t velocity = data[1];
  int found = track.pending.count - 1;
  while (found >= 0 && track.pending.data[found].note != note) --found;
  if (found < 0) {
    track.pending.append(MidiNoteOnItem{note, velocity, track.tick});
    return;
  }
  const MidiNoteOnItem started = track.pending.data[found];
  const double start = seconds(started.tick, track);
  const double end = seconds(track.tick, track);
  // Note 69 gives 12 semitones, which is 440 Hz.
  const float pitch = float(int(note) - kNoteOf220Hz);
  Ptr<Oscillator> oscillator = new Oscillator;
  oscillator->delay.set(float(start));
  oscillator->note.value.resize(2);
  // The curve's times count from the start of the note, which delay holds, so it runs from 0 to
  // the note's length at one pitch.
  oscillator->note.value.data[0] = Vec2<float>{0, pitch};
  oscillator->note.value.data[1] = Vec2<float>{float(end - start), pitch};
  oscillator->volume.set(float(started.velocity) / 127);
  // Every note of a track shares the one HarmonicPatch.
  oscillator->filter.value.append(Ptr<Node>(track.timbre));
  track.sounds->append(Ptr<Node>(oscillator.get()));
  track.pending.erase(found);
}

Ptr<Composition> readMidiBytes(const std::vector<std::uint8_t>& bytes, String& error) {
  try {
    return readComposition(bytes);
  } catch (const MidiRefusal& refusal) {
    error = refusal.reason;
    return nullptr;
  }
}

Ptr<Composition> readMidiFile(const String& path, String& error) {
  // The file is closed on every return; the deleter is not run for a null pointer.
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.text(), "rb"), &std::fclose);
  if (!file) {
    error = "it cannot be opened";
    return nullptr;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t block[65536];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
    // Tested before the block is added, so the bytes held never pass the limit.
    if (bytes.size() + got > kMaxMidiFileBytes) {
      error = "it is larger than a MIDI file can be (32 MB)";
      return nullptr;
    }
    bytes.insert(bytes.end(), block, block + got);
  }
  // fread returns 0 at the end and on failure alike; ferror tells them apart.
  if (std::ferror(file.get())) {
    error = "it could not be read";
    return nullptr;
  }
  return readMidiBytes(bytes, error);
}
