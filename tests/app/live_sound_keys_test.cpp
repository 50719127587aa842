// The sound commands of the keyboard as the shell runs them: Ctrl+F3 opens live MIDI for the
// selected Formant, F9 steps a selected HarmonicPatch, and the frame routine's live-formant step
// is the one the editor installs; a whole live session from the key to the rewritten wav.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/editor_hooks.h"
#include "app/key_binding_tables.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "media/live_midi.h"
#include "media/sound_nodes.h"
#include "platform/message_box.h"
#include "platform/midi_input.h"
#include "render/renderer.h"
#include "tests/app/shell_input.h"
#include "tests/media/landscape_fixture.h"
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

  static void pressCtrlF3() {
    heldKeys().press(vkLeftControl);
    keyDown(0x72);
    heldKeys().release(vkLeftControl);
  }

  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};

// A composition whose oscillator plays through a Filter of one Formant on a landscape, shown by the
// open animation, the scene file in a temporary folder (the composition's wav goes beside it).
class LiveFormantSession : public LiveSoundKeys, public LandscapeModel {
 protected:
  void SetUp() override {
    LiveSoundKeys::SetUp();
    previousName = currentFileName;
    currentFileName = String((inFolder.folder / "song.qltx").c_str());
    land = &addLandscape(5, 11, 1, 0.05f);
    Ptr<Chords> chords = new Chords;
    chords->multiple.value = M_<float>{1};
    chords->amplitude.value = M_<float>{1};
    chords->phase.value = M_<float>{0};
    Ptr<Larynx> larynx = new Larynx;
    larynx->chords.value.append(chords.get());
    oscillator->larynx.value = larynx.get();
    formant->patch.value = land;
    formant->freq.value = M_<float>{880};
    formant->amp.value = M_<float>{0.05f};
    formant->bw.value = M_<float>{100};
    formant->uCount.value = M_<int>{3};
    filter->formant.value.append(formant.get());
    oscillator->filter.value.append(filter.get());
    setNote(*oscillator, flatCurve(1, 0));
    Ptr<Track> track = new Track;
    track->sound.value.append(oscillator.get());
    composition->duration.value = 1;
    composition->track.value.append(track.get());
  }
  void TearDown() override {
    stopSound();  // the replay started the composition's wav
    shutDownSound();
    currentFileName = previousName;
    LiveSoundKeys::TearDown();
  }

  InTempFolder inFolder;
  String previousName;
  NurbsPatch* land = nullptr;
  Ptr<Formant> formant = new Formant;
  Ptr<Filter> filter = new Filter;
  Ptr<Oscillator> oscillator = new Oscillator;
  Ptr<Composition> composition = new Composition;
};

TEST_F(LiveSoundKeys, CtrlF3OpensTheFormantsPortsAndTheFrameStepAppliesItsNotes) {
  Ptr<Formant> formant = new Formant;
  formant->freq.value = M_<float>{880};
  Ptr<Filter> filter = new Filter;
  select(filter.get(), formant.get());
  pressCtrlF3();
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

// As a user: with the animation open, select the Formant, press Ctrl+F3, play a note; each frame
// after reshapes the formant's patch and writes the composition's wav again.
TEST_F(LiveFormantSession, ANoteAfterCtrlF3ReshapesThePatchAtTheNextFrameAndRewritesTheWav) {
  Anim& shown = openAnimWith(*composition);
  select(filter.get(), formant.get());
  installEditorHooks();
  pressCtrlF3();
  renderFrame();  // the reshape Ctrl+F3 asked for
  const std::filesystem::path wav = inFolder.folder / "song.wav";
  ASSERT_TRUE(std::filesystem::exists(wav));
  EXPECT_NEAR(pointAt(*land, 5, 1).z, -0.088f, 1e-6);
  std::filesystem::remove(wav);
  renderFrame();
  EXPECT_FALSE(std::filesystem::exists(wav)) << "no note, no change";

  liveMidiNoteInput().queue().push({0, {0x90, 33, 100}});  // note 33 is 220 Hz
  EXPECT_NEAR(pointAt(*land, 5, 1).z, -0.088f, 1e-6) << "nothing changes before the frame";
  renderFrame();
  EXPECT_NEAR(formant->freq.value[0u], 220, 1e-3);
  EXPECT_NEAR(pointAt(*land, 5, 1).z, -0.022f, 1e-6);
  EXPECT_EQ(monoWavSamples(wav), 44100);
  EXPECT_TRUE(shown.play.value);
}

}  // namespace
