#include "nodes/option_tools.h"

#include <gtest/gtest.h>

#include "core/editor_hooks.h"
#include "core/node_type_registry.h"
#include "tests/nodes/declared_defaults.h"

namespace {

Node* g_closedFor = nullptr;

TEST(OptionTools, DoneClosesTheWindowShowingTheNodeAndKeepsNoValue) {
  EditorHooks saved = g_editorHooks;
  g_editorHooks.closeWindowShowingNode = [](Node* node) { g_closedFor = node; };
  Extrude extrude;
  ConvertToPatch convert;
  for (Node* node : {static_cast<Node*>(&extrude), static_cast<Node*>(&convert)}) {
    g_closedFor = nullptr;
    auto* done = dynamic_cast<DoneButton*>(node->field(node->fieldCount() - 1));
    ASSERT_NE(done, nullptr);
    done->set(true);
    EXPECT_EQ(g_closedFor, node);
    EXPECT_FALSE(done->value);
  }
  g_editorHooks = saved;
  extrude.done.set(true);  // no window shows it: nothing to close
  EXPECT_FALSE(extrude.done.value);
}

TEST(OptionTools, TheOptionNodesStartWithTheirDeclaredDefaults) {
  if (builtInTypeCount == 0) registerNodeTypes();
  expectDeclaredDefaults<Extrude>();
  expectDeclaredDefaults<ConvertToPatch>();
}

}  // namespace
