// The timeline filter's push fields set its flags in groups; ok goes back to the paste or delete
// options it was opened from, or from the animation menu to the selected node unless that is an Anim.

#include "nodes/timeline_filter.h"

#include <gtest/gtest.h>

#include "app/option_nodes.h"
#include "app/timeline_filter_commands.h"
#include "commands/panel_openers.h"
#include "core/editor_hooks.h"
#include "core/scene.h"
#include "tests/ui/scene_tree_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/control_panel.h"

namespace {

// Drives the timeline filter through its own fields and through the paste and delete options that
// open it. SetUp installs runTimelineFilterAction as the option nodes' hook and makes the nodes;
// the tests then push buttons by calling set(true) on fields and look at the flags, at returnMode
// and at the node the panel shows. The nodes, the hook and the panel are globals, so TearDown
// drops them and the next SetUp starts from new ones.
class TimelineFilterTest : public SceneTreeTest {
 protected:
  void SetUp() override {
    SceneTreeTest::SetUp();
    resetUserInterface();
    g_editorHooks.optionNodeAction = runTimelineFilterAction;
    makeMissingOptionNodes();
    // The cast gives null when the global node is of another class, so both tests assert on it
    // before they use it.
    filter = dynamic_cast<TimelineFilter*>(g_timelineFilter.get());
    open("DEF walk Anim { }\nDEF box Transform { }\n");
  }
  void TearDown() override {
    resetUserInterface();
    nodeControlPanel.release();
    g_editorHooks.optionNodeAction = nullptr;
    for (Ptr<Node>* option : {&g_openNetFile, &g_pasteOptions, &g_deleteOptions, &g_timelineFilter})
      option->release();
    SceneTreeTest::TearDown();
  }
  // Character i is flag i: 11111110000000 means that flags 0 to 6 are set and 7 to 13 are clear.
  std::string flags() const {
    std::string text;
    for (int i = 0; i < TimelineFilter::kFlagCount; ++i) text += filter->flag(i).value ? '1' : '0';
    return text;
  }
  static Node* shown() { return nodeControlPanel ? nodeControlPanel->shownNode.get() : nullptr; }

  TimelineFilter* filter = nullptr;
};

TEST_F(TimelineFilterTest, PushFieldsSetTheFlagsInGroups) {
  ASSERT_TRUE(filter) << "the program's filter has its class";
  EXPECT_EQ(flags(), "11111111111111");
  filter->tickPartFieldsOnlyButton.set(true);
  EXPECT_EQ(flags(), "11111110000000");
  // The flags stand at 11111110000000 here, so this push has to clear 0 to 6 as well as set 7 to
  // 13: it replaces the earlier choice and does not add to it.
  filter->tickViewpointFieldsOnlyButton.set(true);
  EXPECT_EQ(flags(), "00000001111111");
  filter->tickMorphFieldOnly.set(true);
  EXPECT_EQ(flags(), "00000000000000");
  filter->selectAllFields.set(true);
  EXPECT_EQ(flags(), "11111111111111");
  EXPECT_FALSE(filter->selectAllFields.value) << "a push keeps no value";
}

TEST_F(TimelineFilterTest, OkGoesBackToWhereTheFilterWasOpenedFrom) {
  ASSERT_TRUE(filter);
  auto& paste = *g_pasteOptions;
  using IntField = FD<int, Single>;
  // These casts are unchecked: field 4 must stay the single int and field 0 the single bool
  // button. The 3 stored next is a mark that shows whether the trip through the filter keeps the
  // options' values.
  auto& steps = *static_cast<IntField*>(paste.field(4));
  steps.value = 3;
  showNodeInNodePanel(&paste);
  static_cast<FD<bool, Single>*>(paste.field(0))->set(true);  // its filter button
  EXPECT_EQ(shown(), filter);
  EXPECT_EQ(filter->returnMode, TimelineFilter::fromPasteOptions);
  filter->ok.set(true);
  EXPECT_EQ(shown(), &paste);
  EXPECT_EQ(steps.value, 3) << "the options keep their values";

  static_cast<FD<bool, Single>*>(g_deleteOptions->field(0))->set(true);
  EXPECT_EQ(filter->returnMode, TimelineFilter::fromDeleteOptions);
  filter->ok.set(true);
  EXPECT_EQ(shown(), g_deleteOptions.get());

  // From here a command opens the filter, not an options node, so what ok shows depends on the
  // selected row: box is child 1 of the scene, walk is child 0.
  currentScene->selLine.value = rowNamed("box");
  openTimelineFilterCommand();
  EXPECT_EQ(shown(), filter);
  filter->ok.set(true);
  EXPECT_EQ(shown(), currentScene->children.value[1u].get()) << "the selected node again";

  currentScene->selLine.value = rowNamed("walk");
  openTimelineFilterCommand();
  filter->ok.set(true);
  EXPECT_NE(shown(), currentScene->children.value[0u].get()) << "an Anim selected: the filter only closes";
}

}  // namespace
