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

// Each test of this pair dirties the sample struct and expects to start from its start-up values, so
// whichever of the two runs second fails if the test program does not reset before every test.
class EveryTestStartsClean : public ::testing::Test {
 protected:
  EveryTestStartsClean() {
    EXPECT_EQ(sampleToolState.armedTool, 3);
    EXPECT_EQ(sampleToolState.lastCommand, "none");
    EXPECT_TRUE(sampleToolState.picked.empty());
  }
  static void dirty() {
    sampleToolState.armedTool = 7;
    sampleToolState.lastCommand = "bevel";
    sampleToolState.picked = {4};
  }
};

TEST_F(EveryTestStartsClean, OneEditIsGoneWhenTheNextTestStarts) {
  dirty();
}

TEST_F(EveryTestStartsClean, AnotherEditIsGoneWhenTheNextTestStarts) {
  dirty();
}
