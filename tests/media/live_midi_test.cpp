// Live MIDI: raw messages queued as the library's thread queues them, decoded by the frame step;
// Ctrl+F3's choice of the live formant; a MidiFormant's update and select button.

#include "media/live_midi.h"

#include <RtMidi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "nodes/grouping.h"
#include "platform/midi_input.h"
#include "tests/media/landscape_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Messages go straight into the two input queues, so the cases need no MIDI device. Nothing is
// decoded until liveMidiFrameStep() runs, which lets a test queue several messages and see them
// take effect in one frame.
class LiveMidi : public LandscapeTest {
 protected:
  static void queueNote(Bytes bytes) { liveMidiNoteInput().queue().push({0, std::move(bytes)}); }
  static void queueControl(Bytes bytes) { liveMidiControlInput().queue().push({0, std::move(bytes)}); }

  // A Formant on a landscape, selected, whose entry 0 is 880 Hz.
  Formant& selectedFormant() {
    // Rows lie 0.01 apart in z, which is 100 Hz, so ten rows reach 900 Hz and entry 0 at 880 Hz
    // falls between the last two. The lists freq, amp, bw and uCount hold one entry per formant
    // frequency and must stay the same length.
    NurbsPatch& patch = addLandscape(3, 10);
    Ptr<Formant> formant = new Formant;
    formant->patch.value = &patch;
    formant->freq.value = M_<float>{880, 500};
    formant->amp.value = M_<float>{1, 1};
    formant->bw.value = M_<float>{100, 100};
    formant->uCount.value = M_<int>{1, 1};
    listRows({formant.get()}, 0);
    return *formant;
  }

  // A MidiFormant listed in the scene tree (not selected) over a patch of the given kind.
  MidiFormant& listedMidiFormant(Node* patch) {
    // The seven lists filled below have four entries each, matching the four pitches. The Group
    // takes row 0 and the selection, so startLiveMidi() has to find the formant among the rows
    // rather than through the selected one.
    Ptr<MidiFormant> formant = new MidiFormant;
    formant->patch.value = patch;
    formant->pitch.value = M_<int>{40, 41, 42, 43};
    for (auto* list : {&formant->cent, &formant->bw, &formant->peak, &formant->trough, &formant->vLine,
                       &formant->before, &formant->after})
      list->value = M_<int>{0, 0, 0, 0};
    Ptr<Group> root = new Group;
    listRows({root.get(), formant.get()}, 0);
    return *formant;
  }
};

