// NodePtr and String values in scripts: locals, parameters, returned values,
// global variables, lists and fields, each reference taken and released once,
// also when a call ends with an error.

#include <gtest/gtest.h>

#include <string>

#include "core/scene.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "scene_script_fixture.h"
#include "script/script_refs.h"
#include "script/x64_templates.h"
#include "script_fixture.h"

namespace {

TEST(ScriptRefValueTest, StringsPassThroughLocalsParametersAndReturns) {
  // pick returns a when first is true and b otherwise. In f, u becomes t, stays t through the
  // second call because that picks u itself, and is copied to v; the last call then picks s, so
  // the result is "first" although most steps handled "second".
  ScriptProgram program{
      "String pick(String a, String b, bool first){\nString r = b;\nif (first) {\nr = a;\n}\nreturn r;\n}",
      "String f(String s, String t){\nString u = pick(s, t, false);\nu = pick(u, s, true);\nString v = "
      "u;\nreturn pick(v, s, false);\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text() << " line " << program.error.line;
  String s("first"), t("second");
  {
    ScriptCallResult result = program.call(&s, &t);
    ASSERT_EQ(result.error, 0);
    EXPECT_EQ(std::string(result.text.text()), "first");
    // t went through u, v and several parameters, and every one of those shares is gone again when
    // the call returns.
    EXPECT_EQ(t.shareCount(), 1u);
    EXPECT_EQ(s.shareCount(), 2u);  // the result shares the text
  }
  // The block above ends the life of the result, and with it the second share of the text.
  EXPECT_EQ(s.shareCount(), 1u);
  EXPECT_EQ(scriptRefSlotsInUse(), 0);
}

TEST(ScriptRefValueTest, NodePointersAreCountedWhileTheCallHoldsThem) {
  // With depth 3 the function calls itself three times, so four calls hold the node at once, each
  // in a parameter and a local. All of those references must be gone at the end.
  ScriptProgram program{
      "NodePtr f(NodePtr n, int depth){\nNodePtr m = n;\nif (depth > 0) {\nm = f(m, depth - "
      "1);\n}\nreturn m;\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text();
  Ptr<Node> node = new Scene();
  {
    ScriptCallResult result = program.call(node.get(), 3);
    ASSERT_EQ(result.error, 0);
    EXPECT_EQ(result.node.get(), node.get());
    // One reference belongs to the test's own Ptr and one to the result.
    EXPECT_EQ(node->refCount, 2);
  }
  EXPECT_EQ(node->refCount, 1);
  EXPECT_EQ(scriptRefSlotsInUse(), 0);
}

TEST(ScriptRefValueTest, TextPrintsAndRecompilesTheSame) {
  ScriptProgram program{"String f(String s, M_String& list){\nString t = list[0];\nlist += s;\nreturn t;\n}"};
  ASSERT_TRUE(program.compile()) << program.error.message.text();
  String text;
  program.last().writeVrml(text, 1);
  const char* const expected =
      "String f(String s, M_String& list){\nString t = list[0];\nlist += s;\nreturn t;\n}\n";
  EXPECT_EQ(std::string(text.text()), expected);
  // Printing must be stable: the printed text compiles, and printing that program gives the same
  // text once more.
  ScriptProgram again{text.text()};
  ASSERT_TRUE(again.compile()) << again.error.message.text();
  String twice;
  again.last().writeVrml(twice, 1);
  EXPECT_EQ(std::string(twice.text()), expected);
}

// Globals, lists and fields of a scene read with its functions.
class ScriptRefScene : public SceneScriptTest {
 protected:
  // Returns a reference to the variable's storage, so tests can also write through it. The cast is
  // unchecked: V has to be the class that matches the declaration in kGlobals. A missing name
  // throws, which fails the test, as there is nothing a reference could refer to.
  template <class V>
  auto& global(const char* name) {
    for (const Ptr<G_Variable>& variable : scriptVariables)
      if (variable->name.equals(String(name))) return static_cast<V*>(variable.get())->value.value;
    throw name;
  }

  bool compile(const std::string& body) {
    read(std::string(kGlobals) + "void f() {\n" + body + "\n}\n");
    if (!compileSceneScriptFunctions()) return false;
    // The declaration leaves the string without a value, so it is set here, once reading the scene
    // has created the variable. No body has run yet at this point.
    global<V_S_String>("name") = "hello";
    return true;
  }

  Node* node(const char* name) {
    for (const Ptr<Node>& child : scene->children.value)
      if (child->name.equals(String(name))) return child.get();
    return nullptr;
  }

  static constexpr const char* kGlobals =
      "S_String name;\nS_NodePtr target;\nM_Node nodes;\nM_String names;\n"
      "DEF T Transform { }\nDEF A Anchor { description \"anchor\" }\n";
};

TEST_F(ScriptRefScene, GlobalsListsAndFieldsTakeAndGiveCountedValues) {
  // names grows from two empty strings to "", "hello", "anchor". s takes "anchor" before
  // A.description is overwritten with "hello", so name ends as "anchor", and so does the url
  // appended after it. nodes starts as T, T and ends as A, T.
  ASSERT_TRUE(
      compile("target = T;\nnodes += T;\nnodes += target;\nnames.length = 2;\nnames[1] = "
              "name;\nnames += A.description;\nNodePtr n = nodes[1];\nnodes[0] = A;\nString s = "
              "names[2];\nA.description = name;\nname = s;\nA.url += name;\nA.parameter = names;"))
      << scriptFunctions.count;
  Node* t = node("T");
  // Counted after compiling, so that references taken up to then are not mistaken for ones left
  // behind by the run.
  int before = t->refCount;
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(global<V_S_NodePtr>("target").get(), t);
  M_<Ptr<Node>>& nodes = global<V_M_Node>("nodes");
  ASSERT_EQ(nodes.count, 2);
  EXPECT_EQ(nodes[0u].get(), node("A"));
  EXPECT_EQ(nodes[1u].get(), t);
  M_<String>& names = global<V_M_String>("names");
  ASSERT_EQ(names.count, 3);
  EXPECT_EQ(std::string(names[0u].text()), "");
  EXPECT_EQ(std::string(names[1u].text()), "hello");
  EXPECT_EQ(std::string(names[2u].text()), "anchor");
  EXPECT_EQ(std::string(global<V_S_String>("name").text()), "anchor");
  String urls, parameters;
  for (int i = 0; i < node("A")->fieldCount(); ++i) {
    const String& field = node("A")->properties()[unsigned(i)].name;
    if (field.equals(String("url"))) node("A")->field(i)->writeValue(urls);
    if (field.equals(String("parameter"))) node("A")->field(i)->writeValue(parameters);
  }
  EXPECT_EQ(std::string(urls.text()), "\"anchor\"");
  EXPECT_EQ(std::string(parameters.text()), "[\"\" \"hello\" \"anchor\"]");
  EXPECT_EQ(t->refCount, before + 2);  // target and nodes[1]
  EXPECT_EQ(scriptRefSlotsInUse(), 0);
}

TEST_F(ScriptRefScene, WrongTypesAndNodeFieldStoresAreRefused) {
  // Neither a string and a node nor a list and a single value convert into each other, and a node
  // field can be neither stored into nor read as a String.
  const char* const refused[] = {
      "T.children += T;",  // node fields are not set by scripts
      "nodes = names;",   "name = T;", "target = name;", "String s = T.children;", "NodePtr n = nodes;",
  };
  for (const char* body : refused) EXPECT_FALSE(compile(body)) << body;
}

TEST_F(ScriptRefScene, AnErrorReleasesEveryValueTheCallHeld) {
  // nodes has one element, so nodes[3] fails while a and s already hold a node and a string. The
  // final store is not reached, which is why target stays null below.
  ASSERT_TRUE(
      compile("nodes += T;\nNodePtr a = nodes[0];\nString s = name;\nNodePtr b = nodes[3];\ntarget = a;"));
  Node* t = node("T");
  int before = t->refCount;
  EXPECT_EQ(run(), SE_IndexOutOfRange);
  EXPECT_EQ(t->refCount, before + 1);  // the list's element alone
  EXPECT_EQ(global<V_S_NodePtr>("target").get(), nullptr);
  // The local s shared this text when the call broke off, and its share has been given back.
  EXPECT_EQ(global<V_S_String>("name").shareCount(), 1u);
  EXPECT_EQ(scriptRefSlotsInUse(), 0);
}

TEST_F(ScriptRefScene, LoopsReleaseTheirTemporariesEachRound) {
  // s is declared inside the loop, so its share must end with each round and not with the call.
  ASSERT_TRUE(compile("int i = 0;\nwhile (i < 1000) {\nnames += name;\nString s = names[i];\ni++;\n}"));
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(global<V_M_String>("names").count, 1000);
  // One share for each of the 1000 list elements and one for name itself; shares left behind by s
  // would push the count higher.
  EXPECT_EQ(global<V_S_String>("name").shareCount(), 1001u);
  EXPECT_EQ(scriptRefSlotsInUse(), 0);
}

}  // namespace
