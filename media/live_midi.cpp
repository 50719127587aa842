/*
 * Drains two MIDI input queues each frame and turns their messages into edits of formant nodes.
 * startLiveMidi picks the target, sets the route for the note input and opens the ports; the frame
 * step then passes each message to the handler for that route. Handlers mostly store values and
 * raise pending or changed flags, and updateLiveFormant runs after both queues are empty. All of
 * this shares one state object, which releaseLiveMidi puts back to its start.
 */
#include "media/live_midi.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/editor_state.h"
#include "core/global_lists.h"
#include "core/selection.h"
#include "media/live_formant.h"
#include "media/sound_nodes.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "platform/midi_input.h"

namespace {

constexpr unsigned char kNoteOnChannel1 = 0x90;
constexpr unsigned char kControlChannel1 = 0xB0;
constexpr unsigned char kControlChannel16 = 0xBF;

// Everything live MIDI keeps between frames.
struct LiveMidiState {
  Ptr<Node> liveFormant;     // the live MidiFormant (counted)
  Ptr<Node> openingFormant;  // the Formant that opened the ports, once they were opened from one
  int chordNote = 0;         // 0 to 2: the notes of the chord being entered on port 0
  NoteRoute noteRoute = NoteRoute::none;
  bool controlsOpened = false;
  std::unique_ptr<MidiInput> notes;
  std::unique_ptr<MidiInput> controls;
};

LiveMidiState g_liveMidi;
EDITOR_STATE(g_liveMidi)

LiveMidiState& state() {
  return g_liveMidi;
}

// The length is tested first, so an empty message is never indexed.
bool isMessage(const std::vector<unsigned char>& bytes, unsigned char status) {
  return bytes.size() == 3 && bytes[0] == status;
}

// Opens the notes on port 0 and the controls on port 1; a port that fails is told to the user with
// the library's reason.
void openNotesAndControls(NoteRoute route) {
  LiveMidiState& s = state();
  // Route and flag are set whether or not a port opens, so messages from the port that did open
  // are still handled.
  s.noteRoute = route;
  s.controlsOpened = true;
  std::vector<MidiPortFailure> failures;
  unsigned port = 0;
  // The order of this list gives the port numbers: notes 0, controls 1.
  for (MidiInput* input : {&liveMidiNoteInput(), &liveMidiControlInput()}) {
    if (!input->open(port)) failures.push_back({port, input->error()});
    ++port;
  }
  for (const std::string& text : midiPortFailureTexts(failures)) {
    appendDebugLog(text.c_str());
    showMessage(text, messageOk | messageIconExclamation);
  }
}

// Marks just the flags that exist; the list must already have been sized by MidiFormant::update.
void setAllChanged(MidiFormant& formant) {
  formant.noteChanged.assign(formant.noteChanged.size(), true);
}

void rebuildChordText(MidiFormant& formant) {
  formant.chord.value = formant.chordText();
}

// The first MidiFormant of the scene-tree rows that has a patch, or the last row's node taken as
// one (none when it is not a MidiFormant).
MidiFormant* firstMidiFormantWithPatch() {
  MidiFormant* found = nullptr;
  for (const SceneTreeListItem& row : sceneTreeRows) {
    found = dynamic_cast<MidiFormant*>(row.node.get());
    if (found && found->patch.value.get()) break;
  }
  return found;
}

// Element 0 of the node's selection index: the selected formant entry or current note.
int& currentEntry(Node& node) {
  // Returned by reference, so handlers can move the selection by assigning to it.
  return (*node.fieldInts())[0u];
}

// An index the message names, when it lies in a list of `count` entries.
bool inList(int index, int count) {
  return index >= 0 && index < count;
}

}  // namespace

std::vector<std::string> midiPortFailureTexts(const std::vector<MidiPortFailure>& failures) {
  // A single failure takes the per-port path below, which words it for one port.
  const bool oneReason =
      failures.size() > 1 && std::all_of(failures.begin(), failures.end(), [&](const MidiPortFailure& failure) {
        return failure.reason == failures.front().reason;
      });
  std::vector<std::string> texts;
  if (oneReason) {
    std::string ports;
    // Joins the ports as "0 and 1", or "0, 1 and 2" for three.
    for (std::size_t i = 0; i < failures.size(); ++i)
      ports += (i == 0 ? "" : i + 1 == failures.size() ? " and " : ", ") + std::to_string(failures[i].port);
    texts.push_back("MIDI input ports " + ports + " could not be opened: " + failures.front().reason);
    return texts;
  }
  for (const MidiPortFailure& failure : failures)
    texts.push_back("MIDI input port " + std::to_string(failure.port) + " could not be opened: " + failure.reason);
  return texts;
}

