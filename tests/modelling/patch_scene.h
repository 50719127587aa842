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
#include "sceneio/load_scene.h"
#include "sceneio/write_node.h"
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

  // The model written and read back rebuilds the same surfaces, patch by patch.
  void expectSameSurfacesReadBack() {
    String text;
    model->writeVrml(text, 0);
    M_<Ptr<Node>> nodes;
    parseSceneTextInto(text, nodes);
    ASSERT_EQ(nodes.count, 1);
    Quiltex* read = asModel(nodes.data[0].get());
    ASSERT_NE(read, nullptr);
    read->rebuildBuildLists();
    read->loadAllPatchPoints();
    model->loadAllPatchPoints();
    ASSERT_EQ(read->patches.count, model->patches.count);
    for (int p = 0; p < model->patches.count; ++p)
      for (float u : {0.0f, 0.3f, 1.0f})
        for (float v : {0.0f, 0.6f, 1.0f}) {
          const Vec3<float> a = model->patches.data[p]->pointAtUV(u, v);
          const Vec3<float> b = read->patches.data[p]->pointAtUV(u, v);
          EXPECT_NEAR(a.x, b.x, 1e-4f);
          EXPECT_NEAR(a.y, b.y, 1e-4f);
          EXPECT_NEAR(a.z, b.z, 1e-4f);
        }
  }

  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
};
