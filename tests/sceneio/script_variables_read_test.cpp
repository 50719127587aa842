/*
 * Checks that script variable declarations in scene text become typed variable nodes holding the
 * right values, and that writing those nodes gives the declarations back. The node type table and
 * the lists of script variables and functions are shared by the whole program, so the fixture
 * resets them around each test. Most tests pass text through read(), which keeps the parsed scene
 * in the fixture, and then inspect the nodes through as() or turn them back into text through
 * written(). The others cover refused text, a failed load over an open scene, edits of a single
 * declaration, defaults by type number, and export into a Script node's fields.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/node_classes.h"
#include "core/node_type_registry.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "nodes/script_node.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"

namespace {

class ScriptVariableText : public ::testing::Test {
 protected:
  void SetUp() override {
    // The built-in types are registered once per process; a count above zero means an earlier test
    // has done it.
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    resizeNodeTypeTable(builtInTypeCount);
    resizeScriptVariableList(0);
  }
  void TearDown() override {
    resetReaderState();
    resizeScriptVariableList(0);
    resizeScriptFunctionList(0);
  }

  // The reference points into the scene that the fixture holds, and the next read() replaces that
  // scene, so finish with one result before reading again.
  M_<Ptr<Node>>& read(const std::string& text) {
    scene = parseSceneText(String(text.c_str()));
    return scene->children.value;
  }

  static std::string written(const M_<Ptr<Node>>& nodes) {
    String out;
    for (const Ptr<Node>& node : nodes) node->writeVrml(out, 1);
    return out.text();
  }

  // Accepted text gives an empty string, so a case that expects a message fails when the parser
  // takes its text.
  std::string errorOf(const std::string& text) {
    try {
      parseSceneText(String(text.c_str()));
    } catch (const SceneLoadError& error) {
      return error.message.text();
    }
    return "";
  }

  // V must be the node's class or a base of it. The reference points into the node, which must
  // outlive it.
  template <class V>
  static V& as(const Ptr<Node>& node) {
    auto* variable = dynamic_cast<V*>(node.get());
    EXPECT_NE(variable, nullptr);
    return *variable;
  }

  Ptr<Scene> scene;
};

// Every type word, in its written form: reads, then writes back the same text.
const char* const kEveryType =
    "bool b = true;\n"
    "Color3f c = Color3f(1, .5, 0);\n"
    "float f = 2.5;\n"
    "S_Image i;\n"
    "int n = -16;\n"
    "S_NodePtr p;\n"
    "Rotation r = Rotation(0, 1, 0, 1.5708);\n"
    "S_String s;\n"
    "double d = .125;\n"
    "Vec2f v2 = Vec2f(1, 2);\n"
    "Vec3f v3 = Vec3f(1, 2, 3);\n"
    "M_Bool mb;\n"
    "M_Color3f mc = FloatList(1,0,0,0,1,0);\n"
    "M_Float mf = M_Float(1,2.5,-3);\n"
    "M_Image mi;\n"
    "M_Int mn = M_Int(1,2,3);\n"
    "M_Node mnode;\n"
    "M_Rotation mr = FloatList(0,0,1,.5);\n"
    "M_String ms;\n"
    "M_Double md;\n"
    "M_Vec2f mv2 = FloatList(1,2,3,4);\n"
    "M_Vec3f mv3 = FloatList(0,0,1,1,0,0);\n"
    "float declaredOnly;\n";

TEST_F(ScriptVariableText, EveryTypeReadsIntoItsClassAndWritesBackTheSame) {
  M_<Ptr<Node>>& nodes = read(kEveryType);
  ASSERT_EQ(nodes.count, 23);
  // The declarations stand in type number order, so the index doubles as the expected script type
  // and as the offset from G_S_Bool. The loop stops at 22 because the last declaration is a second
  // float, whose type is 2 and not 22. A new type has to go at its own number, not at the end.
  for (int i = 0; i < 22; ++i) {
    auto* variable = dynamic_cast<G_Variable*>(nodes[unsigned(i)].get());
    ASSERT_NE(variable, nullptr) << i;
    EXPECT_EQ(variable->scriptType(), i);
    EXPECT_EQ(variable->typeId(), int(NodeTypeId::G_S_Bool) + i);
  }
  // Reading also lists each variable in scriptVariables, apart from the scene's own children.
  EXPECT_EQ(scriptVariables.count, 23);
  EXPECT_TRUE(as<V_S_Bool>(nodes[0u]).value.value);
  EXPECT_EQ(as<V_S_Color>(nodes[1u]).value.value, (Color3f{1, 0.5f, 0}));
  EXPECT_EQ(as<V_S_Float>(nodes[2u]).value.value, 2.5f);
  EXPECT_EQ(as<V_S_Int32>(nodes[4u]).value.value, -16);
  EXPECT_EQ(as<V_S_Rotation>(nodes[6u]).value.value, (Rotation{0, 1, 0, 1.5708f}));
  EXPECT_EQ(as<V_S_Time>(nodes[8u]).value.value, 0.125);
  EXPECT_EQ(as<V_S_Vec3f>(nodes[10u]).value.value, (Vec3<float>{1, 2, 3}));
  M_<Color3f>& colours = as<V_M_Color>(nodes[12u]).value.value;
  // A FloatList is flat: six numbers at three per colour make two elements, the second being 0, 1,
  // 0.
  ASSERT_EQ(colours.count, 2);
  EXPECT_EQ(colours[1u], (Color3f{0, 1, 0}));
  EXPECT_EQ(as<V_M_Int32>(nodes[15u]).value.value.count, 3);
  EXPECT_EQ(as<V_M_Rotation>(nodes[17u]).value.value[0u], (Rotation{0, 0, 1, 0.5f}));
  EXPECT_EQ(as<V_M_Vec2f>(nodes[20u]).value.value.count, 2);
  EXPECT_EQ(as<V_S_Float>(nodes[22u]).name.text(), std::string("declaredOnly"));
  // Without an initial value the float holds zero, and its text below gains no "= 0".
  EXPECT_EQ(as<V_S_Float>(nodes[22u]).value.value, 0.0f);

  std::string text = written(nodes);
  EXPECT_EQ(text, kEveryType);
  EXPECT_EQ(written(read(text)), text);
}

TEST_F(ScriptVariableText, OtherLayoutsAndOlderWordsNormaliseOnce) {
  struct Case {
    const char* text;
    const char* written;
  };
  // The first write may change spacing, number form and type word, as 0x10 becomes 16 and S_Float
  // becomes float. List items may be parted by spaces as well as commas, and a comment between
  // them is skipped. An empty initial value stays as "= ;" where the type allows it.
  const Case cases[] = {
      {"float  speed=2.50 ;", "float speed = 2.5;\n"},
      {"S_Float speed = 1e2;", "float speed = 100;\n"},
      {"int mask = 0x10;", "int mask = 16;\n"},
      {"Color3f c = Color3f( 1, 0.5, 0);", "Color3f c = Color3f(1, .5, 0);\n"},
      {"M_Int32 m = M_Int(1 2,3 # a comment\n);", "M_Int m = M_Int(1,2,3);\n"},
      {"M_Vec3f v = FloatList();", "M_Vec3f v = FloatList();\n"},
      {"M_Float m = ;", "M_Float m = ;\n"},
      {"String s;", "S_String s;\n"},
      {"S_String s = ;", "S_String s = ;\n"},
      {"Image i;", "S_Image i;\n"},
      {"Node* n;", "S_NodePtr n;\n"},
  };
  for (const Case& c : cases) {
    std::string once = written(read(c.text));
    EXPECT_EQ(once, c.written) << c.text;
    // The normal form must be stable: reading it and writing it again changes nothing.
    EXPECT_EQ(written(read(once)), once) << c.text;
  }
}

TEST_F(ScriptVariableText, RefusedDeclarationsNameTheirLineAndReasonAndLeaveNothing) {
  struct Case {
    const char* text;
    const char* messagePart;
  };
  // The line named is the one where the declaration starts, even when the missing ';' is noticed
  // only at the next line's first word. In "int n = 1.5;" the integer ends after 1, so the
  // complaint is about ';'. Four numbers cannot fill Vec3f elements of three, nor can three fill a
  // Rotation of four. Unlike in lists, a space before a comma is refused in a single value's
  // constructor.
  const Case cases[] = {
      {"float speed = 2.5", "line 1: the declaration of the script variable \"speed\": expected ';'"},
      {"float speed = 1;\nint n = 2\nfloat g = 1;",
       "line 2: the declaration of the script variable \"n\": expected ';'"},
      {"float speed", "expected ';'"},
      {"float speed;\nfloat speed2 = 1", "line 2: the declaration of the script variable \"speed2\""},
      {"float speed = ;", "expected a number"},
      {"int n = 1.5;", "expected ';'"},
      {"bool b = yes;", "expected true or false"},
      {"S_String s = \"text\";", "this type takes no initial value"},
      {"M_Bool flags = M_Bool(1);", "this type takes no initial value"},
      {"Color3f c = Color3f(1 ,0.5,0);", "expected ','"},
      {"Color3f c = Color3f(1,0.5);", "expected ','"},
      {"Vec2f v = Vec3f(1,2);", "expected the value's constructor"},
      {"M_Vec3f v = FloatList(1,2,3,4);", "the number count does not fill whole elements"},
      {"M_Rotation r = FloatList(0,0,1);", "the number count does not fill whole elements"},
      {"M_Float m = M_Float(1, x, 2);", "expected a number"},
      {"M_Float m = M_Float(1, 2", "the text ends inside the list"},
      {"M_Float m = FloatList(1);", "expected the list's keyword"},
      {"float = 2;", "the variable has no name"},
      {"float f = 1e99;", "the number is out of range"},
  };
  for (const Case& c : cases) {
    std::string message = errorOf(c.text);
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.text << " -> " << message;
  }
}

TEST_F(ScriptVariableText, AFailedLoadKeepsTheOpenScenesVariables) {
  String error;
  ASSERT_TRUE(loadSceneText(String("#VRML V2.0 utf8\nfloat kept = 1;\n"), error)) << error.text();
  ASSERT_EQ(scriptVariables.count, 1);
  // The failure comes at the second declaration, after "a" has been read, so this shows that a
  // partly read scene does not reach the open scene's list.
  EXPECT_FALSE(loadSceneText(String("#VRML V2.0 utf8\nfloat a = 2;\nint b = x;\n"), error));
  ASSERT_EQ(scriptVariables.count, 1);
  EXPECT_EQ(scriptVariables[0u]->name.text(), std::string("kept"));
}

TEST_F(ScriptVariableText, AnEditedLineIsReReadOrRefusedWithoutChange) {
  M_<Ptr<Node>>& nodes = read("float speed = 2.5;\nM_Float keys = M_Float(1,2);\n");
  auto& speed = as<V_S_Float>(nodes[0u]);
  String message;
  // The edited text carries no type word: the variable keeps its type, while its name and value
  // are replaced.
  EXPECT_TRUE(rereadGlobalVariable(speed, String("pace = 4"), message));
  EXPECT_EQ(speed.declarationText(), String("float pace = 4"));
  EXPECT_EQ(speed.value.value, 4.0f);
  // A single value needs its initial value here, so the bare name is refused and the earlier
  // declaration stays.
  EXPECT_FALSE(rereadGlobalVariable(speed, String("pace;"), message));
  EXPECT_EQ(message, String("unable to decode initialization of variable"));
  EXPECT_EQ(speed.declarationText(), String("float pace = 4"));
  // A list may drop its initial value and keeps its elements.
  auto& keys = as<V_M_Float>(nodes[1u]);
  EXPECT_TRUE(rereadGlobalVariable(keys, String("keys;"), message));
  EXPECT_EQ(keys.declarationText(), String("M_Float keys"));
  EXPECT_EQ(keys.value.value.count, 2);
}

TEST_F(ScriptVariableText, DefaultsAndElementIndicesFollowTheClass) {
  // The numbers are the script types in the order of kEveryType: 1 is Color3f, 3 S_Image, 6
  // Rotation and 13 M_Float.
  Ptr<G_Variable> colour = newGlobalVariable(1);
  EXPECT_EQ(static_cast<V_S_Color&>(*colour).value.value, (Color3f{1, 1, 1}));
  Ptr<G_Variable> rotation = newGlobalVariable(6);
  EXPECT_EQ(static_cast<V_S_Rotation&>(*rotation).value.value, (Rotation{0, 0, 1, 0}));
  Ptr<G_Variable> list = newGlobalVariable(13);
  int group = 0;
  EXPECT_EQ(list->fieldInt(group), 0);
  group = 1;
  EXPECT_ANY_THROW(list->fieldInt(group));
  group = 0;
  // A single value has no elements to index, so even group 0, which the list accepts, throws.
  EXPECT_ANY_THROW(colour->fieldInt(group));
  Ptr<G_Variable> image = newGlobalVariable(3);
  EXPECT_EQ(image->fieldCount(), 0);
  EXPECT_EQ(list->fieldCount(), 1);
}

TEST_F(ScriptVariableText, ANodePtrVariableReleasesItsNode) {
  Ptr<Node> held = newGlobalVariable(2);  // any node will do
  {
    Ptr<G_Variable> pointer = newGlobalVariable(5);
    static_cast<V_S_NodePtr&>(*pointer).value.value = held;
    // One reference is the test's own, the other the variable's; the end of the block destroys the
    // variable and must give its reference back.
    EXPECT_EQ(held->refCount, 2);
  }
  EXPECT_EQ(held->refCount, 1);
}

TEST_F(ScriptVariableText, VariablesBecomeTypedScriptFieldsWithTheirValues) {
  M_<Ptr<Node>>& nodes = read("float speed = 2;\nM_Int steps = M_Int(1,2);\nS_NodePtr target;\nint later;\n");
  as<V_S_Float>(nodes[0u]).value.value = 7;  // a script changed it: the literal exports
  as<V_S_Int32>(nodes[3u]).value.value = 5;  // no literal: the current value exports
  Ptr<Script> script = new Script();
  // A new Script already has fields of its own, so exported ones are counted from here.
  int own = script->fieldCount();
  for (const Ptr<Node>& node : nodes) static_cast<G_Variable&>(*node).exportToScript(*script);
  // Four variables give three fields because the S_NodePtr is left out; "later" therefore sits at
  // own + 2. Fields and declarations must stay in step, as one index is used for both.
  ASSERT_EQ(script->fieldCount(), own + 3);
  ASSERT_EQ(script->declarations.count, own + 3);
  EXPECT_EQ(script->declarations[unsigned(own)].name, String("speed"));
  EXPECT_EQ(script->field(own)->typeCode(), int(SFFloat));
  EXPECT_EQ(*static_cast<float*>(script->field(own)->valuePtr()), 2.0f);
  auto* steps = static_cast<M_<int>*>(script->field(own + 1)->valuePtr());
  ASSERT_EQ(steps->count, 2);
  as<V_M_Int32>(nodes[1u]).value.value[0u] = 9;  // the export took a copy
  EXPECT_EQ((*steps)[0u], 1);
  EXPECT_EQ(script->declarations[unsigned(own + 2)].name, String("later"));
  EXPECT_EQ(*static_cast<int*>(script->field(own + 2)->valuePtr()), 5);
  // ECMAScript output writes nothing for a variable.
  g_ecmaScriptOutput = true;
  String out;
  nodes[0u]->writeVrml(out, 1);
  g_ecmaScriptOutput = false;
  EXPECT_EQ(out.length(), 0);
}

}  // namespace