MidiFormant* liveMidiFormant() {
  // The unchecked cast relies on setLiveMidiFormant being the one place that stores a node here,
  // and it accepts a MidiFormant only.
  return static_cast<MidiFormant*>(state().liveFormant.get());
}

void setLiveMidiFormant(MidiFormant* formant) {
  state().liveFormant = formant;
}

MidiInput& liveMidiNoteInput() {
  // Made on first request. The frame step tests the pointer itself, so it does not create an input
  // that nobody asked for.
  if (!state().notes) state().notes = std::make_unique<MidiInput>();
  return *state().notes;
}

MidiInput& liveMidiControlInput() {
  if (!state().controls) state().controls = std::make_unique<MidiInput>();
  return *state().controls;
}

NoteRoute liveMidiNoteRoute() {
  return state().noteRoute;
}

// A selected Formant comes first, then a MidiFormant that is already live, and only then a search
// of the scene tree.
void startLiveMidi() {
  LiveMidiState& s = state();
  Node* selected = selectedNodeIfAny();
  if (auto* formant = dynamic_cast<Formant*>(selected)) {
    // Every start on a Formant asks for a reshape, but the ports are opened only when no Formant
    // has opened them yet.
    formant->reshapePending = true;
    if (s.openingFormant) return;
    s.openingFormant = formant;
    openNotesAndControls(NoteRoute::formant);
    return;
  }
  if (MidiFormant* live = liveMidiFormant()) {
    setAllChanged(*live);
    return;
  }
  MidiFormant* found = firstMidiFormantWithPatch();
  setLiveMidiFormant(found);
  if (!found) return;
  // This sizes noteChanged to the pitch count; marking the notes before it would leave newly added
  // flags false.
  found->update();
  setAllChanged(*found);
  openNotesAndControls(NoteRoute::midiFormant);
  rebuildChordText(*found);
}

// Ranges are rebuilt only when their count differs from the pitches, so edited ranges survive.
// Each ends 2 below the next pitch and the last at 127: pitches 40, 52, 64 give 50, 62, 127.
void MidiFormant::update() {
  // Done ahead of the early return, because the flags must fit the pitches even when the ranges
  // already do.
  noteChanged.resize(std::size_t(std::max(0, pitch.value.count)));
  if (range.value.count == pitch.value.count) return;
  range.value.resize(pitch.value.count);
  for (int i = 0; i + 1 < pitch.value.count; ++i) range.value[unsigned(i)] = pitch.value[unsigned(i + 1)] - 2;
  if (pitch.value.count > 0) range.value[unsigned(pitch.value.count - 1)] = 127;
}

void MidiFormant::pressSelect(const bool& pressed) {
  // The field drops back at once and so acts as a button; a release does nothing more.
  select.value = false;
  if (!pressed) return;
  auto* formant = dynamic_cast<MidiFormant*>(selectedNodeIfAny());
  if (!formant) return;
  setLiveMidiFormant(formant);
  formant->update();
}

void formantNoteMessage(const std::vector<unsigned char>& bytes) {
  auto* formant = dynamic_cast<Formant*>(selectedNodeIfAny());
  if (!formant || !isMessage(bytes, kNoteOnChannel1)) return;
  // Note 33 is 220 Hz, 45 is 440 Hz: a power of the cent ratio 2^(1/1200).
  const double f = 220.0 * std::pow(std::exp2(1.0 / 1200), 100.0 * bytes[1] - 3300.0);
  const int i = currentEntry(*formant);
  if (!inList(i, formant->freq.value.count)) return;
  float& freq = formant->freq.value[unsigned(i)];
  // The same note played again differs at most by float rounding, so within 0.1 Hz it is only
  // replayed and the reshape is spared.
  if (std::fabs(double(freq) - f) > 0.1) {
    freq = float(f);
    formant->reshapePending = true;
  } else {
    formant->playPending = true;
  }
}

