/*
 * Drives Esc and view-centring commands against a scene built for each test and checks the global
 * view state they leave behind. The fixture swaps a new scene into currentScene, empties the tree
 * rows and redirects message boxes into a recorder, then puts the old scene and sink back. Tests
 * fill the rows by hand, because viewpoints and the selected line are looked up there.
 */
#include "commands/view_commands.h"

#include <gtest/gtest.h>

#include "commands/key_dispatch.h"
#include "commands/selection_state.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/art.h"
#include "nodes/creation_tools.h"
#include "nodes/node_lists.h"
#include "nodes/viewpoint.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "view/view_camera.h"

namespace {

class ViewCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The type registry outlives a single test, so it is filled only when still empty.
    if (builtInTypeCount == 0) registerNodeTypes();
    saved_ = currentScene;
    currentScene = new Scene();
    currentScene->mode.value = 0x1;  // home mode: Esc still reaches the view
    sceneTreeRows.resize(0);
    previousSink_ = setMessageSink(&messages);
  }
  void TearDown() override {
    // The sink must be put back here, since messages dies with the fixture and the global would
    // then point at a destroyed object.
    setMessageSink(previousSink_);
    sceneTreeRows.resize(0);
    viewpointList.resize(0);
    perspectiveView = false;  // a viewpoint shown by Esc turns the perspective on
    currentScene = saved_;
  }

  // The scene values and mouse x and y set here all differ from those the reset test expects, so a
  // reset that skips one is noticed.
  void moveTheView() {
    currentScene->viewCenter = {1, 2, 3};
    currentScene->viewOrientation = Rotation{0, 1, 0, 1};
    currentScene->viewScale = {3, 3, 3};
    mouseViewPosition = {0.5f, 0.5f, 0.2f};
  }

  void addRow(Node* node) {
    SceneTreeListItem item;
    item.node = node;
    sceneTreeRows.append(item);
  }

  RecordingMessageSink messages;
  Ptr<Scene> saved_;
  MessageSink* previousSink_ = nullptr;
};

TEST_F(ViewCommands, EscWithoutViewpointsResetsTheViewAndCancelsTools) {
  moveTheView();
  addLatheTool().state = 1;
  EXPECT_TRUE(dispatchKeyDown(vkEscape, KeyModifiers{}));
  EXPECT_EQ(currentScene->viewCenter, (Vec3<float>{0, 0, 0}));
  EXPECT_EQ(currentScene->viewOrientation, (Rotation{0, 0, 1, 0}));
  EXPECT_EQ(currentScene->viewScale, (Vec3<float>{1, 1, 1}));
  EXPECT_EQ(mouseViewPosition.x, 0);
  EXPECT_EQ(mouseViewPosition.y, 0);
  EXPECT_FALSE(armedTools.any());
  EXPECT_EQ(addLatheTool().state, 0);
}

TEST_F(ViewCommands, EscInASceneWithViewpointsShowsTheFirst) {
  moveTheView();
  Ptr<Viewpoint> first = new Viewpoint();
  first->position.value = {0, 1, 5};
  first->zoom.value = 2;
  addRow(currentScene.get());
  addRow(first.get());
  addRow(new Viewpoint());
  // Starting at 1 makes the 0 checked below proof that Esc chose the first viewpoint.
  currentViewpointIndex = 1;
  escapeKey();
  EXPECT_EQ(currentViewpointIndex, 0);
  EXPECT_EQ(currentScene->viewScale.x, 2);
  // The view no longer is the default front view: the first viewpoint's eye is shown.
  EXPECT_NE(currentScene->viewCenter, (Vec3<float>{0, 0, 0}));
}

TEST_F(ViewCommands, CentringOnANodeWithoutHandlesIsRefused) {
  addRow(currentScene.get());
  currentScene->selLine.value = 0;
  centerViewToControlPoint();
  ASSERT_EQ(messages.requests().size(), 1u);
  // The hex escape ends before z, which is no hex digit, so the expected text holds the single
  // byte 0xE9.
  EXPECT_EQ(messages.requests()[0].text,
            "A Part or B\xE9zier node type must be selected for this command");
}

}  // namespace