TEST_F(LiveMidi, CtrlF3OnAFormantOpensBothPortsOnceAndNotesRetuneIt) {
  Formant& formant = selectedFormant();
  startLiveMidi();
  EXPECT_TRUE(formant.reshapePending);
  EXPECT_EQ(liveMidiNoteRoute(), NoteRoute::formant);
  // A port that is missing is told with the library's reason; an opened one says nothing. Without
  // any MIDI input both ports fail for the same reason, and that is told once.
  for (const MessageRequest& request : messages.requests())
    EXPECT_EQ(request.text.rfind("MIDI input port", 0), 0u) << request.text;
  // The exact text can be checked only on a machine without inputs, where midiInputPorts() gives
  // the reason in noMidi. Elsewhere the number of ports decides what is told, so the loop above
  // checks just the prefix.
  std::string noMidi;
  if (midiInputPorts(noMidi).empty()) {
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text, "MIDI input ports 0 and 1 could not be opened: " + noMidi);
  }
  // Taken after the first start, so that the second one can be shown to add no message, whatever
  // ports this machine has.
  const std::size_t told = messages.requests().size();
  liveMidiFrameStep();
  EXPECT_FALSE(formant.reshapePending);
  startLiveMidi();  // a second Ctrl+F3 only asks for a reshape
  EXPECT_TRUE(formant.reshapePending);
  EXPECT_EQ(messages.requests().size(), told);
  // Uses up the reshape that the second start asked for. Left pending, it would move the patch in
  // the first case, which expects a note of the same pitch to leave the shape alone.
  liveMidiFrameStep();

  struct Case {
    const char* name;
    Bytes bytes;
    float freq;
    bool reshaped;
  };
  // The cases run in order on one formant, so its frequency carries over. Note 57 is 880 Hz, and
  // 58 is 880 x 2^(1/12) = 932.328. The messages to be ignored name note 60, about 1046.5 Hz, so
  // acting on one of them would show in the frequency.
  const Case cases[] = {
      {"the same pitch replays", {0x90, 57, 100}, 880, false},
      {"another pitch retunes and reshapes", {0x90, 58, 1}, 932.328f, true},
      {"a note-off is ignored", {0x80, 60, 0}, 932.328f, false},
      {"channel 2 is ignored", {0x91, 60, 100}, 932.328f, false},
      {"a short message is ignored", {0x90, 60}, 932.328f, false},
      {"a long message is ignored", {0x90, 60, 1, 2}, 932.328f, false},
  };
  NurbsPatch& patch = *model->patches[0u];
  for (const Case& c : cases) {
    // Index 15 is row 5, column 0 of the three columns. A z of 9 lies far off the landscape and
    // works as a marker: a reshape replaces it with -freq / 10000, here -0.0932, and without a
    // reshape it stays 9.
    patch.setControlPoint(5 * 3, 0, 0, 9);
    queueNote(c.bytes);
    liveMidiFrameStep();
    EXPECT_NEAR(formant.freq.value[0u], c.freq, 1e-2) << c.name;
    EXPECT_EQ(pointAt(patch, 5, 0).z != 9, c.reshaped) << c.name;
    if (c.reshaped) {
      EXPECT_NEAR(pointAt(patch, 5, 0).z, -c.freq / 10000, 1e-6) << c.name;
    }
    // The frame that decodes a note also carries out what the note asks for, so neither flag may
    // be left for the next frame, even when only a replay was due.
    EXPECT_FALSE(formant.reshapePending || formant.playPending) << c.name;
  }
}

