// The refresh after an import: the file's scripts follow the names the merge gives its nodes,
// routes and script lines that reach nodes taken out of the tree go, and control-point animations
// start.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/node_classes.h"
#include "core/editor_hooks.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "model/quiltex.h"
#include "nodes/function.h"
#include "nodes/grouping.h"
#include "nodes/node_lists.h"
#include "platform/message_box.h"
#include "sceneio/import_scene.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "script/compiler.h"
#include "script/missing_node_lines.h"
#include "script/scene_scripts.h"
#include "script/script_entry.h"
#include "ui/scene_tree_list.h"
#include "ui/scene_tree_refresh.h"

namespace {

// Points the editor hooks at the real tree, route and script functions, so that an import in a
// test runs the same refresh steps and their results can be checked. The hooks, the message sink
// and the current scene are program-wide; the constructor saves them and the destructor puts them
// back, so one test does not leak into the next.
class ImportRefresh : public ::testing::Test {
 protected:
  ImportRefresh() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    savedHooks = g_editorHooks;
    g_editorHooks.rebuildSceneTree = [] { rebuildSceneTreeList(); };
    g_editorHooks.removeDanglingRoutes = removeDanglingRoutes;
    g_editorHooks.compileSceneScripts = [] { compileSceneScriptFunctions(); };
    g_editorHooks.clearCodeLinesWithMissingNodes = [] { clearCodeLinesWithMissingNodes(); };
    // The hook hands over plain nodes, while compileAllScripts takes Functions. A node of another
    // class becomes a null entry rather than being skipped, so the vector keeps the length and
    // order of the given array.
    g_editorHooks.compileScriptsUnder = [](Node* root, Node* const* nodes, int count, int callable) {
      std::vector<Function*> functions;
      for (int i = 0; i < count; ++i) functions.push_back(dynamic_cast<Function*>(nodes[i]));
      return compileAllScripts(functions, nullptr, callable, root);
    };
    previousSink = setMessageSink(&messages);
    previousScene = currentScene;
  }
  ~ImportRefresh() override {
    for (const std::string& path : files) std::remove(path.c_str());
    // The rows hold the scene's nodes: they go before the program's static lists do.
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    resetReaderState();
    // The script lists are program-wide too. Emptying them keeps functionNamed in a later test
    // from finding a function of this one.
    resizeScriptFunctionList(0);
    resizeScriptMemberFunctionList(0);
    resizeScriptVariableList(0);
    currentScene = previousScene;
    setMessageSink(previousSink);
    g_editorHooks = savedHooks;
  }

  // Parsing alone is not enough for these tests: selecting by findSceneTreeItemIndex needs the
  // rows, and checking that a function was compiled before the import needs the compile step. Both
  // work on currentScene, so it is set first.
  void openScene(const char* text) {
    currentScene = parseSceneText(String(text));
    rebuildSceneTreeList();
    compileSceneScriptFunctions();
  }

  // The process id keeps parallel runs apart and the number of files so far keeps one test's files
  // apart: the first ends in _0.wrl, the second in _1.wrl. The path is remembered so that the
  // destructor can remove the file.
  String file(const char* text) {
    std::string path = "/tmp/quiltex_import_refresh_" + std::to_string(getpid()) + "_" +
                       std::to_string(files.size()) + ".wrl";
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fputs(text, out);
    std::fclose(out);
    files.push_back(path);
    return String(path.c_str());
  }

  Node* top(int i) const { return currentScene->children.value.data[i].get(); }
  // Looks only at the scene's direct children and returns the first match, or null when there is
  // none. Tests use the null to show that a node has left the top level.
  Node* topNamed(const char* name) const {
    for (const Ptr<Node>& node : currentScene->children.value)
      if (node->name == name) return node.get();
    return nullptr;
  }
  static Function* functionNamed(const char* name) {
    // Searches the program's function list rather than the scene's tree, so it finds a function
    // only once that function has joined the list.
    for (const Ptr<Function>& function : scriptFunctions)
      if (function->functionName == name) return function.get();
    return nullptr;
  }
  static std::string text(const Function& function) { return function.definition.text(); }

  // Copied before the constructor replaces single hooks, so the whole set can be restored at once.
  EditorHooks savedHooks;
  RecordingMessageSink messages;
  MessageSink* previousSink = nullptr;
  // Holds a reference to the scene that was current, which keeps it alive while currentScene
  // points to the test's own scene.
  Ptr<Scene> previousScene;
  std::vector<std::string> files;
};

