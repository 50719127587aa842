/*
 * Plays a short scripted demo and checks when it starts, stops and changes step. The fixture
 * builds the global interface and gives the demo its own event list. Setting play starts it,
 * stepDemo then works through demoEvents while watching how far the mouse is from demoMouseAnchor,
 * and setting operation loads a step file from the Cache folder. Nearly all of this state is
 * global, so SetUp and TearDown bring it back to a known start. Later tests cover the selection
 * RobotSave restores and the placing of the windows.
 */
#include "app/demo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/chosen_files.h"
#include "app/global_objects.h"
#include "app/option_nodes.h"
#include "app/pointer_warp.h"
#include "app/view_3d_window.h"
#include "commands/selection_state.h"
#include "core/held_keys.h"
#include "core/node_factory.h"
#include "core/scene.h"
#include "nodes/option_tools.h"
#include "model/quiltex.h"
#include "nodes/grid.h"
#include "nurbs/nurbs_patch.h"
#include "platform/folders.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "render/model_mesh.h"
#include "tests/app/shell_folders.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"
#include "ui/message_window.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_panel.h"
#include "ui/window.h"
#include "view/pointer_state.h"

namespace {

// Shared by the WaitEvents of a demo; SetUp clears it so that a demo halts at its first wait.
bool waitDone = false;

// An event that is done once the test says so.
class WaitEvent : public InputEvent {
 public:
  // While this returns false the event stays current, so demoEventIndex does not move on and the
  // test can act in the middle of a section.
  bool perform() override { return waitDone; }
};

// The indices matter to the tests: section 0 is followed by the wait at 1, and the section at 2 is
// the one step 1 names. The events are made with new and deleted in TearDown.
void twoSectionsWithAWait(M_<InputEvent*>& events) {
  events.append(new Section("start"));
  events.append(new WaitEvent);
  events.append(new Section("next"));
  events.append(new WaitEvent);
}

// The closing nodes a step file must have to be accepted. The step test expects zoom 2 to come
// back as a view scale of 2, and both editor flags to be on after mode 3.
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
    previousSound_ = setSoundSink(&silence_);
    g_grid = new Grid;
    demo = theDemo();
    ASSERT_NE(demo, nullptr);
    demo->buildEvents = twoSectionsWithAWait;
    // Screen and view both start above the demo's minimum sizes, 1024 by 768 and 1000 by 720, so a
    // test that wants a refusal shrinks just one of them.
    g_desktopSize.width = 1280;
    g_desktopSize.height = 1024;
    view3DWindow->resize(1200, 800);
    g_mousePosition = {100, 100};
    g_clock = 10;
    waitDone = false;
    accumulateSelection = false;
    g_hidePolysInHiddenPatches = false;
    createFolder(demoFolder().text());
    // An ofstream does not create folders, so writeStep needs Cache to exist already.
    createFolder((demoFolder() + "Cache/").text());
  }
  void TearDown() override {
    releaseSyntheticInput();
    // The list holds plain pointers, so the events are deleted here and the list is emptied at
    // once, leaving no dangling entries for the clean-up that follows.
    for (int i = demoEvents.count - 1; i >= 0; --i) delete demoEvents.data[i];
    demoEvents.resize(0);
    resetUserInterface();
    clearCurrentMessageWin();
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    g_grid = nullptr;
    // The sink is a member of this fixture, so the earlier one must be back in place before the
    // fixture is destroyed.
    setSoundSink(previousSound_);
    releaseGlobalObjects();
    accumulateSelection = false;
    g_hidePolysInHiddenPatches = false;
    ShellFolders::TearDown();
  }
  void writeStep(int step, const std::string& text) {
    const std::string path = std::string(demoFolder().text()) + "Cache/demo" + std::to_string(step) + ".qltx";
    std::ofstream(path) << text;
  }
  // Counts from the demo's anchor, not from the present mouse position, so successive calls do not
  // add up.
  void moveMouseBy(int dx) { g_mousePosition = {demoMouseAnchor.x + dx, demoMouseAnchor.y}; }

  Demo* demo = nullptr;
  RecordingSoundSink silence_;
  SoundSink* previousSound_ = nullptr;
};

TEST_F(DemoPlayback, TheStatusNamesTheHeldKeysAndButtonsInOrder) {
  // The click is set before the key, yet the status names the key first: the order is fixed and
  // does not follow the order of pressing.
  demoHeld.leftClick = true;
  demoHeld.leftCtrl = true;
  updateDemoStatus();
  EXPECT_EQ(demo->status.value, "Left Ctrl Left Click");
}

