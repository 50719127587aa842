// One click on a tool-bar button in the started program acts once: through the main loop's own
// event entry, on a frame clock the test sets, so the timing that decides it is the test's.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/main_loop.h"
#include "builds/cylinder_cone_builds.h"
#include "core/edit_mode.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "platform/keys.h"
#include "render/frame_clock.h"
#include "render/renderer.h"
#include "tests/app/loop_clicks.h"
#include "tests/app/started_program.h"
#include "ui/button.h"
#include "ui/menu.h"
#include "ui/tool_bar.h"

namespace {

double g_testNow = 0;

double testNow() {
  return g_testNow;
}

class ToolBarPress : public StartUp {
 protected:
  void SetUp() override {
    StartUp::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(startUp(options));
    g_frameClock = testNow;
    g_testNow = 100;
    ASSERT_NO_FATAL_FAILURE(newSceneFromTheFileMenu());
    ASSERT_EQ(currentScene->children.value.count, 1) << "one model with its part selected";
  }
  void TearDown() override {
    g_frameClock = programClockSeconds;
    StartUp::TearDown();
  }

  // One event through the loop, then one pass more: with a button held that pass draws a frame.
  static void mouseThenFrame(WindowEventKind kind, std::pair<int, int> at) {
    sendMouse(kind, at.first, at.second);
    mainLoopPass();
    mainLoopPass();
  }
  static int cylinderBuilds() {
    int count = 0;
    for (const Ptr<Node>& child : currentScene->children.value)
      if (auto* model = dynamic_cast<Quiltex*>(child.get()))
        for (const Ptr<Node>& build : model->build.value)
          count += dynamic_cast<CylinderBuild*>(build.get()) != nullptr;
    return count;
  }
};

// The loop draws no frame while it waits for input, so the press comes long after the last frame;
// a frame drawn between the press and the release is no reason to repeat the press. Held on, the
// button repeats a little over half a second after the press.
TEST_F(ToolBarPress, AFrameBetweenPressAndReleaseRepeatsNothingAfterAnIdleWait) {
  const std::pair<int, int> wireframe = toolBarButton(*mainToolBar, "toggleWireFrame");
  const bool before = g_wireframe != 0;
  g_testNow = 102;  // two seconds without input and so without frames
  mouseThenFrame(WindowEventKind::mouseMove, wireframe);
  mouseThenFrame(WindowEventKind::buttonDown, wireframe);
  g_testNow = 102.02;
  mainLoopPass();
  mouseThenFrame(WindowEventKind::buttonUp, wireframe);
  settle();
  EXPECT_EQ(g_wireframe != 0, !before) << "one click toggles once";

  g_testNow = 104;
  mouseThenFrame(WindowEventKind::buttonDown, wireframe);
  EXPECT_EQ(g_wireframe != 0, before);
  g_testNow = 104.3;
  mainLoopPass();
  EXPECT_EQ(g_wireframe != 0, before) << "not yet repeated";
  g_testNow = 104.56;
  mainLoopPass();
  EXPECT_EQ(g_wireframe != 0, !before) << "repeated while held";
  mouseThenFrame(WindowEventKind::buttonUp, wireframe);
  settle();
}

// The cylinder button's act turns the mode tool bar to the modelling list under the resting
// pointer. A second press there, with no move between, acts on the modelling button drawn under
// the pointer, not again on the hidden cylinder button.
TEST_F(ToolBarPress, APressAfterTheBarTurnedActsOnTheButtonShownUnderThePointer) {
  ASSERT_EQ(g_modeToolBar->buttons, &homeToolButtons);
  const std::pair<int, int> at = toolBarButton(*g_modeToolBar, "buildCylinderForSelPart");
  g_testNow = 102;
  mouseThenFrame(WindowEventKind::mouseMove, at);
  mouseThenFrame(WindowEventKind::buttonDown, at);
  mouseThenFrame(WindowEventKind::buttonUp, at);
  settle();
  ASSERT_EQ(cylinderBuilds(), 1);
  ASSERT_EQ(g_modeToolBar->buttons, &modellingToolButtons);
  ASSERT_EQ(toolBarButton(*g_modeToolBar, "toggleBoxPatchModellingMode"), at)
      << "the button now under the pointer";
  const bool boxModelling = currentScene->mode.value & kKnotCageViewModeBit;

  g_testNow = 103;
  mouseThenFrame(WindowEventKind::buttonDown, at);
  mouseThenFrame(WindowEventKind::buttonUp, at);
  settle();
  EXPECT_EQ(cylinderBuilds(), 1) << "no second cylinder";
  EXPECT_NE(bool(currentScene->mode.value & kKnotCageViewModeBit), boxModelling) << "the shown button acted";
}

}  // namespace