// Both the scene and the file have a node named leg, so the file's becomes leg2 and the line in
// lift has to be rewritten to match. Running lift then moves leg2 to y = 1 and leaves leg at 0.
TEST_F(ImportRefresh, TheFilesScriptsNameItsNodesByTheirNewNames) {
  openScene("DEF leg Transform {}\n");
  ASSERT_TRUE(importSceneFile(file("DEF leg Transform {}\n"
                                   "void lift() {\nleg.translation = Vec3f(0, 1, 0);\n}\n"),
                              currentScene->children.value, nullptr, mergeAllNodes));
  Function* lift = functionNamed("lift");
  ASSERT_NE(lift, nullptr);
  ASSERT_TRUE(lift->compiled) << text(*lift);
  EXPECT_NE(text(*lift).find("leg2.translation"), std::string::npos) << text(*lift);
  // The code drives the imported node, not the scene's node of the old name.
  EXPECT_EQ(callScriptFunction(*lift).error, 0);
  auto* own = dynamic_cast<Transform*>(topNamed("leg"));
  auto* imported = dynamic_cast<Transform*>(topNamed("leg2"));
  ASSERT_TRUE(own && imported);
  EXPECT_EQ(imported->translation.value.y, 1.0f);
  EXPECT_EQ(own->translation.value.y, 0.0f);
  EXPECT_TRUE(messages.requests().empty());
}

TEST_F(ImportRefresh, RoutesAndScriptLinesThatReachAReplacedNodeGo) {
  openScene(
      "DEF a Transform {}\nDEF b Transform {}\n"
      "ROUTE a.translation_changed TO b.set_translation\n"
      "void move() {\nb.translation = Vec3f(1, 2, 3);\na.translation = Vec3f(0, 0, 1);\n}\n");
  // Only b is replaced, so a stays in the scene and this plain pointer remains valid after the
  // import.
  Node* a = topNamed("a");
  ASSERT_TRUE(functionNamed("move")->compiled);
  // selLine holds a row number of the tree list, not a node, so the row of b is looked up after
  // openScene has built the rows.
  currentScene->selLine.value = findSceneTreeItemIndex(topNamed("b"));
  ASSERT_TRUE(importSceneFileAtSelection(file("DEF c Group {}"), placeInstead, nullptr, mergeAllNodes));
  EXPECT_EQ(topNamed("b"), nullptr);
  EXPECT_NE(topNamed("c"), nullptr);
  // Checks the routes of every field of a, so the test needs no index for the translation field.
  for (int i = 0; i < a->fieldCount(); ++i) EXPECT_EQ(a->field(i)->routes()->count, 0) << i;
  Function* move = functionNamed("move");
  ASSERT_TRUE(move->compiled) << text(*move);
  EXPECT_EQ(text(*move).find("b.translation"), std::string::npos) << text(*move);
  EXPECT_NE(text(*move).find("a.translation"), std::string::npos) << text(*move);
  EXPECT_EQ(callScriptFunction(*move).error, 0);
  EXPECT_EQ(static_cast<Transform*>(a)->translation.value.z, 1.0f);
}

TEST_F(ImportRefresh, AnImportOfTheWholeFileStartsTheModelsControlPointAnimationsInHomeMode) {
  const char* model = "DEF puppet Quiltex { animCP TRUE skeleton [ DEF body Part {} ] }";
  // The animation starts for modes 1 and 2 when the file is imported as a whole. Mode 4 keeps it
  // stopped, and so does mode 1 when the import goes to the selected row.
  const struct {
    int mode;
    bool atSelection;
    bool started;
  } cases[] = {{1, false, true}, {2, false, true}, {4, false, false}, {1, true, false}};
  for (const auto& c : cases) {
    openScene("DEF kept Group {}\n");
    currentScene->mode.value = c.mode;
    currentScene->selLine.value = 1;
    if (c.atSelection)
      ASSERT_TRUE(importSceneFileAtSelection(file(model), placeAfter, nullptr, mergeAllNodes));
    else
      ASSERT_TRUE(importSceneFile(file(model), currentScene->children.value, nullptr, mergeAllNodes));
    auto* puppet = dynamic_cast<Quiltex*>(topNamed("puppet"));
    ASSERT_NE(puppet, nullptr);
    EXPECT_EQ(puppet->animCPActive, c.started) << c.mode << c.atSelection;
  }
}

}  // namespace
