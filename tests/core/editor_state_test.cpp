#include "core/editor_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct SampleToolState {
  int armedTool = 3;
  std::string lastCommand = "none";
  std::vector<int> picked;
};
SampleToolState sampleToolState;
EDITOR_STATE(sampleToolState)
}  // namespace

TEST(EditorState, ResetPutsARegisteredStructBackToItsStartUpValues) {
  sampleToolState.armedTool = 9;
  sampleToolState.lastCommand = "extrude";
  sampleToolState.picked = {1, 2, 3};
  resetEditorState();
  EXPECT_EQ(sampleToolState.armedTool, 3);
  EXPECT_EQ(sampleToolState.lastCommand, "none");
  EXPECT_TRUE(sampleToolState.picked.empty());
}
