/*
 * Builds MIDI files byte by byte in memory, has them read into a Composition and compares the
 * tracks and oscillators that come out. midiFile() wraps raw event bytes in a header and track
 * chunks, and notesOf() turns a track's oscillators back into plain numbers for comparison.
 * Well-formed input checks timing, names and timbres; damaged input must yield a null composition
 * and an exact reason. Only the last test goes through a file on disk.
 */
#include "media/midi_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "media/sound_nodes.h"
#include "tests/media/sound_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low n bytes of the value, highest first, as MIDI files store numbers: 480 in two
// bytes becomes 0x01, 0xE0.
void appendBigEndian(Bytes& bytes, std::uint32_t value, int n) {
  for (int i = n - 1; i >= 0; --i) bytes.push_back(std::uint8_t(value >> (8 * i)));
}

// A file of the given division whose tracks hold the given event bytes.
Bytes midiFile(std::uint16_t division, const std::vector<Bytes>& tracks) {
  // The header has a body of six bytes and names format 1. The track count ends at offset 11, the
  // division fills 12 and 13, and the first chunk starts at 14 with its tag, followed by its
  // length at 18. The damage tests overwrite bytes at these offsets, so the layout must not shift.
  // No end-of-track event is added; a track ends by its length.
  Bytes bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  appendBigEndian(bytes, std::uint32_t(tracks.size()), 2);
  appendBigEndian(bytes, division, 2);
  for (const Bytes& events : tracks) {
    bytes.insert(bytes.end(), {'M', 'T', 'r', 'k'});
    appendBigEndian(bytes, std::uint32_t(events.size()), 4);
    bytes.insert(bytes.end(), events.begin(), events.end());
  }
  return bytes;
}

// The cast is unchecked: i must be below the track count, and the reader must have put a Track
// there.
Track& trackOf(Composition& composition, int i) {
  return *static_cast<Track*>(composition.track.value[unsigned(i)].get());
}

// Delay and length are in seconds. Pitch counts semitones from MIDI note 57, so 69 reads as 12 and
// 60 as 3. Volume is the velocity divided by 127.
struct Note {
  float delay;
  float length;
  float pitch;
  float volume;
};

// A note is expected as a level curve of two points, (0, pitch) and (length, pitch), so its length
// can be read from the second point's x.
std::vector<Note> notesOf(Track& track) {
  std::vector<Note> notes;
  for (const Ptr<Node>& sound : track.sound.value) {
    auto& oscillator = static_cast<Oscillator&>(*sound);
    const M_<Vec2<float>>& note = oscillator.note.value;
    EXPECT_EQ(note.count, 2);
    EXPECT_EQ(note.data[0].x, 0);
    EXPECT_EQ(note.data[0].y, note.data[1].y);
    notes.push_back({oscillator.delay.value, note.data[1].x, note.data[1].y, oscillator.volume.value});
  }
  return notes;
}

}  // namespace

