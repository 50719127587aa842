// Scene files written for other programs, opened through the program's own open path and drawn by
// its frame: the first Viewpoint places the camera after every open, Page Down steps to the next
// one, two-sided coloured shapes show their colours from both sides, and clocks routed through
// interpolators move a shape or the camera while the scene is open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editor_commands.h"
#include "app/main_window_proc.h"
#include "app/open_file.h"
#include "app/view_3d_window.h"
#include "commands/edit_modes.h"
#include "commands/key_dispatch.h"
#include "core/global_lists.h"
#include "core/held_keys.h"
#include "core/scene.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "nodes/settings.h"
#include "nodes/viewpoint.h"
#include "platform/keys.h"
#include "render/frame_clock.h"
#include "render/renderer.h"
#include "tests/app/shell_folders.h"
#include "tests/platform/device_fixture.h"
#include "tests/test_data.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_list.h"

namespace {

constexpr int kSize = 96;

enum class Hue { red, green, blue };

bool shows(uint32_t pixel, Hue hue) {
  const Rgb c = rgbOf(pixel);
  switch (hue) {
    case Hue::red: return c.r > 120 && c.g < 60 && c.b < 60;
    case Hue::green: return c.g > 120 && c.r < 60 && c.b < 60;
    case Hue::blue: return c.b > 120 && c.r < 60 && c.g < 60;
  }
  return false;
}

// The time the frames are drawn at, in seconds: the scenes' clocks start at 0.
double g_testTime = 0;
double testTime() {
  return g_testTime;
}

// Where a colour shows in a frame: how many pixels, and their mean column (-1 for none).
struct Patch {
  int count = 0;
  float column = -1;
};

class OpenedScenePixels : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("opened scene pixels", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
    settingsNode = new Settings;
    currentScene = new Scene();
    g_frameClock = testTime;
    resetUserInterface();
    view3DWindow->resize(kSize, kSize);
    showWindowOnTop(view3DWindow.get());
  }
  void TearDown() override {
    if (window) {
      clearKeyMaps();
      heldKeys().clear();
      resetUserInterface();
      sceneTreeRows.releaseStorage();
      visibleSceneTreeRows.releaseStorage();
      g_animationsEnabled = true;
      g_frameClock = programClockSeconds;
      currentScene = Ptr<Scene>();
      scriptFunctions.releaseStorage();
      scriptMemberFunctions.releaseStorage();
      shutdownRenderer();
      g_mainWindow = nullptr;
    }
    ShellFolders::TearDown();
  }

  static bool open(const char* name) {
    return openFileByPath(String((std::string(QUILTEX_TEST_DATA) + "/scenes/" + name).c_str()));
  }

  // The frames at the time that a clock's routes need to reach the picture (a route set after its
  // target drew shows in the next frame), then the frame read back.
  static std::vector<uint32_t> drawnFrame(double seconds = 0) {
    g_testTime = seconds;
    for (int frame = 0; frame < 3; ++frame) renderFrame();
    std::vector<uint32_t> pixels;
    g_device->readBackBuffer(pixels);
    return pixels;
  }

  static Patch patchOf(const std::vector<uint32_t>& pixels, Hue hue) {
    Patch patch;
    if (pixels.size() != size_t(kSize) * kSize) return patch;
    double columns = 0;
    for (int row = 0; row < kSize; ++row)
      for (int column = 0; column < kSize; ++column)
        if (shows(pixels[size_t(row) * kSize + size_t(column)], hue)) {
          columns += column;
          ++patch.count;
        }
    if (patch.count) patch.column = float(columns / patch.count);
    return patch;
  }

  static void pageDown() {
    WindowEvent event;
    event.kind = WindowEventKind::keyDown;
    event.key = event.sidedKey = vkPageDown;
    handleWindowEvent(event);
  }

  std::unique_ptr<MainWindow> window;
};

constexpr float kMiddle = kSize / 2.0f;

