// The whole program run, in a process of its own: start-up with a model file on the command line,
// then the close. What the run leaves in the program's statics goes with them at exit, so a fault
// there shows only after the run has returned (needs a display).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/main_window_proc.h"
#include "app/startup.h"
#include "render/renderer.h"
#include "tests/platform/device_fixture.h"
#include "tests/platform/folders_temp.h"
#include "tests/test_data.h"

namespace {

// Runs the program on the model with its documents in the folder, removes the folder and exits with
// the run's status; a crash or a sanitizer report at exit makes the status other than 0.
[[noreturn]] void runProgramAndExit(const std::string& documents, const std::string& model) {
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  useOneRenderThread();
  StartUpOptions options;
  options.commandLine = model.c_str();
  options.showWindow = false;
  options.stepSpy = [](const char* step) {
    // The model opens, then the main loop finds the close request at once.
    if (std::string(step) == "first scene") g_shellRun.quitRequested = true;
  };
  const int status = runProgram(options);
  std::error_code ignored;
  std::filesystem::remove_all(documents, ignored);
  std::exit(status);
}

TEST(ProgramRun, ClosingWithAModelOfPartsEffectsAndABuildListExitsCleanly) {
  if (!displayAvailable()) GTEST_SKIP() << "no display";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each process of the test (this one and the run's) makes a folder of its own.
  TempFolder documents;
  const std::string model = documents / "figure.qltx";
  std::filesystem::copy_file(std::string(QUILTEX_TEST_DATA) + "/sceneio/model_round_trip.qltx", model);
  EXPECT_EXIT(runProgramAndExit(documents.path(), model), testing::ExitedWithCode(0), "");
}

// An error that ends the run once the main window is up: the run is shut down as a closed one is
// (no window left) and ends with a failing status; the alarm ends a run that hangs on its way out.
[[noreturn]] void runProgramFailingAtStartUpAndExit(const std::string& documents) {
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  useOneRenderThread();
  alarm(60);
  StartUpOptions options;
  options.showWindow = false;
  options.stepSpy = [](const char* step) {
    if (std::string(step) == "clock") throw std::runtime_error("start-up failed");
  };
  const int status = runProgram(options);
  std::error_code ignored;
  std::filesystem::remove_all(documents, ignored);
  std::exit(g_mainWindow ? 2 : status);
}

TEST(ProgramRun, AnErrorThatEndsTheStartUpEndsTheProcessWithAFailingStatus) {
  if (!displayAvailable()) GTEST_SKIP() << "no display";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder documents;
  EXPECT_EXIT(runProgramFailingAtStartUpAndExit(documents.path()), testing::ExitedWithCode(1), "");
}

}  // namespace
