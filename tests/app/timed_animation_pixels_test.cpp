// A model file whose TimeSensor handler moves an animation's slider, drawn by the program's own frame:
// the clock's fraction reaches the animation, whose onFrame binding turns the part by its keyed angle.

#include <gtest/gtest.h>

#include <cmath>

#include "anim/anim.h"
#include "app/chosen_files.h"
#include "core/global_lists.h"
#include "core/scene.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "nodes/sensors.h"
#include "platform/clock.h"
#include "render/renderer.h"
#include "sceneio/import_scene.h"
#include "tests/app/shell_folders.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_list.h"

namespace {

constexpr int kSize = 64;

// A triangle pointing right from the origin, turned about z by half a turn per half clip.
const char* const kTimedModel =
    "#VRML V2.0 utf8\n"
    "DEF m Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
    "skeleton DEF arm ImmediatePart { color [ 1 0 0 1 0 0 1 0 0 ] coord [0 -0.2 0, 0.9 0 0, 0 0.2 0] } }\n"
    "DEF walk Anim { period 1 children [ DEF turn OrientationInterpolator { key [0 0.5 1]\n"
    "keyValue [0 0 1 0, 0 0 1 3.14159, 0 0 1 6.28318] } ]\n"
    "void onFrame(float v){\nturn.set_fraction = v;\narm.rotation = turn.value_changed;\n}\n}\n"
    "DEF clock TimeSensor { loop TRUE cycleInterval 1000\n"
    "void on_fraction_changed(float v, double t){\nwalk.slider = v;\n}\n}\n";

class TimedAnimationPixels : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    if (!displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    window = hiddenTestWindow("timed animation", kSize);
    ASSERT_TRUE(window) << MainWindow::error();
    g_mainWindow = window.get();
    ASSERT_TRUE(InitRender());
    settingsNode = new Settings;
    resetUserInterface();
  }
  void TearDown() override {
    if (window) {
      resetUserInterface();
      sceneTreeRows.releaseStorage();
      visibleSceneTreeRows.releaseStorage();
      currentScene = Ptr<Scene>();
      scriptFunctions.releaseStorage();
      scriptMemberFunctions.releaseStorage();
      shutdownRenderer();
      g_mainWindow = nullptr;
    }
    ShellFolders::TearDown();
  }

  TimeSensor& clock() {
    M_<Ptr<Node>> nodes;
    collectNodesUnder(currentScene.get(), nodes);
    for (const Ptr<Node>& node : nodes)
      if (auto* sensor = dynamic_cast<TimeSensor*>(node.get())) return *sensor;
    throw "no clock";
  }

  // The clock started long enough ago to stand at the fraction; the frames after it draw the pose.
  // Answers the mean column and row of the drawn pixels, (-1, -1) when none is drawn.
  std::pair<float, float> drawnCentreAt(double fraction) {
    clock().startTime.value = millisecondClock() * 0.001 - fraction * clock().cycleInterval.value;
    for (int frame = 0; frame < 3; ++frame) renderFrame();
    std::vector<uint32_t> pixels;
    if (!g_device->readBackBuffer(pixels)) return {-1, -1};
    double columns = 0, rows = 0;
    int count = 0;
    for (int row = 0; row < kSize; ++row)
      for (int column = 0; column < kSize; ++column)
        if (colorNear(pixels[size_t(row) * kSize + size_t(column)], {255, 0, 0}, 60)) {
          columns += column;
          rows += row;
          ++count;
        }
    if (!count) return {-1, -1};
    return {float(columns / count), float(rows / count)};
  }

  std::unique_ptr<MainWindow> window;
};

TEST_F(TimedAnimationPixels, TheClocksHandlerPlaysTheAnimationAtTheKeyedAngles) {
  documents.write("timed.qltx", kTimedModel);
  ASSERT_TRUE(openFileByExtension(false, String((documents / "timed.qltx").c_str())));
  const auto [rightX, rightY] = drawnCentreAt(0);
  ASSERT_GE(rightX, 0) << "the part is drawn";
  const auto [upX, upY] = drawnCentreAt(0.25);
  const auto [leftX, leftY] = drawnCentreAt(0.5);
  EXPECT_GT(rightX, kSize / 2.0f + 2) << "no turn: the triangle points right";
  EXPECT_LT(upY, kSize / 2.0f - 2) << "a quarter turn: it points up";
  EXPECT_NEAR(upX, kSize / 2.0f, 3);
  EXPECT_LT(leftX, kSize / 2.0f - 2) << "half a turn: it points left";
  EXPECT_NEAR(leftY, rightY, 2);
  auto* walk = dynamic_cast<Anim*>(currentScene->children.value[1u].get());
  ASSERT_NE(walk, nullptr);
  EXPECT_NEAR(walk->slider.value, 0.5f, 0.001f);
}

}  // namespace