TEST_F(DemoPlayback, ASmallScreenOrViewRefusesToStart) {
  g_desktopSize.width = 1280;
  // The width is enough and the height of 720 is below 768, so one short side is enough to refuse.
  // The same holds for the view below, at 700 against 720.
  g_desktopSize.height = 720;
  demo->play.set(true);
  EXPECT_FALSE(g_demoRunning);
  ASSERT_TRUE(currentMessageWin);
  EXPECT_EQ(currentMessageWin->text, "Desk top resolution must be at least 1024 by 768 pixels for this demo");
  g_desktopSize.height = 1024;
  view3DWindow->resize(1200, 700);
  demo->play.set(true);
  EXPECT_FALSE(g_demoRunning);
  EXPECT_EQ(currentMessageWin->text, "The 3D window must be at least 1000 by 720 pixels for this demo");
}

TEST_F(DemoPlayback, PlayWithoutDemoContentSaysSo) {
  demo->buildEvents = nullptr;  // the program's own Demo: no content is installed
  demo->play.set(true);
  EXPECT_FALSE(g_demoRunning);
  ASSERT_TRUE(currentMessageWin);
  EXPECT_EQ(currentMessageWin->text, "There is no demo in this version");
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
  // Three pixels from the anchor are tolerated and the four below stop the demo. The four pixels
  // before did not, because that step was at a section.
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

// The pointer put onto a handle during a demo (the motion it raises reaches the stored position)
// does not interrupt the demo; the user's own move afterwards still does.
TEST_F(DemoPlayback, ThePointerMovedOntoAHandleDoesNotInterruptTheDemo) {
  demo->play.set(true);
  ASSERT_TRUE(g_demoRunning);
  stepDemo();
  // The demo has to be at a wait here, since at a section any mouse move would be accepted and the
  // test would prove nothing.
  ASSERT_EQ(demoEventIndex, 1) << "past the first section, waiting";
  moveCursorToProjectedPoint({0.5f, 0.5f, 0});
  ASSERT_GT(std::abs(g_mouseX - 100), 10) << "the pointer went well beyond the slack";
  EXPECT_EQ(g_moveX, g_mouseX);
  g_mousePosition = {g_mouseX, g_mouseY};
  // The pointer is now more than 10 pixels from where it began, so the demo runs on only if the
  // anchor moved along with it.
  stepDemo();
  EXPECT_TRUE(g_demoRunning);
  moveMouseBy(10);
  stepDemo();
  EXPECT_FALSE(g_demoRunning);
}

TEST_F(DemoPlayback, TheEndOfTheEventsReleasesTheInputAndLeavesTheSceneSaved) {
  demo->play.set(true);
  ASSERT_TRUE(g_demoRunning);
  waitDone = true;
  heldKeys().press(vkRightShift);
  // The limit of 10 steps makes a demo that never ends fail the check below instead of hanging the
  // test.
  for (int i = 0; i < 10 && g_demoRunning; ++i) stepDemo();
  EXPECT_FALSE(g_demoRunning);
  EXPECT_FALSE(heldKeys().isDown(vkRightShift));
  EXPECT_FALSE(sceneHasUnsavedChanges());
}

TEST_F(DemoPlayback, AStepFileAppliesItsCameraOptionsAndEditorStateAndABadOneGivesANewScene) {
  writeStep(1, std::string("#QLTX V3.007\nDEF kept Group {}\n") + kStepTail);
  // Setting the step loads Cache/demo1.qltx without play being set, and the demo takes the name of
  // the section with that number, counted from 0.
  demo->operation.set(1);
  EXPECT_EQ(demo->operation.value, 1);
  EXPECT_EQ(demo->name, "next");
  // Just the Group becomes a child of the scene; the viewpoint, the options and RobotSave are
  // applied and not kept there.
  ASSERT_EQ(currentScene->children.value.count, 1);
  EXPECT_EQ(currentScene->children.value.data[0]->name, "kept");
  EXPECT_FLOAT_EQ(currentScene->viewScale.x, 2);
  EXPECT_TRUE(accumulateSelection);
  EXPECT_TRUE(g_hidePolysInHiddenPatches);
  ASSERT_TRUE(g_pasteOptions);
  EXPECT_EQ(g_pasteOptions->typeId(), int(NodeTypeId::PasteOptions));

  // A damaged step file, one without the closing nodes and one too old load no step.
  demo->operation.set(0);
  // Apart from its header this is the text that loaded above, so the version alone causes the
  // refusal.
  const std::string older = std::string("#QLTX V2.1\nDEF kept Group {}\n") + kStepTail;
  for (const std::string& text :
       {std::string("#VRML V2.0 utf8\nGroup {\n"), std::string("#QLTX V3.007\nGroup {}\n"), older}) {
    writeStep(1, text);
    demo->operation.set(1);
    // A refused step falls back to 0, so the next text is again tried as a change from 0 to 1.
    EXPECT_EQ(demo->operation.value, 0) << text;
    EXPECT_EQ(currentScene->children.value.count, 1) << text;
    EXPECT_EQ(currentScene->children.value.data[0]->typeId(), int(NodeTypeId::Quiltex)) << text;
  }
}

}  // namespace