// Three note-ons in turn fill pitches 1, 2 and 3, with chordNote counting them across messages and
// frames. A channel 1 controller instead sets the cents of the current note.
void midiFormantNoteMessage(const std::vector<unsigned char>& bytes) {
  MidiFormant* live = liveMidiFormant();
  if (!live || !dynamic_cast<NurbsPatch*>(live->patch.value.get()) || bytes.size() != 3) return;
  LiveMidiState& s = state();
  if (bytes[0] == kNoteOnChannel1) {
    const int e = s.chordNote;
    // A list too short for the next note leaves the counter where it is.
    if (!inList(e + 1, live->pitch.value.count)) return;
    s.chordNote = e + 1;
    currentEntry(*live) = e + 1;
    // Stored three octaves up: key 24 becomes 60.
    live->pitch.value[unsigned(e + 1)] = bytes[1] + 36;
    if (e == 2) {
      // The third note completes the chord. The whole list is sorted, entry 0 included, so a pitch
      // may end up at another index than it was entered at.
      std::sort(live->pitch.value.begin(), live->pitch.value.end());
      s.chordNote = 0;
      if (inList(3, int(live->noteChanged.size()))) live->noteChanged[3] = true;
    }
    rebuildChordText(*live);
  } else if (bytes[0] == kControlChannel1) {
    // The controller number is not looked at: whichever one moves, its value goes to the current
    // note.
    const int note = currentEntry(*live);
    if (!inList(note, live->cent.value.count)) return;
    live->cent.value[unsigned(note)] = bytes[2];
    if (inList(note, int(live->noteChanged.size()))) live->noteChanged[std::size_t(note)] = true;
  }
}

void midiFormantControlMessage(const std::vector<unsigned char>& bytes) {
  MidiFormant* live = liveMidiFormant();
  if (!live || !isMessage(bytes, kControlChannel16)) return;
  const int c = bytes[1];
  const int v = bytes[2];
  const int notes = live->pitch.value.count;
  const auto markChanged = [&](int d) {
    if (inList(d, int(live->noteChanged.size()))) live->noteChanged[std::size_t(d)] = true;
  };
  // Controllers 12 to 20 alternate between peak and trough: 14 is the peak of note 1 and 15 its
  // trough, as (15 - 12) / 2 is 1. A trough also marks the following note as changed.
  if (c >= 12 && c <= 20) {
    const int d = (c - 12) / 2;
    if (!inList(d, notes)) return;
    currentEntry(*live) = d;
    if (c % 2 == 0) {
      if (!inList(d, live->peak.value.count)) return;
      live->peak.value[unsigned(d)] = v;
    } else {
      if (!inList(d, live->trough.value.count)) return;
      live->trough.value[unsigned(d)] = v;
      if (d + 1 < notes) markChanged(d + 1);
    }
    markChanged(d);
  } else if (c >= 21 && c <= 29) {
    // These controllers only select a note, so no flag is raised and the panel is repainted to
    // show it.
    if (!inList(c - 21, notes)) return;
    currentEntry(*live) = c - 21;
    repaintNodePanel();
  } else if (c >= 30 && c <= 37) {
    const int d = c - 30;
    // The lists can differ in length, so the index must lie in both.
    if (!inList(d, notes) || !inList(d, live->bw.value.count)) return;
    currentEntry(*live) = d;
    live->bw.value[unsigned(d)] = v;
    markChanged(d);
  }
}

void liveMidiFrameStep() {
  LiveMidiState& s = state();
  MidiMessage message;
  if (s.notes) {
    // The queue is emptied even without a route; such messages are dropped, not kept for later.
    while (s.notes->nextMessage(message)) {
      if (s.noteRoute == NoteRoute::formant)
        formantNoteMessage(message.bytes);
      else if (s.noteRoute == NoteRoute::midiFormant)
        midiFormantNoteMessage(message.bytes);
    }
  }
  if (s.controls) {
    while (s.controls->nextMessage(message))
      if (s.controlsOpened) midiFormantControlMessage(message.bytes);
  }
  // Runs after both queues, so it sees all of this frame's edits; an exception is logged and the
  // frame goes on.
  try {
    updateLiveFormant();
  } catch (...) {
    appendDebugLog("The live formant step was stopped: a list of the formant or its patch is too short");
  }
}

// With both formants forgotten, a later startLiveMidi can open the ports again.
void releaseLiveMidi() {
  LiveMidiState& s = state();
  s.notes.reset();
  s.controls.reset();
  s.liveFormant = nullptr;
  s.openingFormant = nullptr;
  s.chordNote = 0;
  s.noteRoute = NoteRoute::none;
  s.controlsOpened = false;
}