// Notes become oscillators of their track with times in seconds from the division and the tempo in
// force when they complete; every other event is read past by its length.
TEST(MidiFiles, TracksHoldTheirCompletedNotes) {
  struct Case {
    const char* what;
    Bytes events;
    std::vector<Note> notes;
  };
  const float v64 = 64.f / 127, v100 = 100.f / 127;
  // The delta 0x83 0x60 is 3 x 128 + 96 = 480 ticks, one quarter note at division 480, or 0.5 s
  // until a tempo event says otherwise. Tempo 0x03D090 is 250000 us per quarter, which makes it
  // 0.25 s. In that case the note starts at tick 480, before the tempo event, yet its delay is
  // also 0.25, because start and length are both converted when the note completes.
  const Case cases[] = {
      {"note on and off at 480 ticks", {0, 0x90, 69, 64, 0x83, 0x60, 0x80, 69, 0}, {{0, 0.5f, 12, v64}}},
      {"velocity 0 ends the note; the first velocity counts",
       {0, 0x90, 60, 100, 0x83, 0x60, 0x90, 60, 0},
       {{0, 0.5f, 3, v100}}},
      {"running status", {0, 0x90, 0x3C, 0x40, 0, 0x3C, 0}, {{0, 0, 3, v64}}},
      {"a tempo of 250000 us doubles the tempo, also for the start",
       {0x83, 0x60, 0x90, 69, 64, 0, 0xFF, 0x51, 3, 0x03, 0xD0, 0x90, 0x83, 0x60, 0x80, 69, 0},
       {{0.25f, 0.25f, 12, v64}}},
      {"a tempo of 500000 us changes nothing",
       {0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0x90, 69, 64, 0x83, 0x60, 0x80, 69, 0},
       {{0, 0.5f, 12, v64}}},
      {"overlapping notes complete by number, latest first",
       {0, 0x90, 60, 64, 0x83, 0x60, 0x90, 64, 100, 0x83, 0x60, 0x80, 60, 0, 0x83, 0x60, 0x80, 64, 0},
       {{0, 1, 3, v64}, {0.5f, 1, 7, v100}}},
      {"pending notes at the end are dropped",
       {0, 0x90, 60, 64, 0, 0x90, 62, 64, 0x83, 0x60, 0x80, 62, 0},
       {{0, 0.5f, 5, v64}}},
      {"sysex, pressure, pitch bend, program, text and other meta events are skipped",
       {0, 0xF0, 3, 1,  2, 0xF7, 0, 0xA0, 60,   10,   0,    0xD0, 5,
        0, 0xE0, 0, 64, 0, 0xC0, 3, 0,    0xFF, 0x01, 0x81, 0x00,
        /* 128 text bytes follow */},
       {{0, 0.5f, 3, v64}}},
      {"running status after a controller repeats the controller",
       {0, 0xB0, 10, 5, 0, 11, 7, 0, 0x90, 60, 64, 0x83, 0x60, 60, 0},
       {{0, 0.5f, 3, v64}}},
  };
  for (const Case& c : cases) {
    Bytes events = c.events;
    // The case's list ends with a text event of length 0x81 0x00, which is 128. Its text and one
    // real note are added here. If any of the events before it were skipped by a wrong length, the
    // note would not come out as expected.
    if (std::string(c.what).find("sysex") == 0) {
      events.insert(events.end(), 128, 'x');
      events.insert(events.end(), {0, 0x90, 60, 64, 0x83, 0x60, 0x80, 60, 0});
    }
    String error;
    Ptr<Composition> composition = readMidiBytes(midiFile(480, {events}), error);
    ASSERT_TRUE(composition) << c.what << ": " << error.text();
    ASSERT_EQ(composition->track.value.count, 1) << c.what;
    const std::vector<Note> notes = notesOf(trackOf(*composition, 0));
    // Stops here on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(notes.size(), c.notes.size()) << c.what;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      EXPECT_FLOAT_EQ(notes[i].delay, c.notes[i].delay) << c.what << " note " << i;
      EXPECT_FLOAT_EQ(notes[i].length, c.notes[i].length) << c.what << " note " << i;
      EXPECT_EQ(notes[i].pitch, c.notes[i].pitch) << c.what << " note " << i;
      EXPECT_FLOAT_EQ(notes[i].volume, c.notes[i].volume) << c.what << " note " << i;
    }
  }
}

// Each track has its own name, volume and timbre, which all its notes share; the tempo carries over
// into the following tracks.
TEST(MidiFiles, TracksAreNamedAndShareATimbrePerTrack) {
  // Ten name bytes, controller 7 at 127 for full volume, a tempo of 250000 us, then two notes one
  // after the other. The space in the name has to become an underscore.
  const Bytes first = {0,    0xFF, 0x03, 10, 'l',  'e',  'a', 'd',  ' ',  'v',  'o',  'i',  'c', 'e', 0,
                       0xB0, 7,    127,  0,  0xFF, 0x51, 3,   0x03, 0xD0, 0x90, 0,    0x90, 60,  64,  0x83,
                       0x60, 0x80, 60,   0,  0,    0x90, 62,  64,   0x83, 0x60, 0x80, 62,   0};
  // The name starts with a digit, so an underscore goes in front, and each brace turns into one,
  // giving "_2nd__". The track sets no tempo, so its 480 ticks last 0.25 s only if the first
  // track's tempo still holds.
  const Bytes second = {0, 0xFF, 0x03, 5, '2', 'n', 'd', '{', '}', 0, 0x90, 48, 64, 0x83, 0x60, 0x80, 48, 0};
  // Holds nothing but the end-of-track event. It still counts as a track, so that the composition
  // has three.
  const Bytes third = {0, 0xFF, 0x2F, 0};
  String error;
  Ptr<Composition> composition = readMidiBytes(midiFile(480, {first, second, third}), error);
  ASSERT_TRUE(composition) << error.text();
  ASSERT_EQ(composition->track.value.count, 3);
  Track& lead = trackOf(*composition, 0);
  EXPECT_STREQ(lead.name.text(), "lead_voice");
  EXPECT_EQ(lead.volume.value, 1);
  EXPECT_STREQ(trackOf(*composition, 1).name.text(), "_2nd__") << "a DEF name keeps to the name characters";
  EXPECT_EQ(trackOf(*composition, 2).sound.value.count, 0);
  ASSERT_EQ(lead.sound.value.count, 2);
  const auto timbreOf = [](Track& track, int i) {
    return static_cast<Oscillator&>(*track.sound.value[unsigned(i)]).filter.value[0].get();
  };
  // Compares addresses: both notes must refer to the very same patch, not to equal copies. The
  // number in its name follows the track index.
  EXPECT_EQ(timbreOf(lead, 0), timbreOf(lead, 1));
  EXPECT_STREQ(timbreOf(lead, 0)->name.text(), "harmonicPatch0");
  EXPECT_STREQ(timbreOf(trackOf(*composition, 1), 0)->name.text(), "harmonicPatch1");
  EXPECT_EQ(timbreOf(lead, 0)->typeId(), int(NodeTypeId::HarmonicPatch));
  EXPECT_FLOAT_EQ(notesOf(trackOf(*composition, 1))[0].length, 0.25f) << "tempo 240 still in force";
}