namespace {

// A model of two patches (points 0-2 and 3-6 in the model's numbering) on scene-tree row 0.
struct TwoPatchModel {
  // The row is put in the global list while the model belongs to the test's local variable, so the
  // test empties the list before it ends.
  TwoPatchModel() {
    model = new Quiltex;
    for (int count : {3, 4}) {
      Ptr<NurbsPatch> patch = new NurbsPatch;
      patch->point.value.resize(count);
      model->patches.append(patch.get());
      patches.push_back(patch);
    }
    sceneTreeRows.resize(0);
    SceneTreeListItem row;
    row.node = model.get();
    sceneTreeRows.append(row);
  }
  Ptr<Quiltex> model;
  std::vector<Ptr<NurbsPatch>> patches;
};

}  // namespace

TEST_F(DemoPlayback, RobotSaveSelectsTheSavedPointsAndTakesItsToolsButRefusesPointsTheSceneLacks) {
  TwoPatchModel scene;
  Ptr<RobotSave> robot = new RobotSave;
  Ptr<Node> lever = newNodeOfType(int(NodeTypeId::AnimLever));
  Ptr<Node> tool = newNodeOfType(int(NodeTypeId::TransformCP));
  // Point numbers run on through the patches: 1 is point 1 of the first patch, and 4 is past its 3
  // points, giving 4 - 3 = 1 in the second.
  robot->pointList.value = M_<int>{1, 4};
  robot->beginDragPos.value = M_<Vec3<float>>{{1, 0, 0}, {0, 2, 0}};
  robot->transformCP.value = tool;
  robot->animLever.value = lever;
  static_cast<TransformCP&>(*tool).leverAngle.value = 0.5f;
  robot->update();
  ASSERT_EQ(selectedControlPoints.count, 2);
  EXPECT_EQ(selectedControlPoints.data[0].node, scene.patches[0].get());
  EXPECT_EQ(selectedControlPoints.data[0].index, 1);
  EXPECT_EQ(selectedControlPoints.data[1].node, scene.patches[1].get());
  EXPECT_EQ(selectedControlPoints.data[1].index, 1);
  ASSERT_EQ(selectedControlPointStarts.count, 2);
  EXPECT_FLOAT_EQ(selectedControlPointStarts.data[1].y, 2);
  EXPECT_EQ(g_transformCP.get(), tool.get());
  EXPECT_EQ(g_transformCP->leverAngle.value, 0) << "the saved tool's levers are turned back";
  EXPECT_EQ(g_animLever.get(), lever.get());

  // Each case breaks one rule. The first three have one start position for their one point, and
  // the last has two points for one start. Point 7 is the first number past the model's 0 to 6.
  const struct {
    const char* what;
    int row;
    M_<int> points;
    int starts;
  } refusals[] = {
      {"a row past the tree", 1, M_<int>{0}, 1},
      {"a point past the model's", 0, M_<int>{7}, 1},
      {"a negative point", 0, M_<int>{-1}, 1},
      {"start positions of another count", 0, M_<int>{0, 1}, 1},
  };
  for (const auto& r : refusals) {
    robot->selQltx.value = r.row;
    robot->pointList.value = r.points;
    robot->beginDragPos.value.resize(r.starts);
    robot->update();
    // The two points selected earlier must be gone as well: a refusal empties the selection and
    // does not leave the old one standing.
    EXPECT_EQ(selectedControlPoints.count, 0) << r.what;
  }
  sceneTreeRows.resize(0);
}

TEST_F(DemoPlayback, TheFirstStepPlacesTheWindowsWhereTheDemoExpectsThem) {
  sceneTreeWindow = new SceneTree;
  nodeControlPanel = new ControlPanel;
  // Starts at a size other than the expected one, so the width of 350 below must come from the
  // demo.
  nodeControlPanel->resize(200, 300);
  demo->play.set(true);
  ASSERT_TRUE(g_demoRunning);
  EXPECT_EQ(sceneTreeWindow->width, 330);
  EXPECT_EQ(sceneTreeWindow->height, 660);
  // The tree sits against the right edge of the 1200 pixel wide view: 1200 - 330 = 870.
  EXPECT_EQ(sceneTreeWindow->x, 1200 - 330);
  EXPECT_EQ(sceneTreeWindow->nodeBarX, 330 - 80);
  EXPECT_EQ(nodeControlPanel->width, 350);
  EXPECT_EQ(nodeControlPanel->y, 180);
  sceneTreeWindow = nullptr;
  nodeControlPanel = nullptr;
}
