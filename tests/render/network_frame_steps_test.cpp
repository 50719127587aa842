/*
 * Runs one frame with a pending download and both editor frame hooks set, each adding a word to a
 * shared string, so the finished string gives the order in which the frame reached them.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/download.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "render/renderer.h"

namespace {

std::string steps;

class RecordedDownload : public Download {
 public:
  bool downloadStep() override {
    steps += "download ";
    return true;
  }
};

TEST(NetworkFrameSteps, TheWalkComesBeforeTheDownloadStepAndThePollAfterIt) {
  steps.clear();
  RecordedDownload download;
  addPendingDownload(&download);
  g_editorHooks.walkFrameStep = [](double now) { steps += now > 0 ? "walk " : "no clock "; };
  g_editorHooks.sessionFrameStep = [](double) { steps += "poll"; };
  renderFrame();
  // Both hooks are globals and would otherwise run in later tests' frames.
  g_editorHooks.walkFrameStep = nullptr;
  g_editorHooks.sessionFrameStep = nullptr;
  EXPECT_EQ(steps, "walk download poll");
  EXPECT_EQ(g_downloadQue.count, 0);
}

}  // namespace
