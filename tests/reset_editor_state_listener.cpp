// Every test starts from the editor's start-up state: a listener, compiled into each test program,
// runs resetEditorState() when a test starts, before its fixture is made and set up, so a fixture's
// SetUp builds on clean state and no test sees what an earlier one (in any order) left behind.
#include <gtest/gtest.h>

#include "core/editor_state.h"

namespace {
class EditorStateResetListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { resetEditorState(); }
  // What the last test left goes while the registries its nodes leave still stand, not among the
  // program's static destructors.
  void OnTestProgramEnd(const testing::UnitTest&) override { resetEditorState(); }
};

// Appended before main, so that it also holds with the framework's own main. The listener list owns
// the listener; registering it keeps no state here.
[[gnu::constructor]] void appendResetListener() {
  testing::UnitTest::GetInstance()->listeners().Append(new EditorStateResetListener);
}
}  // namespace