// The front viewpoint puts the red box left and the blue one right; the one from behind swaps them.
// Opening the file again binds its first viewpoint again rather than keeping the camera it left.
TEST_F(OpenedScenePixels, TheFirstViewpointPlacesTheCameraAndPageDownStepsToTheNext) {
  installShortcutKeys();
  // The camera the program starts with looks along the boxes' row from far to the side.
  currentScene->viewOrientation = Rotation{0, 1, 0, 1.5708f};
  ASSERT_TRUE(open("two_viewpoints.wrl"));
  std::vector<uint32_t> frame = drawnFrame();
  Patch red = patchOf(frame, Hue::red), blue = patchOf(frame, Hue::blue);
  ASSERT_GT(red.count, 20) << "the red box is drawn";
  ASSERT_GT(blue.count, 20) << "the blue box is drawn";
  EXPECT_LT(red.column, kMiddle) << "seen from the front, red is on the left";
  EXPECT_GT(blue.column, kMiddle) << "and blue on the right";

  // The 3D view takes Page Down in the editing modes; the scene opened in home mode.
  setModellingMode();
  pageDown();
  EXPECT_EQ(currentViewpointIndex, 1);
  frame = drawnFrame();
  red = patchOf(frame, Hue::red), blue = patchOf(frame, Hue::blue);
  ASSERT_GT(red.count, 20);
  ASSERT_GT(blue.count, 20);
  EXPECT_GT(red.column, kMiddle) << "seen from behind, red is on the right";
  EXPECT_LT(blue.column, kMiddle) << "and blue on the left";

  ASSERT_TRUE(open("two_viewpoints.wrl"));
  EXPECT_EQ(currentViewpointIndex, 0);
  frame = drawnFrame();
  EXPECT_LT(patchOf(frame, Hue::red).column, kMiddle) << "the opened scene's first viewpoint again";
  EXPECT_GT(patchOf(frame, Hue::blue).column, kMiddle);
}

// Two quads drawn from both sides with a colour per vertex, a shape (red, left) and a humanoid's skin
// (green, right, placed by its joint): each side is lit by its own normal, so both show their colours
// from the front and, swapped, from behind, rather than black.
TEST_F(OpenedScenePixels, TwoSidedColouredShapesShowTheirColoursFromBothSides) {
  installShortcutKeys();
  ASSERT_TRUE(open("two_sided_colours.wrl"));
  std::vector<uint32_t> frame = drawnFrame();
  Patch red = patchOf(frame, Hue::red), green = patchOf(frame, Hue::green);
  ASSERT_GT(red.count, 100) << "the shape shows red from the front";
  ASSERT_GT(green.count, 100) << "the skin shows green from the front";
  EXPECT_LT(red.column, kMiddle);
  EXPECT_GT(green.column, kMiddle) << "the skin's joint moves it right";

  setModellingMode();
  pageDown();
  ASSERT_EQ(currentViewpointIndex, 1);
  frame = drawnFrame();
  red = patchOf(frame, Hue::red), green = patchOf(frame, Hue::green);
  ASSERT_GT(red.count, 100) << "the shape shows red from behind";
  ASSERT_GT(green.count, 100) << "the skin shows green from behind";
  EXPECT_GT(red.column, kMiddle) << "seen from behind, the sides swap";
  EXPECT_LT(green.column, kMiddle) << "and the skin's back side follows its joint too";
}

// A box under a Transform whose translation a PositionInterpolator takes from a looping clock: with
// no input, the frame half a second later shows it elsewhere.
TEST_F(OpenedScenePixels, AClockRoutedThroughAnInterpolatorMovesTheShape) {
  ASSERT_TRUE(open("moving_box.wrl"));
  const Patch start = patchOf(drawnFrame(0), Hue::red);  // fraction 0: the box stands at x = -2
  ASSERT_GT(start.count, 20) << "the box is drawn";
  EXPECT_LT(start.column, kMiddle - 8);
  const Patch later = patchOf(drawnFrame(0.5), Hue::red);  // a quarter of the two-second cycle: x = 0
  ASSERT_GT(later.count, 20);
  EXPECT_NEAR(later.column, kMiddle, 3);
  EXPECT_GT(later.column - start.column, 8) << "moved right";
}

// An X3D classic scene whose only Viewpoint flies past a green box: the box is drawn and its place
// in the window follows the camera.
TEST_F(OpenedScenePixels, AViewpointDrivenByInterpolatorsChangesThePictureOverTime) {
  ASSERT_TRUE(open("flying_camera.x3dv"));
  // A quarter of the four-second flight: the camera passes in front of the box.
  const Patch middle = patchOf(drawnFrame(1), Hue::green);
  ASSERT_GT(middle.count, 20) << "the box is drawn, not only the background";
  EXPECT_LT(middle.count, kSize * kSize / 8) << "seen from ten units away, it fills a small part of the window";
  EXPECT_NEAR(middle.column, kMiddle, 3) << "straight ahead";
  const Patch start = patchOf(drawnFrame(0), Hue::green);  // the flight's start: the camera stands left
  ASSERT_GT(start.count, 0);
  EXPECT_GT(start.column - middle.column, 4) << "seen from the left, the box lies right of where it was";
}

}  // namespace
