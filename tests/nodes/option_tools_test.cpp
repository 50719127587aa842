/*
 * Tests the option nodes, whose buttons act through g_editorHooks. Setting a button passes its
 * node to a hook, or writes a log line when no hook carries the action out. The tests put their
 * own lambdas into the hooks, record what arrives in file-level variables and put the saved hooks
 * back. The classes are also compared with their declarations, apart from the listed fields that
 * start differently.
 */
#include "nodes/option_tools.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/debug_log.h"
#include "core/editor_hooks.h"
#include "core/node_factory.h"
#include "core/node_type_registry.h"
#include "tests/nodes/node_class_checks.h"

namespace {

// The hook lambda captures nothing and reports through this variable; it is reset before each
// press so that an old result cannot pass.
Node* g_closedFor = nullptr;

TEST(OptionTools, DoneClosesTheWindowShowingTheNodeAndKeepsNoValue) {
  EditorHooks saved = g_editorHooks;
  g_editorHooks.closeWindowShowingNode = [](Node* node) { g_closedFor = node; };
  Extrude extrude;
  ConvertToPatch convert;
  for (Node* node : {static_cast<Node*>(&extrude), static_cast<Node*>(&convert)}) {
    g_closedFor = nullptr;
    // Both classes keep the done button as their last field, and the cast fails the test if
    // another kind of field takes that place.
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
  // Registers the types only if that has not happened yet, so the test can run alone or after
  // others without a second registration.
  if (builtInTypeCount == 0) registerNodeTypes();
  expectDeclaredDefaults<Extrude>();
  expectDeclaredDefaults<ConvertToPatch>();
}

// Each class against its type's declaration; the fields a constructor gives another value are
// named with the value they start at.
TEST(OptionTools, EachClassFollowsItsDeclarationAndRefusesElementIndices) {
  if (builtInTypeCount == 0) registerNodeTypes();
  struct Case {
    const char* name;
    NodeMaker make;
    // An initializer_list does not own its numbers. They live as long as the cases array below, so
    // a Case must not be copied out of it and kept.
    std::initializer_list<int> ownStart;  // fields whose start differs from the declared default
  };
  const Case cases[] = {
      {"ConvertToPatch", [] { return static_cast<Node*>(new ConvertToPatch); }, {}},
      {"ReduceCapturedPoses", [] { return static_cast<Node*>(new ReduceCapturedPoses); }, {}},
      {"TransformObj", [] { return static_cast<Node*>(new TransformObj); }, {}},
      {"TransformCP", [] { return static_cast<Node*>(new TransformCP); }, {5, 14, 22}},
      {"AnimLever", [] { return static_cast<Node*>(new AnimLever); }, {1}},
      {"PasteOptions", [] { return static_cast<Node*>(new PasteOptions); }, {}},
      {"DeleteOptions", [] { return static_cast<Node*>(new DeleteOptions); }, {}},
      {"FloorHeight", [] { return static_cast<Node*>(new FloorHeight); }, {}},
  };
  for (const Case& c : cases) {
    Ptr<Node> node = c.make(), reference = c.make();
    expectFieldTableFollowsDeclaration(*node, c.name);
    int group = 0, value = 1;
    EXPECT_THROW(node->fieldInt(group), Node*) << c.name;
    EXPECT_THROW(node->setFieldInt(group, value), Node*) << c.name;
    const NodeTypeDeclaration& declaration = *g_nodeTypeDeclarations[node->typeId()];
    for (int i = 0; i < declaration.fieldCount; ++i) {
      if (std::find(c.ownStart.begin(), c.ownStart.end(), i) != c.ownStart.end()) continue;
      const String text(declaration.entries[i].declaration);
      // Here the name can end at a space or directly at a '['. The space is stepped over, while
      // the bracket is left for parseValue as part of the value: with "name[0 1]" pos stays at 4.
      int pos = 0;
      while (text.at(unsigned(pos)) != ' ' && text.at(unsigned(pos)) != '[') ++pos;
      if (text.at(unsigned(pos)) == ' ') ++pos;
      reference->field(i)->parseValue(text, pos);
      String constructed, declared;
      node->field(i)->writeValue(constructed);
      reference->field(i)->writeValue(declared);
      EXPECT_TRUE(constructed.equals(declared)) << c.name << "." << declaration.entries[i].declaration;
    }
  }
  TransformCP tool;
  EXPECT_TRUE(tool.leverRotate.value);
  EXPECT_TRUE(tool.rotAxisZ.value);
  EXPECT_EQ(tool.leverDistance.value, (M_<float>{0.5f, 0.5f}));
}

Node* g_actionNode = nullptr;
int g_action = -1;

// The buttons and the updates that start another command hand it their action, or log that nobody
// carries it out; a push button keeps no value.
TEST(OptionTools, ButtonsAndUpdatesRunTheirCommandsOrLogThatTheyAreMissing) {
  PasteOptions paste;
  DeleteOptions remove;
  FloorHeight floor;
  ReduceCapturedPoses poses;
  struct Case {
    Field* field;
    bool value;
    Node* node;
    OptionAction action;
    const char* logged;
  };
  const Case cases[] = {
      {&paste.filter, true, &paste, OptionAction::pasteFilter, "PasteOptions filter: not available"},
      {&paste.ok, true, &paste, OptionAction::pasteKeys, "PasteOptions ok: not available"},
      {&paste.calcRot, true, &paste, OptionAction::pasteTransformFromPart,
       "PasteOptions calcRot: not available"},
      {&paste.curve, true, &paste, OptionAction::pasteCurveDistance, "PasteOptions curve: not available"},
      {&remove.filter, true, &remove, OptionAction::deleteFilter, "DeleteOptions filter: not available"},
      {&remove.ok, true, &remove, OptionAction::deleteKeys, "DeleteOptions ok: not available"},
      {&floor.zero_height, true, &floor, OptionAction::floorAtZero, "FloorHeight zero_height: not available"},
      {&floor.blaxxun_height, true, &floor, OptionAction::floorAtAvatarHeight,
       "FloorHeight blaxxun_height: not available"},
      {&poses.reduce, true, &poses, OptionAction::reduceCapturedPoses,
       "ReduceCapturedPoses reduce: not available"},
  };
  const EditorHooks saved = g_editorHooks;
  for (const Case& c : cases) {
    // The cast is unchecked, so each row must point to a single bool field.
    auto& field = static_cast<FD<bool, Single>&>(*c.field);
    // The first press runs with the saved hooks and must log; the second, after the lambda is in
    // place, must reach it with the row's node and action.
    field.set(c.value);
    const M_<String>& lines = debugLogLines();
    ASSERT_GT(lines.count, 0);
    EXPECT_TRUE(lines.data[lines.count - 1] == c.logged) << c.logged;
    g_editorHooks.optionNodeAction = [](Node* node, int action) {
      g_actionNode = node;
      g_action = action;
      return true;
    };
    field.set(c.value);
    EXPECT_EQ(g_actionNode, c.node) << c.logged;
    EXPECT_EQ(g_action, int(c.action)) << c.logged;
    // Without this the next row's first press would go to the lambda instead of the log.
    g_editorHooks = saved;
  }
  EXPECT_FALSE(paste.filter.value);
  EXPECT_FALSE(floor.zero_height.value);
  paste.curveDistance.value = 3;
  // The distance is cleared even when the field is set to false: 3 becomes 0.
  paste.curve.set(false);
  EXPECT_EQ(paste.curveDistance.value, 0) << "curve clears the distance";
}

}  // namespace
