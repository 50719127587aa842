// Typing over script rows of the scene tree: a variable's declaration is re-read or retyped, a
// function's head replaced, and an edit that does not decode changes nothing.

#include "sceneio/scene_tree_script_edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/node_classes.h"
#include "core/editor_hooks.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "platform/message_box.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "sceneio/scene_tree_naming.h"
#include "script/scene_scripts.h"
#include "script/script_entry.h"

namespace {

// Rows: 0 the scene, 1 "float speed", 2 "M_Float keys", 3 the function step, 4 its line.
class SceneTreeScriptEdit : public ::testing::Test {
 protected:
  // Hooks are copied whole before two of them are replaced, since g_editorHooks outlives the
  // fixture and the destructor puts the copy back. Both hooks stand before the text is parsed, so
  // an edit that asks for a compile or a new listing reaches the functions of this test. Cutting
  // the node type table to the built-in types drops types that an earlier test added.
  SceneTreeScriptEdit() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    resizeNodeTypeTable(builtInTypeCount);
    savedHooks = g_editorHooks;
    g_editorHooks.compileSceneScripts = [] { compileSceneScriptFunctions(); };
    g_editorHooks.rebuildSceneTree = listScene;
    previousSink = setMessageSink(&messages);
    previousScene = currentScene;
    currentScene = parseSceneText(
        String("float speed = 2.5;\nM_Float keys = M_Float(1, 2);\nvoid step() {\nspeed = speed + 1;\n}\n"));
    listScene();
    compileSceneScriptFunctions();
  }
  // Rows, reader state and both script lists are emptied while the test's scene is still current;
  // only then do the former scene, message sink and hooks return. The sink must be put back here
  // because messages is a member and dies with the fixture.
  ~SceneTreeScriptEdit() override {
    sceneTreeRows.releaseStorage();
    resetReaderState();
    resizeScriptFunctionList(0);
    resizeScriptVariableList(0);
    currentScene = previousScene;
    setMessageSink(previousSink);
    g_editorHooks = savedHooks;
  }

  // The scene's children, each compiled function followed by its lines.
  static void listScene() {
    // Each listing starts from nothing, so row numbers count from 0 again and the old rows let go
    // of their nodes.
    sceneTreeRows.releaseStorage();
    addRow(currentScene.get(), -1, 0);
    for (const Ptr<Node>& child : currentScene->children.value) {
      // Taken before addRow, the count is the index the child's own row is about to get, and its
      // code lines name that index as their parent.
      const int row = sceneTreeRows.count;
      addRow(child.get(), 0, 1);
      // A function that is not compiled gets its head row only, so when it is the scene's last
      // child its row is the last of the list.
      if (auto* function = dynamic_cast<Function*>(child.get()); function && function->compiled)
        for (const Ptr<CodeLine>& line : function->lines) addRow(line.get(), row, 2);
    }
  }
  static void addRow(Node* node, int parent, int depth) {
    SceneTreeListItem item;
    item.node = node;
    item.parentRow = parent;
    item.depth = depth;
    sceneTreeRows.append(item);
  }

  // endSceneTreeEdit receives only the text; the row it applies to travels in the scene's selLine,
  // which must be set first. The answer is the text the row shows afterwards: the accepted text
  // or, after a refusal, the former one.
  std::string typeOver(int row, const char* text) {
    currentScene->selLine.value = row;
    return endSceneTreeEdit(String(text)).text();
  }
  std::string lastMessage() const {
    return messages.requests().empty() ? "" : messages.requests().back().text;
  }
  Node* child(int i) const { return currentScene->children.value.data[i].get(); }
  // The scene's text holds one function, and functions made by a test are appended behind it, so
  // index 0 stays step.
  Function& step() const { return *scriptFunctions[0u]; }
  // The cast to a reference throws std::bad_cast when the node is no variable, which fails the
  // test instead of reading a wrong type.
  static std::string declaration(Node* node) {
    return dynamic_cast<G_Variable&>(*node).declarationText().text();
  }

  EditorHooks savedHooks;
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
  Ptr<Scene> previousScene;
};

