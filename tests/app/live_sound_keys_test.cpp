// The sound commands of the keyboard as the shell runs them: Ctrl+F3 opens live MIDI for the
// selected Formant, F9 steps a selected HarmonicPatch, and the frame routine's live-formant step
// is the one the editor installs.

#include <gtest/gtest.h>

#include "app/editor_hooks.h"
#include "app/key_binding_tables.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "media/live_midi.h"
#include "media/sound_nodes.h"
#include "platform/message_box.h"
#include "platform/midi_input.h"
#include "tests/app/shell_input.h"
#include "tests/media/sound_fixture.h"

namespace {

class LiveSoundKeys : public ShellInput {
 protected:
  void SetUp() override {
    ShellInput::SetUp();
    fillInitialKeyMaps();
    registerShortcutKeys();
    previousSink = setMessageSink(&messages);
  }
  void TearDown() override {
    g_editorHooks = EditorHooks{};
    releaseLiveMidi();
    sceneTreeRows.resize(0);
    setMessageSink(previousSink);
    ShellInput::TearDown();
  }
  void select(Node* parent, Node* node) {
    sceneTreeRows.resize(0);
    for (Node* n : {parent, node}) {
      SceneTreeListItem row;
      row.node = n;
      sceneTreeRows.append(row);
    }
    currentScene->selLine.value = 1;
  }

  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

TEST_F(LiveSoundKeys, CtrlF3OpensTheFormantsPortsAndTheFrameStepAppliesItsNotes) {
  Ptr<Formant> formant = new Formant;
  formant->freq.value = M_<float>{880};
  Ptr<Filter> filter = new Filter;
  select(filter.get(), formant.get());
  heldKeys().press(vkLeftControl);
  keyDown(0x72);
  heldKeys().release(vkLeftControl);
  EXPECT_TRUE(formant->reshapePending);
  EXPECT_EQ(liveMidiNoteRoute(), NoteRoute::formant);
  std::string error;
  if (midiInputPorts(error).size() < 2) {
    ASSERT_FALSE(messages.requests().empty());  // the missing port is told, with the library's reason
    EXPECT_NE(messages.requests().back().text.find(error.substr(0, 8)), std::string::npos)
        << messages.requests().back().text;
  }
  installEditorHooks();
  ASSERT_EQ(g_editorHooks.liveFormantFrameStep, &liveMidiFrameStep);
  liveMidiNoteInput().queue().push({0, {0x90, 58, 100}});
  runLiveFormantFrameStep();
  EXPECT_NEAR(formant->freq.value[0u], 932.328f, 1e-2);
  EXPECT_FALSE(formant->reshapePending);  // a formant without a patch shapes nothing
}

TEST_F(LiveSoundKeys, F9StepsASelectedHarmonicPatchUnderItsOscillator) {
  Ptr<Oscillator> oscillator = new Oscillator;
  setNote(*oscillator, flatCurve(1, 0));
  Ptr<HarmonicPatch> patch = new HarmonicPatch;
  patch->harmonics.value = 1;
  patch->staves.value = 2;
  for (int r = 0; r < 4; ++r)  // depth falling by 0.01 a row
    for (int c = 0; c < 4; ++c)
      patch->point.value[unsigned(r * 4 + c)] = {float(c) / 3, 0.1f, -0.01f * float(r)};
  patch->update();
  select(oscillator.get(), patch.get());
  keyDown(0x78);
  EXPECT_GT(patch->vCoord.value[0u], 0.0f);
}

}  // namespace
