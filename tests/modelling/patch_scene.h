#pragma once

// A model of NurbsPatch builds made the open scene's only child, with its scene-tree rows, for the
// patch commands: they read the selected row and the selected control points. Message boxes are
// recorded; the selections, rows and scene are put back after each test.

#include <gtest/gtest.h>

#include "app/node_classes.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "core/selection.h"
#include "platform/message_box.h"
#include "tests/model/patch_model.h"
#include "ui/scene_tree_list.h"
#include "view/control_point_selection.h"

class PatchSceneTest : public ::testing::Test, public PatchModel {
 protected:
  PatchSceneTest() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    previousSink = setMessageSink(&messages);
  }
  ~PatchSceneTest() override {
    setMessageSink(previousSink);
    currentScene.release();
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    selectedControlPoints.resize(0);
    selectedCagePoints.resize(0);
    animList.resize(0);
  }

  // The model as the open scene's child, its points gathered, its rows listed.
  void open() {
    prepare();
    currentScene = new Scene();
    currentScene->childrenField->value.append(model.get());
    rebuildSceneTreeList();
  }
  static void select(const Node& node) { selectSceneTreeRowOf(&node); }

  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};
