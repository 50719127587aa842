// A model file's script functions compile after reading and are written back
// from their words; functions that do not compile are written back as read.

#include "script/scene_scripts.h"

#include <string>

#include "app/node_classes.h"
#include "builds/build_list.h"
#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/program_state.h"
#include "core/scene.h"
#include "nodes/build.h"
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

// Checks scripts held in scene text from reading to writing back. The read helper parses the text,
// which also fills the global lists scriptFunctions and scriptMemberFunctions;
// compileSceneScriptFunctions then compiles what stands in them, and write gives a node's text
// back. A test that runs a function or looks at its parameters has to compile first. The lists,
// the reader state and defTable are shared by the whole program, so they are emptied around the
// tests, and a test that reads several texts empties what it counts in between.
class SceneScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A count of zero means the built-in types are not registered yet; the guard keeps later tests
    // in the same process from registering them again.
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    // Brings the table back to the built-in entries, so types added by an earlier test do not
    // carry over.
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

  // The characters are copied into the std::string before the local String goes, so the caller may
  // keep the result.
  static std::string write(Node* node) {
    String out;
    node->writeVrml(out, 1);
    return out.text();
  }
};

// Laid out exactly as the printer writes a function, without the final line feed; other spacing
// here would fail the byte comparison below.
const char* const kFunctions[] = {
    "int twice(int n){\nreturn n * 2;\n}",
    "float wave(float t, M_Float& keys){\n// a comment line\nfloat s = 0;\nfor(int i = 0; i < keys.length; "
    "i++){\ns += "
    "keys[i] * sin(t);\n}\nreturn s;\n}",
};

TEST_F(SceneScriptsTest, FunctionsInTheProgramsLayoutCompileAndWriteBackByteIdentically) {
  std::string text;
  for (const char* f : kFunctions) text += std::string(f) + "\n";
  // The third function sits in a Function node instead of standing bare in the text, yet it joins
  // the same list and can call a function defined outside its node.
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
  // The argument goes in as four raw bytes: 7 gives twice(7) + 7 = 14 + 7 = 21.
  EXPECT_EQ(ScriptProgram::valueOf<int>(callScriptFunction(thrice, &n, 4)), 21);
}

TEST_F(SceneScriptsTest, AFileWhoseScriptsFailOpensAndKeepsTheirText) {
  const char* text = "int broken(int n){\nreturn n +;\n}\nint fine(){ return 1; }\n";
  read(text);
  ASSERT_EQ(scriptFunctions.count, 2);
  // One bad function fails the compile as a whole, so fine stays uncompiled as well.
  EXPECT_FALSE(compileSceneScriptFunctions());
  EXPECT_EQ(write(scriptFunctions[0u].get()), "int broken(int n){\nreturn n +;\n}\n");
  // The body still on one line shows that the text comes from what was read, since a print from
  // words would break it into lines.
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
  // Searched for rather than compared whole, because the node's own text surrounds the function.
  EXPECT_NE(write(nodes[0]).find("void setup(){\nint x = 1;\nx++;\n}"), std::string::npos) << write(nodes[0]);
}

// Handlers written in node bodies: each lands in its node's field and in the
// member-function list, with its parameters once compiled.
TEST_F(SceneScriptsTest, HandlersOfEachClassLandInTheirField) {
  struct Case {
    const char* node;
    const char* field;
    int parameters;
  };
  const Case cases[] = {
      {"TimeSensor { void on_fraction_changed(float v, double t) { float f = v; } }", "on_fraction_changed",
       2},
      {"TouchSensor { void onTouchTime() { } }", "onTouchTime", 0},
      {"Mobility { void onRot(Rotation v) { } }", "onRot", 1},
      {"Mobility { void onTran(Vec3f v) { } }", "onTran", 1},
      {"Anim { void onFrame(float v) { } }", "onFrame", 1},
      {"ExitBuild { void setup() { } }", "setup", 0},
  };
  for (const Case& c : cases) {
    // Emptied per case, so that a count of one and index 0 refer to this case's handler.
    resizeScriptMemberFunctionList(0);
    M_<Ptr<Node>> nodes = read(c.node);
    ASSERT_EQ(nodes.count, 1) << c.node;
    ASSERT_EQ(scriptMemberFunctions.count, 1) << c.node;
    Node* handler = fieldOf<Ptr<Node>>(nodes[0], c.field).value;
    // The field and the list must share one object: the compile works through the list, while the
    // node reaches its handler through the field.
    EXPECT_EQ(handler, scriptMemberFunctions[0u].get()) << c.node;
    ASSERT_TRUE(compileSceneScriptFunctions()) << c.node;
    auto* function = dynamic_cast<MemberFunction*>(handler);
    ASSERT_NE(function, nullptr) << c.node;
    EXPECT_EQ(function->functionName, String(c.field));
    EXPECT_EQ(function->returnType, 22) << c.node;
    EXPECT_EQ(function->parameterCount, c.parameters) << c.node;
  }
  // A Mobility's other handler stays empty.
  resizeScriptMemberFunctionList(0);
  M_<Ptr<Node>> mobility = read("Mobility { void onTran(Vec3f v) { } }");
  EXPECT_EQ(fieldOf<Ptr<Node>>(mobility[0], "onRot").value.get(), nullptr);
}

