#include "render/network_frame_steps.h"

#include <gtest/gtest.h>

#include <string>

#include "core/download.h"
#include "core/global_lists.h"
#include "render/live_formant_frame_step.h"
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

TEST(NetworkFrameSteps, TheWalkComesBeforeTheDownloadStepThenThePollAndTheLiveFormant) {
  steps.clear();
  RecordedDownload download;
  addPendingDownload(&download);
  g_walkFrameStep = [](double now) { steps += now > 0 ? "walk " : "no clock "; };
  g_sessionFrameStep = [](double) { steps += "poll "; };
  g_liveFormantFrameStep = [] { steps += "formant"; };
  renderFrame();
  g_walkFrameStep = nullptr;
  g_sessionFrameStep = nullptr;
  g_liveFormantFrameStep = nullptr;
  EXPECT_EQ(steps, "walk download poll formant");
  EXPECT_EQ(g_downloadQue.count, 0);
}

}  // namespace