TEST_F(SceneTreeScriptEdit, AVariablesOwnTypeReReadsItsDeclarationAndTheCodeFollows) {
  ASSERT_TRUE(step().compiled);
  Node* speed = child(0);
  EXPECT_EQ(typeOver(1, "  float pace = 10"), "float pace = 10");
  EXPECT_EQ(child(0), speed);  // the same node, re-read
  EXPECT_TRUE(messages.requests().empty()) << lastMessage();
  // The code addresses the variable itself: it is written under the new name and still runs on it.
  ASSERT_TRUE(step().compiled);
  EXPECT_NE(std::string(step().definition.text()).find("pace = pace + 1"), std::string::npos)
      << step().definition.text();
  // The typed declaration set the value to 10, and one run of "pace = pace + 1" makes it 11. A
  // function still bound to another variable would leave 10 here.
  EXPECT_EQ(callScriptFunction(step()).error, 0);
  EXPECT_EQ(static_cast<V_S_Float*>(speed)->value.value, 11.0f);
}

TEST_F(SceneTreeScriptEdit, AnotherTypeWordPutsANewVariableInTheRowsPlace) {
  Node* speed = child(0);
  EXPECT_EQ(typeOver(1, "int speed = 7"), "int speed = 7");
  auto* retyped = dynamic_cast<V_S_Int32*>(child(0));
  ASSERT_NE(retyped, nullptr);
  EXPECT_EQ(retyped->value.value, 7);
  EXPECT_EQ(scriptVariables[0u].get(), retyped);
  EXPECT_EQ(scriptVariables.count, 2);
  // The test keeps no Ptr to the replaced node, so speed serves only as an address to compare and
  // is not dereferenced.
  EXPECT_NE(scriptVariables[1u].get(), speed);  // the old variable has left the list
  ASSERT_TRUE(step().compiled);
  callScriptFunction(step());
  // The new int starts at 7 and one run makes it 8, which shows that the recompiled function
  // writes to the new variable.
  EXPECT_EQ(retyped->value.value, 8);

  // A list row retyped to a single, without a type word nothing happens.
  EXPECT_EQ(typeOver(2, "Vec3f keys = Vec3f(1, 2, 3)"), "Vec3f keys = Vec3f(1, 2, 3)");
  EXPECT_NE(dynamic_cast<V_S_Vec3f*>(child(1)), nullptr);
  EXPECT_EQ(scriptVariables.count, 2);
  // Without a type word the edit is dropped silently: the former declaration comes back and no
  // message is sent. The text carries the typed 7, although the run above had brought the value to
  // 8.
  EXPECT_EQ(typeOver(1, "speed = 3"), "int speed = 7");
  EXPECT_EQ(typeOver(1, ""), "int speed = 7");
  EXPECT_TRUE(messages.requests().empty()) << lastMessage();
}

TEST_F(SceneTreeScriptEdit, ADeclarationThatDoesNotDecodeChangesNothing) {
  // In order: an initial value that is no number, none at all, a missing name, a surplus token,
  // nothing after the equals sign, and an unclosed list. The last two also name another type than
  // the row's, so a retyping that fails must not have replaced the node either.
  const char* const refused[] = {"float speed = x",   "float speed", "float = 2",
                                 "float speed = 2 3", "int speed =", "M_Float keys = M_Float(1,"};
  Node* speed = child(0);
  for (const char* text : refused) {
    // A fresh sink for each text keeps the message of the round before from satisfying the check
    // of this one.
    messages = RecordingMessageSink();
    EXPECT_EQ(typeOver(1, text), "float speed = 2.5") << text;
    EXPECT_EQ(lastMessage(), "unable to decode initialization of variable") << text;
    EXPECT_EQ(child(0), speed) << text;
    EXPECT_EQ(declaration(child(0)), "float speed = 2.5") << text;
    EXPECT_EQ(scriptVariables[0u].get(), speed) << text;
  }
  EXPECT_TRUE(step().compiled);
}