TEST_F(SceneScriptsTest, ASecondHandlerReplacesTheFirstAndFaultsChangeNothing) {
  M_<Ptr<Node>> nodes = read("ExitBuild { void setup() { int a = 1; } void setup() { int b = 2; } }");
  Node* setup = fieldOf<Ptr<Node>>(nodes[0], "setup").value;
  ASSERT_EQ(scriptMemberFunctions.count, 2);
  // The list keeps both functions in reading order; the field points to the later one.
  EXPECT_EQ(setup, scriptMemberFunctions[1u].get());

  // Names that the node's class does not take, a class without a setup handler, a handler without
  // its parameter list, and a body still open at the end of the text.
  const char* const refused[] = {
      "TimeSensor { void onFrame() { } }",    "TouchSensor { void touched() { } }",
      "ExitBuild { void build() { } }",       "Mobility { void onSpin(Rotation v) { } }",
      "Transform { void setup() { } }",       "TimeSensor { void on_fraction_changed { } }",
      "Mobility { void onRot(Rotation v) { ",
  };
  for (const char* text : refused) {
    resizeScriptMemberFunctionList(0);
    M_<Ptr<Node>> none;
    EXPECT_ANY_THROW(parseSceneTextInto(String(text), none)) << text;
    EXPECT_EQ(scriptMemberFunctions.count, 0) << text;
    // The throw left the parse midway, so the reader starts afresh before the next text.
    resetReaderState();
  }
  // An Anim passes over a function of another name and keeps no handler.
  resizeScriptMemberFunctionList(0);
  // The position must stay at 0, which tells the caller that nothing of the text was consumed.
  int pos = 0;
  M_<Ptr<Node>> anims = read("Anim { }");
  Node* anim = anims[0];
  const String other("other() { }");
  anim->readMemberFunction(other, pos, anim);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(fieldOf<Ptr<Node>>(anim, "onFrame").value.get(), nullptr);
  EXPECT_EQ(scriptMemberFunctions.count, 0);
}

TEST_F(SceneScriptsTest, AFileWithHandlersWritesBackByteIdentically) {
  const std::string text =
      "DEF C TimeSensor {\nvoid on_fraction_changed(float v, double t){\nfloat f = v;\n}\n}\n"
      "DEF M Mobility {\nvoid onRot(Rotation v){\n}\n\nvoid onTran(Vec3f v){\nVec3f w = v;\n}\n}\n"
      "DEF E ExitBuild {\nvoid setup(){\nint x = 1;\n}\n}\n";
  M_<Ptr<Node>> nodes = read(text);
  ASSERT_EQ(scriptMemberFunctions.count, 4);
  ASSERT_TRUE(compileSceneScriptFunctions());
  String first;
  for (const Ptr<Node>& node : nodes) node->writeVrml(first, 1);
  resizeScriptMemberFunctionList(0);
  resetReaderState();
  // Forgets C, M and E, so the second read defines these names anew instead of meeting those of
  // the first.
  defTable.resize(0);
  M_<Ptr<Node>> again = read(first.text());
  ASSERT_TRUE(compileSceneScriptFunctions());
  String second;
  for (const Ptr<Node>& node : again) node->writeVrml(second, 1);
  // The two writes are compared with each other; a print that changed again on rereading would
  // differ here.
  EXPECT_EQ(std::string(second.text()), std::string(first.text()));
  EXPECT_NE(std::string(first.text()).find("void onTran(Vec3f v){\nVec3f w = v;\n}"), std::string::npos)
      << first.text();
}

// The build cycle runs a build's setup before its edit; a field the setup
// stores takes the value.
TEST_F(SceneScriptsTest, ASetupHandlerWritingAFieldRunsInTheBuildCycle) {
  // Scripts name the nodes of the open scene.
  Ptr<Scene> scene = parseSceneText(
      "DEF T Transform { }\nDEF E ExitBuild { void setup() { T.translation = Vec3f(1, 2, 3); } }\n");
  const M_<Ptr<Node>>& nodes = scene->children.value;
  ASSERT_EQ(nodes.count, 2);
  Ptr<Scene> saved = currentScene;
  // The handler names T, which is looked up in the open scene, so the scene must be current during
  // the compile.
  currentScene = scene;
  const bool compiled = compileSceneScriptFunctions();
  // Put back before the assertion, which would leave the test at once on a failure.
  currentScene = saved;
  ASSERT_TRUE(compiled);
  M_<Ptr<Node>> builds;
  builds.append(nodes[1u]);
  replayBuildList(builds);
  g_stopBuildCycle = false;
  const Vec3<float> t = fieldOf<Vec3<float>>(nodes[0u], "translation").value;
  // Packs the three components into one number, 1 * 100 + 2 * 10 + 3 = 123, so a swapped component
  // shows too.
  EXPECT_EQ(t.x * 100 + t.y * 10 + t.z, 123);
}

}  // namespace