// Damaged and hostile files are refused with a reason; nothing is read past the data.
TEST(MidiFiles, DamagedFilesAreRefusedWithAReason) {
  const Bytes note = {0, 0x90, 60, 64, 0x83, 0x60, 0x80, 60, 0};
  Bytes longTrack = midiFile(480, {note});
  // Offset 18 is the highest of the four length bytes, so the length goes from 9 to 0x7F000009.
  longTrack[18] = 0x7F;  // the chunk's length far beyond the data
  Bytes missingTrack = midiFile(480, {note});
  missingTrack[11] = 2;  // two tracks named, one present
  // Each entry breaks one rule. For example, the length 0x8F 0x7F announces 15 x 128 + 127 = 2047
  // bytes where a single one follows, and the endless delta has four bytes in a row whose top bit
  // asks for another. Reasons are compared as whole strings, so rewording one in the reader means
  // changing it here.
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "the header runs past the end of the data"},
      {"no header tag",
       {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 0, 0, 96},
       "it does not start with the MIDI header \"MThd\""},
      {"short header", {'M', 'T', 'h', 'd', 0, 0, 0, 2, 0, 0}, "its header is shorter than six bytes"},
      {"division 0", midiFile(0, {note}), "its division is 0 ticks per quarter note"},
      {"tempo 0", midiFile(480, {{0, 0xFF, 0x51, 3, 0, 0, 0}}), "a tempo event sets a tempo of 0"},
      {"short tempo", midiFile(480, {{0, 0xFF, 0x51, 1, 5}}), "a tempo event holds fewer than three bytes"},
      {"chunk past the data", longTrack, "a track chunk runs past the end of the data"},
      {"track missing", missingTrack, "a track chunk runs past the end of the data"},
      {"note cut off", midiFile(480, {{0, 0x90, 60}}), "an event runs past the end of the data"},
      {"meta length past the track", midiFile(480, {{0, 0xFF, 0x01, 0x8F, 0x7F, 'a'}}),
       "an event runs past the end of the data"},
      {"endless delta", midiFile(480, {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 64}}),
       "an event holds a variable-length number longer than four bytes"},
      {"data before any status", midiFile(480, {{0, 60, 64}}), "a data byte comes before any status byte"},
      {"system status", midiFile(480, {{0, 0xF8}}),
       "a track holds the status 0xF8, which a file may not hold"},
  };
  for (const Case& c : cases) {
    String error;
    EXPECT_FALSE(readMidiBytes(c.bytes, error)) << c.what;
    EXPECT_STREQ(error.text(), c.reason) << c.what;
  }
  // A header naming no track, and a chunk that is no track, end the reading without a fault.
  String error;
  // An empty composition and a refusal are different results: the pointer is set here, and only
  // the track list is empty.
  Ptr<Composition> none = readMidiBytes(midiFile(96, {}), error);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->track.value.count, 0);
  Bytes alien = midiFile(96, {note});
  // Changes the last letter of the first chunk's tag, which follows the 14 header bytes. Reading
  // ends at the unknown chunk instead of failing, so the note behind it is not read.
  alien[14 + 3] = 'X';
  Ptr<Composition> stopped = readMidiBytes(alien, error);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->track.value.count, 0);
}

// Every cut of a valid file is read or refused, never read past its end (the sanitizer build checks
// the reads).
TEST(MidiFiles, EveryTruncationIsReadOrRefused) {
  const Bytes file =
      midiFile(480, {{0, 0xFF, 0x03, 2, 'a', 'b', 0, 0x90, 60, 64, 0x83, 0x60, 60, 0, 0, 0xF0, 1, 0},
                     {0, 0xB0, 7, 100, 0, 0xFF, 0x51, 3, 7, 0xA1, 0x20}});
  // The bound is inclusive: the last pass reads the whole file and is the only one that may
  // succeed. A cut exactly between the two chunks is refused as well, since the header names two
  // tracks. Each pass gets a new copy of just the bytes it may read.
  for (std::size_t size = 0; size <= file.size(); ++size) {
    String error;
    Ptr<Composition> composition = readMidiBytes(Bytes(file.begin(), file.begin() + long(size)), error);
    EXPECT_EQ(bool(composition), size == file.size()) << size << ": " << error.text();
  }
}

TEST(MidiFiles, AFileThatCannotBeOpenedIsRefused) {
  InTempFolder temp;
  String error;
  EXPECT_FALSE(readMidiFile("missing.mid", error));
  EXPECT_STREQ(error.text(), "it cannot be opened");
  const Bytes bytes = midiFile(480, {{0, 0x90, 60, 64, 0x83, 0x60, 0x80, 60, 0}});
  // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
  // before the file is read. Binary mode keeps them from being changed as line ends.
  std::ofstream("song.mid", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  Ptr<Composition> composition = readMidiFile("song.mid", error);
  ASSERT_TRUE(composition);
  EXPECT_EQ(trackOf(*composition, 0).sound.value.count, 1);
}
