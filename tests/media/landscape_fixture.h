#pragma once

// A sound landscape in a model for the formant and spectral tests: a NurbsPatch whose x is time
// (0 to `seconds` across the columns), y gain and z = -frequency / 10000 (row r at -0.01 r), and
// the animation that shows a composition (LandscapeModel). LandscapeTest adds an open scene whose
// scene-tree rows the test lists; its tear-down puts back the scene, the rows, the message sink and
// the live MIDI state.

#include <gtest/gtest.h>

#include <vector>

#include "anim/anim.h"
#include "core/global_lists.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "media/live_midi.h"
#include "media/sound_nodes.h"
#include "platform/message_box.h"
#include "platform/sound.h"
#include "tests/media/sound_fixture.h"
#include "tests/model/patch_model.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"

class LandscapeModel : public PatchModel {
 public:
  // A columns x rows landscape of gain `gain`, prepared in the model.
  NurbsPatch& addLandscape(int columns, int rows, float seconds = 1, float gain = 0) {
    NurbsPatch& patch = addPatch("land", columns, rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        patch.designPoint.value[unsigned(r * columns + c)] = {seconds * float(c) / float(columns - 1), gain,
                                                              -0.01f * float(r)};
    patch.weightPoints();
    prepare();
    return patch;
  }

  // An animation shown in the top control panel whose sound track is the composition.
  Anim& openAnimWith(Composition& composition) {
    auto* panel = new ControlPanel;
    anim = new Anim;
    anim->soundTrack.value.append(&composition);
    panel->shownNode = anim.get();
    showWindowOnTop(panel);
    return *anim;
  }

  static Vec3<float> pointAt(NurbsPatch& patch, int row, int column) {
    return patch.point.value[unsigned(row * int(patch.dim.value.x) + column)];
  }

  Ptr<Anim> anim;
};

class LandscapeTest : public LandscapeModel, public ::testing::Test {
 protected:
  void SetUp() override {
    resetUserInterface();
    previousScene = currentScene;
    previousRows = sceneTreeRows;
    previousSink = setMessageSink(&messages);
    currentScene = new Scene();
    sceneTreeRows.resize(0);
  }
  void TearDown() override {
    releaseLiveMidi();
    stopSound();  // a replay started the scene's wav
    shutDownSound();
    resetUserInterface();
    sceneTreeRows = previousRows;
    currentScene = previousScene;
    setMessageSink(previousSink);
  }

  // Lists the nodes as scene-tree rows (each the child of the first) and selects row `selected`.
  void listRows(std::vector<Node*> nodes, int selected) {
    sceneTreeRows.resize(0);
    for (Node* node : nodes) {
      SceneTreeListItem row;
      row.node = node;
      row.parentRow = sceneTreeRows.count == 0 ? -1 : 0;
      sceneTreeRows.append(row);
    }
    currentScene->selLine.value = selected;
  }

  RecordingMessageSink messages;

 private:
  Ptr<Scene> previousScene;
  M_<SceneTreeListItem> previousRows;
  MessageSink* previousSink = nullptr;
};