TEST_F(SceneTreeScriptEdit, AFunctionsHeadIsReplacedOrTheEditTakenBack) {
  // Only the head is typed; the body stays as it was, which the run at the end of the test
  // confirms.
  EXPECT_EQ(typeOver(3, "void advance()"), "void advance()");
  EXPECT_EQ(std::string(step().functionName.text()), "advance");
  ASSERT_TRUE(step().compiled);
  EXPECT_TRUE(messages.requests().empty()) << lastMessage();

  // A parameter without a name, a head that brings its own body, an unclosed parameter list and an
  // unknown parameter type.
  const char* const refused[] = {"void advance(float)", "void advance() { speed = 0; }", "int advance(",
                                 "void advance(Vec9f by)"};
  for (const char* text : refused) {
    messages = RecordingMessageSink();
    EXPECT_EQ(typeOver(3, text), "void advance()") << text;
    EXPECT_EQ(lastMessage(), "unable to decode script") << text;
    EXPECT_EQ(std::string(step().functionName.text()), "advance") << text;
    EXPECT_TRUE(step().compiled) << text;
  }
  callScriptFunction(step());
  // This is the only run of the function: 2.5 + 1 gives 3.5, so neither the accepted head nor the
  // refused ones touched the body or the variable.
  EXPECT_EQ(static_cast<V_S_Float*>(child(0))->value.value, 3.5f);
}

// A Function just dropped into the scene has no text: the head typed over its row gives it one with
// an empty body, and each new line of the body takes the statement typed over its row.
TEST_F(SceneTreeScriptEdit, AFunctionWithoutTextTakesAHeadAndThenItsBodyLineByLine) {
  Ptr<Function> made = new Function;
  currentScene->children.value.append(made.get());
  appendScriptFunction(made.get());
  listScene();
  // Rows 0 to 4 are the scene, two variables, step and its line. The new function is not compiled
  // and has no line rows, so it is the last row, 5.
  const int row = sceneTreeRows.count - 1;

  const char* const refused[] = {"float twice(float x) { return x * 2; }", "float twice(float x);",
                                 "float twice(", "float twice(Vec9f x)"};
  for (const char* text : refused) {
    messages = RecordingMessageSink();
    EXPECT_EQ(typeOver(row, text), "") << text;
    EXPECT_EQ(lastMessage(), "unable to decode script") << text;
    EXPECT_EQ(made->definition.length(), 0) << text;
    EXPECT_FALSE(made->compiled) << text;
  }

  messages = RecordingMessageSink();
  EXPECT_EQ(typeOver(row, "float twice(float x)"), "float twice(float x)");
  EXPECT_TRUE(messages.requests().empty()) << lastMessage();
  ASSERT_TRUE(made->compiled);
  EXPECT_TRUE(made->lines.empty());
  EXPECT_TRUE(step().compiled) << "the other scripts compile with it";

  // The new line has no row until the scene is listed again. Then the list ends with the function
  // at row and its one line at row + 1, hence a count of row + 2.
  appendEmptyLineToBody(*made);
  listScene();
  ASSERT_EQ(sceneTreeRows.count, row + 2);
  EXPECT_EQ(typeOver(row + 1, "return x * 2"), "return x * 2");
  EXPECT_TRUE(messages.requests().empty()) << lastMessage();
  ASSERT_TRUE(made->compiled);
  const float x = 3.5f;
  // Arguments and result pass as raw bytes: the call gets the address and size of x, and the size
  // of the result is checked before it is copied into a float. 3.5 * 2 gives 7.
  const ScriptCallResult result = callScriptFunction(*made, &x, sizeof x);
  ASSERT_EQ(result.error, 0);
  ASSERT_EQ(result.value.size(), sizeof(float));
  float twice = 0;
  std::memcpy(&twice, result.value.data(), sizeof twice);
  EXPECT_EQ(twice, 7.0f);
}

// Text that gives no body is not a function's text to keep a head in front of.
TEST_F(SceneTreeScriptEdit, AFunctionWhoseTextHasNoBodyRefusesAHead) {
  Ptr<Function> made = new Function;
  made->definition = "float twice(float x)";
  currentScene->children.value.append(made.get());
  appendScriptFunction(made.get());
  listScene();
  // The function was appended without being compiled, so its head row is the last one. With no
  // body to put behind the new head, the edit is refused and the definition stays as it was.
  EXPECT_EQ(typeOver(sceneTreeRows.count - 1, "float half(float x)"), "float twice(float x)");
  EXPECT_EQ(lastMessage(), "unable to decode script");
  EXPECT_EQ(std::string(made->definition.text()), "float twice(float x)");
}

}  // namespace
