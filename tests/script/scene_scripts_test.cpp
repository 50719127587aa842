// A model file's script functions compile after reading and are written back
// from their words; functions that do not compile are written back as read.

#include "script/scene_scripts.h"

#include <string>

#include "app/node_classes.h"
#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "nodes/proto_nodes.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "sceneio/write_node.h"
#include "script/setup_function.h"
#include "script_fixture.h"
#include "tests/sceneio/field_of.h"

namespace {

class SceneScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    resizeNodeTypeTable(builtInTypeCount);
    resizeScriptFunctionList(0);
    resizeScriptMemberFunctionList(0);
  }
  void TearDown() override {
    resetReaderState();
    resizeScriptFunctionList(0);
    resizeScriptMemberFunctionList(0);
    defTable.resize(0);
  }

  M_<Ptr<Node>> read(const std::string& text) {
    M_<Ptr<Node>> nodes;
    parseSceneTextInto(String(text.c_str()), nodes);
    return nodes;
  }

  static std::string write(Node* node) {
    String out;
    node->writeVrml(out, 1);
    return out.text();
  }
};

const char* const kFunctions[] = {
    "int twice(int n){\nreturn n * 2;\n}",
    "float wave(float t, M_Float& keys){\n// a comment line\nfloat s = 0;\nfor(int i = 0; i < keys.length; "
    "i++){\ns += "
    "keys[i] * sin(t);\n}\nreturn s;\n}",
};

TEST_F(SceneScriptsTest, FunctionsInTheProgramsLayoutCompileAndWriteBackByteIdentically) {
  std::string text;
  for (const char* f : kFunctions) text += std::string(f) + "\n";
  text += "Function { int thrice(int n){\nreturn twice(n) + n;\n} }\n";
  M_<Ptr<Node>> nodes = read(text);
  ASSERT_EQ(scriptFunctions.count, 3);
  ASSERT_TRUE(compileSceneScriptFunctions());
  for (int i = 0; i < 2; ++i) {
    Function& function = *scriptFunctions[unsigned(i)];
    EXPECT_TRUE(function.compiled);
    EXPECT_EQ(write(&function), std::string(kFunctions[i]) + "\n");
  }
  Function& thrice = *scriptFunctions[2u];
  int n = 7;
  EXPECT_EQ(ScriptProgram::valueOf<int>(callScriptFunction(thrice, &n, 4)), 21);
}

TEST_F(SceneScriptsTest, AFileWhoseScriptsFailOpensAndKeepsTheirText) {
  const char* text = "int broken(int n){\nreturn n +;\n}\nint fine(){ return 1; }\n";
  read(text);
  ASSERT_EQ(scriptFunctions.count, 2);
  EXPECT_FALSE(compileSceneScriptFunctions());
  EXPECT_EQ(write(scriptFunctions[0u].get()), "int broken(int n){\nreturn n +;\n}\n");
  EXPECT_EQ(write(scriptFunctions[1u].get()), "int fine(){ return 1; }\n");
  EXPECT_FALSE(scriptFunctions[1u]->compiled);
}

TEST_F(SceneScriptsTest, ABuildsSetupFunctionRunsThroughTheEntry) {
  M_<Ptr<Node>> nodes = read("Stem { void setup(){\nint x = 1;\nx++;\n} }");
  ASSERT_EQ(nodes.count, 1);
  ASSERT_EQ(scriptMemberFunctions.count, 1);
  ASSERT_TRUE(compileSceneScriptFunctions());
  Node* setup = fieldOf<Ptr<Node>>(nodes[0], "setup").value;
  ASSERT_NE(setup, nullptr);
  EXPECT_TRUE(static_cast<Function*>(setup)->compiled);
  runSetupFunction(setup);
  EXPECT_NE(write(nodes[0]).find("void setup(){\nint x = 1;\nx++;\n}"), std::string::npos) << write(nodes[0]);
}

}  // namespace
