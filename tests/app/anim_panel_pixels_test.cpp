// The animation panel over the 3D view in the program's own frames: a slider drag through the input
// layer and the pause button's play move the slider's picture and turn the keyed part in the
// read-back pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "anim/anim.h"
#include "app/chosen_files.h"
#include "commands/anim_control_panel.h"
#include "core/global_lists.h"
#include "core/scene.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "platform/clock.h"
#include "render/renderer.h"
#include "tests/app/shell_folders.h"
#include "tests/platform/device_fixture.h"
#include "tests/sceneio/node_named.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_list.h"

namespace {

constexpr int kSize = 400;

// A triangle pointing right from the origin, turned about z by half a turn at the clip's middle.
const char* const kTurningPart =
    "#VRML V2.0 utf8\n"
    "DEF m Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
    "skeleton DEF arm ImmediatePart { color [ 1 0 0 1 0 0 1 0 0 ] coord [0 -0.2 0, 0.9 0 0, 0 0.2 0] } }\n"
    "DEF walk Anim { period 1 zoom 1 children [ DEF turn OrientationInterpolator { key [0 0.5 1]\n"
    "keyValue [0 0 1 0, 0 0 1 3.14159, 0 0 1 6.28318] } ]\n"
    "void onFrame(float v){\nturn.set_fraction = v;\narm.rotation = turn.value_changed;\n}\n}\n";

class AnimPanelPixels : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("animation panel", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
    settingsNode = new Settings;
    resetUserInterface();
    g_clientWidth = g_clientHeight = kSize;
  }
  void TearDown() override {
    if (window) {
      resetUserInterface();
      releaseAnimControlPanel();
      sceneTreeRows.releaseStorage();
      visibleSceneTreeRows.releaseStorage();
      animList.resize(0);
      currentScene = Ptr<Scene>();
      scriptFunctions.releaseStorage();
      scriptMemberFunctions.releaseStorage();
      shutdownRenderer();
      g_mainWindow = nullptr;
    }
    ShellFolders::TearDown();
  }

  // A few frames, then the frame's pixels.
  static std::vector<uint32_t> drawn() {
    for (int frame = 0; frame < 3; ++frame) renderFrame();
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(g_device->readBackBuffer(pixels));
    return pixels;
  }
  // The mean column of the part's red pixels above the panel; -1 when none.
  static float partColumn(const std::vector<uint32_t>& pixels, int panelTop) {
    double columns = 0;
    int count = 0;
    for (int row = 0; row < panelTop; ++row)
      for (int column = 0; column < kSize; ++column)
        if (colorNear(pixels[size_t(row) * kSize + size_t(column)], {255, 0, 0}, 60)) {
          columns += column;
          ++count;
        }
    return count ? float(columns / count) : -1;
  }
  // Whether the panel's row under the slider differs between two frames at the column.
  static bool differsAt(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int column, int row) {
    for (int x = column - 3; x <= column + 3; ++x)
      if (a[size_t(row) * kSize + size_t(x)] != b[size_t(row) * kSize + size_t(x)]) return true;
    return false;
  }

  // Whether the slider's picture stands out at the column: a knob of strongly coloured pixels in
  // the slider's rows, where the panel behind it is white and grey.
  static bool sliderKnobAt(const std::vector<uint32_t>& pixels, int column, int panelTop) {
    int coloured = 0;
    for (int row = panelTop + 26; row < panelTop + 42; ++row)
      for (int x = column - 10; x < column + 10; ++x) {
        const Rgb c = rgbOf(pixels[size_t(row) * kSize + size_t(x)]);
        coloured += std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 80;
      }
    return coloured > 100;
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(AnimPanelPixels, ASliderDragAndPlayMoveTheSliderAndTurnThePart) {
  documents.write("turning.qltx", kTurningPart);
  ASSERT_TRUE(openFileByExtension(false, String((documents / "turning.qltx").c_str())));
  Anim& walk = nodeNamedUnder<Anim>(currentScene.get(), "walk");
  showAnimInPanel(&walk);
  AnimControlPanel& panel = animControlPanel();
  panel.x = 0;
  panel.y = kSize - panel.height;
  walk.evaluateOnce = 1;
  const std::vector<uint32_t> before = drawn();
  const float right = partColumn(before, panel.y);
  ASSERT_GE(right, 0) << "the part is drawn";
  EXPECT_GT(right, kSize / 2.0f + 2) << "at the start the triangle points right";

  // The slider dragged to the middle: the part points left, the slider's picture moved there.
  const int sliderRow = panel.y + 34;
  const int middle = 12 + panel.timeline->trackWidth / 2;
  routeMouseMove(panel.slider->x + 10, sliderRow);
  routeLeftDown(panel.slider->x + 10, sliderRow);
  routeMouseMove(middle, sliderRow);
  tickLiveCallBacks();
  routeLeftUp(middle, sliderRow);
  EXPECT_NEAR(walk.slider.value, 0.5f, 0.02f);
  const std::vector<uint32_t> dragged = drawn();
  EXPECT_LT(partColumn(dragged, panel.y), kSize / 2.0f - 2) << "half a turn: it points left";
  EXPECT_TRUE(differsAt(before, dragged, middle, sliderRow)) << "the slider's picture moved";
  EXPECT_TRUE(sliderKnobAt(dragged, middle, panel.y)) << "the slider shows as a knob";

  // Play from the start (the pause button resumes) in a clip of 4 s: a second later the part has
  // turned by a quarter (more while frames come slowly, never past the half).
  walk.period.value = 4;
  walk.slider.set(0);
  drawn();  // the moved slider is evaluated while the clip stands
  routeMouseMove(panel.x + panel.pauseButton->x + 5, panel.y + 5);
  routeLeftDown(panel.x + panel.pauseButton->x + 5, panel.y + 5);
  routeLeftUp(panel.x + panel.pauseButton->x + 5, panel.y + 5);
  EXPECT_TRUE(walk.play.value);
  walk.startTime = millisecondClock() * 0.001 - 1;
  const std::vector<uint32_t> playing = drawn();
  EXPECT_LT(partColumn(playing, panel.y), right - 2) << "turned away from pointing right";
  EXPECT_GT(walk.slider.value, 0.2f);
  EXPECT_LT(walk.slider.value, 0.6f);
  EXPECT_TRUE(differsAt(dragged, playing, middle, sliderRow)) << "the slider's picture left the middle";
}

}  // namespace
