#include "app/demo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/chosen_files.h"
#include "app/global_objects.h"
#include "app/option_nodes.h"
#include "app/view_3d_window.h"
#include "commands/selection_state.h"
#include "core/held_keys.h"
#include "core/scene.h"
#include "nodes/grid.h"
#include "platform/folders.h"
#include "platform/keys.h"
#include "render/model_mesh.h"
#include "tests/app/shell_folders.h"
#include "tests/ui/ui_fixture.h"
#include "ui/message_window.h"
#include "ui/scene_tree_list.h"

namespace {

bool waitDone = false;

// An event that is done once the test says so.
class WaitEvent : public InputEvent {
 public:
  bool perform() override { return waitDone; }
};

void twoSectionsWithAWait(M_<InputEvent*>& events) {
  events.append(new Section("start"));
  events.append(new WaitEvent);
  events.append(new Section("next"));
  events.append(new WaitEvent);
}

constexpr const char* kStepTail =
    "DEF view Viewpoint { position 0 0 5 zoom 2 perspective FALSE }\n"
    "PasteOptions {}\nDeleteOptions {}\nTimelineFilter {}\n"
    "RobotSave { mode 3 }\n";

class DemoPlayback : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    resetUserInterface();
    createGlobalObjects();
    previousSound_ = g_playSystemSound;
    g_playSystemSound = [](const char*) {};
    g_grid = new Grid;
    demo = theDemo();
    ASSERT_NE(demo, nullptr);
    demo->buildEvents = twoSectionsWithAWait;
    g_desktopWidth = 1280;
    g_desktopHeight = 1024;
    view3DWindow->resize(1200, 800);
    g_mousePosition = {100, 100};
    g_clock = 10;
    waitDone = false;
    accumulateSelection = false;
    g_hidePolysInHiddenPatches = false;
    createFolder(demoFolder().text());
    createFolder((demoFolder() + "Cache/").text());
  }
  void TearDown() override {
    releaseSyntheticInput();
    for (int i = demoEvents.count - 1; i >= 0; --i) delete demoEvents.data[i];
    demoEvents.resize(0);
    resetUserInterface();
    clearCurrentMessageWin();
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    g_grid = nullptr;
    g_playSystemSound = previousSound_;
    releaseGlobalObjects();
    g_desktopWidth = g_desktopHeight = 0;
    accumulateSelection = false;
    g_hidePolysInHiddenPatches = false;
    ShellFolders::TearDown();
  }
  void writeStep(int step, const std::string& text) {
    const std::string path = std::string(demoFolder().text()) + "Cache/demo" + std::to_string(step) + ".qltx";
    std::ofstream(path) << text;
  }
  void moveMouseBy(int dx) { g_mousePosition = {demoMouseAnchor.x + dx, demoMouseAnchor.y}; }

  Demo* demo = nullptr;
  void (*previousSound_)(const char*) = nullptr;
};

TEST_F(DemoPlayback, TheStatusNamesTheHeldKeysAndButtonsInOrder) {
  demoHeld.leftClick = true;
  demoHeld.leftCtrl = true;
  updateDemoStatus();
  EXPECT_EQ(demo->status.value, "Left Ctrl Left Click");
}

TEST_F(DemoPlayback, ASmallScreenOrViewRefusesToStart) {
  g_desktopWidth = 1280;
  g_desktopHeight = 720;
  demo->play.set(true);
  EXPECT_FALSE(g_demoRunning);
  ASSERT_TRUE(currentMessageWin);
  EXPECT_EQ(currentMessageWin->text, "Desk top resolution must be at least 1024 by 768 pixels for this demo");
  g_desktopHeight = 1024;
  view3DWindow->resize(1200, 700);
  demo->play.set(true);
  EXPECT_FALSE(g_demoRunning);
  EXPECT_EQ(currentMessageWin->text, "The 3D window must be at least 1000 by 720 pixels for this demo");
}

TEST_F(DemoPlayback, MovingTheMouseInterruptsOutsideSectionsAndEverythingHeldIsReleased) {
  demo->play.set(true);
  ASSERT_TRUE(g_demoRunning);
  EXPECT_EQ(currentScene->children.value.count, 1) << "step 0 starts from a new scene";
  moveMouseBy(4);
  stepDemo();  // at a section: the demo goes on from the new mouse position
  EXPECT_TRUE(g_demoRunning);
  EXPECT_EQ(demoEventIndex, 1);
  heldKeys().press(vkLeftControl);
  demoHeld.leftCtrl = true;
  moveMouseBy(3);
  stepDemo();
  EXPECT_TRUE(g_demoRunning);
  moveMouseBy(4);
  stepDemo();
  EXPECT_FALSE(g_demoRunning);
  EXPECT_EQ(demo->status.value, "interupted");
  EXPECT_FALSE(heldKeys().isDown(vkLeftControl));
  EXPECT_FALSE(demoHeld.leftCtrl);
}

TEST_F(DemoPlayback, TheEndOfTheEventsReleasesTheInputAndLeavesTheSceneSaved) {
  demo->play.set(true);
  ASSERT_TRUE(g_demoRunning);
  waitDone = true;
  heldKeys().press(vkRightShift);
  for (int i = 0; i < 10 && g_demoRunning; ++i) stepDemo();
  EXPECT_FALSE(g_demoRunning);
  EXPECT_FALSE(heldKeys().isDown(vkRightShift));
  EXPECT_FALSE(sceneHasUnsavedChanges());
}

TEST_F(DemoPlayback, AStepFileAppliesItsCameraOptionsAndEditorStateAndABadOneGivesANewScene) {
  writeStep(1, std::string("#QLTX V3.007\nDEF kept Group {}\n") + kStepTail);
  demo->operation.set(1);
  EXPECT_EQ(demo->operation.value, 1);
  EXPECT_EQ(demo->name, "next");
  ASSERT_EQ(currentScene->children.value.count, 1);
  EXPECT_EQ(currentScene->children.value.data[0]->name, "kept");
  EXPECT_FLOAT_EQ(currentScene->viewScale.x, 2);
  EXPECT_TRUE(accumulateSelection);
  EXPECT_TRUE(g_hidePolysInHiddenPatches);
  ASSERT_TRUE(g_pasteOptions);
  EXPECT_EQ(g_pasteOptions->typeId(), int(NodeTypeId::PasteOptions));

  // A damaged step file, one without the closing nodes and one too old load no step.
  demo->operation.set(0);
  const std::string older = std::string("#QLTX V2.1\nDEF kept Group {}\n") + kStepTail;
  for (const std::string& text :
       {std::string("#VRML V2.0 utf8\nGroup {\n"), std::string("#QLTX V3.007\nGroup {}\n"), older}) {
    writeStep(1, text);
    demo->operation.set(1);
    EXPECT_EQ(demo->operation.value, 0) << text;
    EXPECT_EQ(currentScene->children.value.count, 1) << text;
    EXPECT_EQ(currentScene->children.value.data[0]->typeId(), int(NodeTypeId::Quiltex)) << text;
  }
}

}  // namespace
