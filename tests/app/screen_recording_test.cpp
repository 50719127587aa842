// F11 as a user presses it: the program starts on a scene, F11 starts the recorder (its clock the
// sound input, SDL's file driver here), the main loop draws a frame per tick, and F11 again writes
// the frames into a time-named folder under the screenshot folder (needs a display).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/data_folders.h"
#include "app/global_objects.h"
#include "app/main_loop.h"
#include "app/main_window_proc.h"
#include "app/recovery.h"
#include "app/startup.h"
#include "nodes/settings.h"
#include "media/screen_recorder.h"
#include "platform/device.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "render/renderer.h"
#include "tests/app/loop_clicks.h"
#include "tests/app/shell_folders.h"
#include "tests/platform/device_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/message_window.h"

namespace {

// A red square filling the middle of the view.
constexpr const char* kRedSquare =
    "#VRML V2.0 utf8\n"
    "Shape {\n"
    "  appearance Appearance { material Material { diffuseColor 1 0 0 emissiveColor 1 0 0 } }\n"
    "  geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] }\n"
    "    coordIndex [ 0 1 2 3 -1 ] solid FALSE }\n"
    "}\n";

class ScreenRecording : public ShellFolders {
 protected:
  void SetUp() override {
    if (!displayAvailable()) GTEST_SKIP() << "no display";
    useOneRenderThread();
    ShellFolders::SetUp();
    shutDownSound();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", (documents / "in.raw").c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (documents / "out.raw").c_str(), 1);
    documents.write("in.raw", std::string(2000000, '\0'));
    resetUserInterface();
    createGlobalObjects();
    options.showWindow = false;
    // A small view keeps the ring and the written frames small.
    options.stepSpy = [](const char* step) {
      if (std::string(step) == "3D view size" && settingsNode) settingsNode->win3dSize.value = {320, 240};
    };
  }
  void TearDown() override {
    if (!displayAvailable()) return;
    if (g_mainWindow) shutDown();
    closeRecoverySession();
    clearCurrentMessageWin();
    resetUserInterface();
    releaseGlobalObjects();
    shutDownSound();
    unsetenv("SDL_AUDIODRIVER");
    ShellFolders::TearDown();
  }

  static void pressKey(int key) {
    for (WindowEventKind kind : {WindowEventKind::keyDown, WindowEventKind::keyUp}) {
      WindowEvent event;
      event.kind = kind;
      event.key = key;
      g_mainWindow->pushSyntheticEvent(event);
    }
  }

  StartUpOptions options;
};

}  // namespace

TEST_F(ScreenRecording, F11TwiceWritesTheDrawnSceneAsNumberedFrames) {
  const std::string scene = documents / "square.wrl";
  std::ofstream(scene) << kRedSquare;
  options.commandLine = scene.c_str();
  ASSERT_TRUE(startUp(options));
  pressKey(vkFunction(11));
  runLoopFor(0.8);
  ASSERT_TRUE(screenRecorder().recording) << (messages.requests().empty() ? "" : messages.requests().back().text);
  // About 25 frames a second; a loaded machine may take longer for the first few.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (screenRecorder().ringIndex <= 3 && std::chrono::steady_clock::now() < giveUp) mainLoopPass();
  EXPECT_GT(screenRecorder().ringIndex, 3) << "the recorder takes frames while the scene draws";
  pressKey(vkFunction(11));
  runLoopFor(0.05);
  EXPECT_FALSE(screenRecorder().recording);

  std::vector<std::filesystem::path> folders;
  for (const auto& entry : std::filesystem::directory_iterator(g_dataFolders.screenshot.text()))
    folders.push_back(entry.path());
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].filename().string().size(), 13u) << folders[0];
  DecodedImage newest, oldest;
  ASSERT_TRUE(decodePngFile((folders[0] / "0249.png").string(), newest));
  ASSERT_TRUE(decodePngFile((folders[0] / "0000.png").string(), oldest));
  EXPECT_EQ(newest.width, 320);
  const std::uint32_t centre = newest.pixels[std::size_t(newest.height / 2) * newest.width + newest.width / 2];
  EXPECT_EQ(centre & 0xFFFFFF, 0xFF0000u) << std::hex << centre;
  EXPECT_EQ(oldest.pixels[0] & 0xFFFFFF, 0xFFFFFFu) << "not yet recorded: white";
}