// The texts depend on the failure list alone, so this needs neither the fixture nor a MIDI system.
// Two failures share one text only when their reasons are equal; otherwise each port gets its own,
// in list order.
TEST(MidiPortFailures, OneReasonIsToldOnceAndDifferentReasonsPortByPort) {
  const struct {
    const char* name;
    std::vector<MidiPortFailure> failures;
    std::vector<std::string> texts;
  } cases[] = {
      {"both opened", {}, {}},
      {"no MIDI system", {{0, "no ports"}, {1, "no ports"}}, {"MIDI input ports 0 and 1 could not be opened: no ports"}},
      {"one port only",
       {{1, "no MIDI input port 1 (there are 1)"}},
       {"MIDI input port 1 could not be opened: no MIDI input port 1 (there are 1)"}},
      {"two reasons",
       {{0, "device busy"}, {1, "no MIDI input port 1 (there are 1)"}},
       {"MIDI input port 0 could not be opened: device busy",
        "MIDI input port 1 could not be opened: no MIDI input port 1 (there are 1)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(midiPortFailureTexts(c.failures), c.texts) << c.name;
}

TEST_F(LiveMidi, ChordNotesEnterTheLiveFormantAndAreSorted) {
  NurbsPatch& patch = addLandscape(3, 9);
  MidiFormant& formant = listedMidiFormant(&patch);
  startLiveMidi();
  ASSERT_EQ(liveMidiFormant(), &formant);
  EXPECT_EQ(liveMidiNoteRoute(), NoteRoute::midiFormant);
  EXPECT_EQ(formant.range.value, (M_<int>{39, 40, 41, 127}));
  // The notes arrive unsorted and are all taken in by one frame step. Each is stored 36 higher (60
  // as 96, 64 as 100, 67 as 103), in ascending order from entry 1 on, while entry 0 keeps its 40.
  for (unsigned char note : {67, 60, 64}) queueNote({0x90, note, 90});
  liveMidiFrameStep();
  EXPECT_EQ(formant.pitch.value, (M_<int>{40, 96, 100, 103}));
  EXPECT_STREQ(formant.chord.value.text(), "C6,E6,G6,");
  EXPECT_EQ(formant.noteChanged, (std::vector<bool>{false, false, false, false}));  // reshaped this frame
  // Every note's centre lies on row 0 (vLine 0): the last note's stays.
  EXPECT_NEAR(pointAt(patch, 0, 1).z, -formant.noteFrequency(3) / 10000, 1e-6);

  queueNote({0x90, 50, 90});  // the counter starts again at entry 1
  // The note-off leaves the current entry where it is, so the controller value 70 that follows
  // lands in cent entry 1, beside the new pitch 50 + 36 = 86.
  queueNote({0x80, 50, 0});
  queueNote({0xB0, 7, 70});  // a controller on channel 1 sets the current note's cent
  liveMidiFrameStep();
  EXPECT_EQ(formant.pitch.value, (M_<int>{40, 86, 100, 103}));
  EXPECT_EQ(formant.cent.value, (M_<int>{0, 70, 0, 0}));
}

TEST_F(LiveMidi, FadersOnChannel16SetTheLiveFormantsNotes) {
  struct Case {
    const char* name;
    Bytes bytes;
    int current;
    M_<int> peak, trough, bw;
    std::vector<bool> changed;
  };
  const M_<int> zeros{0, 0, 0};
  // Status 0xBF is a control change on channel 16. Controller c sets the peak of note (c - 12) / 2
  // when even and the trough of note (c - 13) / 2 when odd, so 17 means note 2. From 21 the note
  // is c - 21, and from 30 it is c - 30. Controller 20 would mean note 4, which three pitches do
  // not have, so nothing changes.
  const Case cases[] = {
      {"even 12 to 20: peak", {0xBF, 12, 90}, 0, {90, 0, 0}, zeros, zeros, {true, false, false}},
      {"odd: trough, and the next note", {0xBF, 13, 90}, 0, zeros, {90, 0, 0}, zeros, {true, true, false}},
      {"odd on the last note", {0xBF, 17, 5}, 2, zeros, {0, 0, 5}, zeros, {false, false, true}},
      {"21 to 29 pick the note", {0xBF, 22, 0}, 1, zeros, zeros, zeros, {false, false, false}},
      {"30 to 37: band width", {0xBF, 31, 33}, 1, zeros, zeros, {0, 33, 0}, {false, true, false}},
      {"a note past the pitches", {0xBF, 20, 5}, -1, zeros, zeros, zeros, {false, false, false}},
      {"another controller", {0xBF, 40, 1}, -1, zeros, zeros, zeros, {false, false, false}},
      {"channel 1", {0xB0, 12, 90}, -1, zeros, zeros, zeros, {false, false, false}},
      {"two bytes", {0xBF, 12}, -1, zeros, zeros, zeros, {false, false, false}},
  };
  Ptr<Filter> filter = new Filter;  // a Filter patch keeps the changed flags for the test to read
  for (const Case& c : cases) {
    MidiFormant& formant = listedMidiFormant(filter.get());
    formant.pitch.value = M_<int>{60, 64, 67};
    // The helper made four entries per list. These are cut to three along with the pitches, so
    // that there is still one entry per note.
    formant.peak.value = formant.trough.value = formant.bw.value = zeros;
    startLiveMidi();
    ASSERT_EQ(liveMidiFormant(), &formant) << c.name;
    // Reset after startLiveMidi(), so that what is read below comes from the queued message alone.
    // No note has the number -1, so a message that is ignored leaves it standing.
    formant.noteChanged.assign(3, false);
    (*formant.fieldInts())[0u] = -1;
    queueControl(c.bytes);
    liveMidiFrameStep();
    EXPECT_EQ((*formant.fieldInts())[0u], c.current) << c.name;
    EXPECT_EQ(formant.peak.value, c.peak) << c.name;
    EXPECT_EQ(formant.trough.value, c.trough) << c.name;
    EXPECT_EQ(formant.bw.value, c.bw) << c.name;
    EXPECT_EQ(formant.noteChanged, c.changed) << c.name;
    // Ends the session, so that the next pass starts one with its own formant; a start within a
    // running session would only ask for a reshape.
    releaseLiveMidi();
  }
}

// The message is the one that sets a peak in the fader test. With a plain Formant selected there
// is no live MidiFormant to receive it, and the Formant's own lists must not take it either.
TEST_F(LiveMidi, WithoutALiveFormantControlsChangeNothing) {
  Formant& formant = selectedFormant();
  startLiveMidi();
  queueControl({0xBF, 12, 90});
  liveMidiFrameStep();
  EXPECT_EQ(liveMidiFormant(), nullptr);
  EXPECT_EQ(formant.freq.value, (M_<float>{880, 500}));
}

// A range whose length differs from the pitch count is rebuilt from the midpoints of neighbouring
// pitches, rounded down: (60 + 64) / 2 = 62 and (64 + 67) / 2 = 65, with 127 closing the last one.
TEST_F(LiveMidi, UpdateRefillsTheRangeAndSelectMakesTheFormantLive) {
  Ptr<MidiFormant> formant = new MidiFormant;
  formant->pitch.value = M_<int>{60, 64, 67};
  formant->range.value = M_<int>{1, 2, 3, 4};
  formant->update();
  EXPECT_EQ(formant->range.value, (M_<int>{62, 65, 127}));
  EXPECT_EQ(formant->noteChanged.size(), 3u);
  formant->range.value = M_<int>{1, 2, 3};
  formant->update();
  EXPECT_EQ(formant->range.value, (M_<int>{1, 2, 3}));  // a range of the pitch count stays

  Ptr<MidiFormant> other = new MidiFormant;
  setLiveMidiFormant(other.get());
  listRows({formant.get()}, 0);
  // Another formant is live at this point, so select has to replace it. The field acts as a button
  // and goes back to false by itself.
  formant->select.set(true);
  EXPECT_EQ(liveMidiFormant(), formant.get());
  EXPECT_FALSE(formant->select.value);
}

// Notes played into a virtual output port reach the live input through the MIDI system.
TEST_F(LiveMidi, AVirtualPortPlaysIntoTheRealInput) {
  if (!std::filesystem::exists("/dev/snd/seq")) GTEST_SKIP() << "no MIDI sequencer on this machine";
  RtMidiOut player;
  player.openVirtualPort("sound test keys");
  std::string error;
  const std::vector<std::string> ports = midiInputPorts(error);
  // Looks for the port by part of its name, since the system may add to it. An index equal to the
  // number of ports means it was not found.
  unsigned port = 0;
  while (port < ports.size() && ports[port].find("sound test keys") == std::string::npos) ++port;
  if (port == ports.size()) GTEST_SKIP() << "the virtual port is not offered as an input: " << error;
  Formant& formant = selectedFormant();
  startLiveMidi();
  // Must come after startLiveMidi(), which opens the note input on its own choice of port; this
  // moves it to the virtual one.
  ASSERT_TRUE(liveMidiNoteInput().open(port)) << liveMidiNoteInput().error();
  const std::vector<unsigned char> note{0x90, 58, 100};
  player.sendMessage(&note);
  // The message arrives on another thread at an unknown moment, so frames are stepped until the
  // frequency leaves 880, for at most 200 x 5 ms, about one second.
  for (int tries = 0; tries < 200 && formant.freq.value[0u] == 880; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    liveMidiFrameStep();
  }
  EXPECT_NEAR(formant.freq.value[0u], 932.328f, 1e-2);
}

}  // namespace
