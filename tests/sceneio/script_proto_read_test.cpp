/*
 * Scene text is parsed from memory, and the nodes, field declarations, PROTO types and script
 * functions it yields are checked, as are the messages of text that cannot be read. A test reads a
 * text into the fixture's scene, then looks at the returned nodes and at the lists the parser
 * fills beside them, g_protoDeclares and scriptFunctions. Those lists and the node type table are
 * shared by the whole program, so they are cut back before and after each test. Some tests also
 * write the nodes out again and compare the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/node_classes.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "nodes/proto_nodes.h"
#include "nodes/script_node.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "tests/sceneio/field_of.h"

namespace {

class ScriptAndProtoText : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    // With the types of earlier PROTOs cut off, the first PROTO a test declares gets the index
    // builtInTypeCount.
    resizeNodeTypeTable(builtInTypeCount);
    g_protoDeclares.resize(0);
    resizeScriptFunctionList(0);
  }
  void TearDown() override {
    resetReaderState();
    g_protoDeclares.resize(0);
    resizeScriptFunctionList(0);
    resizeNodeTypeTable(builtInTypeCount);
  }

  // The returned list belongs to the scene held by the fixture, so a second read replaces that
  // scene and the first list must not be used after it. A SceneLoadError is not caught here and
  // fails the test.
  M_<Ptr<Node>>& read(const char* text) {
    scene = parseSceneText(String(text));
    return scene->children.value;
  }

  // The message of the read error the text gives, or "" when it reads.
  std::string errorOf(const char* text) {
    // The parsed scene is dropped at once and the scene member stays untouched, since only the
    // message counts.
    try {
      parseSceneText(String(text));
    } catch (const SceneLoadError& error) {
      return error.message.text();
    }
    return "";
  }

  // The classic text of the nodes, one after the other.
  static std::string textOf(M_<Ptr<Node>>& nodes) {
    String out;
    for (const Ptr<Node>& node : nodes) {
      node->writeVrml(out, 0);
      out.appendChar('\n');
    }
    return out.text();
  }

  // Between two reads of one PROTO: its type and declaration are gone.
  static void forgetProtos() {
    // A PROTO whose name is already taken gets no type of its own, as the second Lamp in a test
    // below shows, so reader state, declarations and types are all cleared before the same text is
    // read again.
    resetReaderState();
    g_protoDeclares.resize(0);
    resizeNodeTypeTable(builtInTypeCount);
  }

  Ptr<Scene> scene;
};

TEST_F(ScriptAndProtoText, AScriptBodyDeclaresFieldsAfterItsOwn) {
  M_<Ptr<Node>>& nodes = read(
      "DEF S Script {\n"
      "  url \"javascript: function go(v) { }\"\n"
      "  directOutput TRUE\n"
      "  eventIn SFFloat set_level #Properties{rangeFrom 0 rangeTo 1}\n"
      "  field SFInt32 steps 4\n"
      "  exposedField MFFloat keys [1, 2]\n"
      "  eventOut SFBool done\n"
      "}\n"
      "DEF T TimeSensor {}\n"
      "ROUTE T.fraction_changed TO S.set_level\n");
  auto* script = dynamic_cast<Script*>(nodes[0].get());
  ASSERT_NE(script, nullptr);
  // Three built-in fields, url, directOutput and mustEvaluate, come first, so the four declared
  // ones take indices 3 to 6 in the order of the text.
  ASSERT_EQ(script->fieldCount(), 7);
  ASSERT_EQ(script->properties().count, 7);
  EXPECT_EQ(script->url.value.count, 1);
  EXPECT_TRUE(script->directOutput.value);
  EXPECT_FALSE(script->mustEvaluate.value);

  const M_<Properties>& declared = script->declarations;
  EXPECT_TRUE(declared[3].name == "set_level");
  // The flags state what the declaration withholds: an eventIn cannot be read, an eventOut cannot
  // be written, a field can be neither, and an exposedField has no flag.
  EXPECT_EQ(declared[3].flags, UNREADABLE);
  // The range comes from the #Properties remark behind the declaration, which a plain VRML reader
  // would skip as a comment.
  EXPECT_EQ(declared[3].rangeTo, 1);
  EXPECT_EQ(declared[4].flags, UNREADABLE | UNWRITEABLE);
  EXPECT_EQ(declared[5].flags, 0);
  EXPECT_EQ(declared[6].flags, UNWRITEABLE);
  EXPECT_EQ(fieldOf<int>(script, "steps").value, 4);
  EXPECT_EQ((fieldOf<float, Multiple>(script, "keys").value), (M_<float>{1, 2}));
  EXPECT_EQ(declared[5].group, 1);  // url is group 0
  EXPECT_EQ(script->field(6)->typeCode(), SFBool);

  // The route is recorded at the sending field of the TimeSensor and points at the Script's field
  // object for set_level, index 3 in the whole field list.
  const M_<S_Route>& routes = *findFieldByName(nodes[1], "fraction_changed")->routes();
  ASSERT_EQ(routes.count, 1);
  EXPECT_EQ(routes[0].targetField, script->field(3));
}

TEST_F(ScriptAndProtoText, ElementGroupsOfAScriptCountFromOneAndOfAnInterfaceFromZero) {
  // The remarks open a group at b and close it at d, so b, c and d share one number, while a and e
  // get their own. The single-valued field in between belongs to no group and has -1.
  const char* fields =
      "exposedField MFFloat a []\n"
      "exposedField MFFloat b [] #Properties{beginGroup TRUE}\n"
      "exposedField MFFloat c []\n"
      "exposedField SFFloat between 0\n"
      "exposedField MFFloat d [] #Properties{endGroup TRUE}\n"
      "exposedField MFFloat e []\n";
  std::string scriptText = std::string("Script {\n") + fields + "}\n";
  std::string protoText = std::string("PROTO P [\n") + fields + "] {}\n";
  // The second read replaces the scene of the first: the Script is held here.
  Ptr<Node> scriptNode = read(scriptText.c_str())[0];
  auto* script = static_cast<Script*>(scriptNode.get());
  auto* declaration = static_cast<ProtoDeclare*>(read(protoText.c_str())[0].get());
  // The Script's own url already takes group 0, so a starts at 1; an interface has no fields of
  // its own and starts at 0. Otherwise both rows count alike.
  const int scriptGroups[] = {1, 2, 2, -1, 2, 3};
  const int interfaceGroups[] = {0, 1, 1, -1, 1, 2};
  for (int i = 0; i < 6; ++i) {
    // The offset of 3 skips the Script's built-in fields; an interface holds the declared fields
    // only.
    EXPECT_EQ(script->declarations[unsigned(3 + i)].group, scriptGroups[i]) << i;
    EXPECT_EQ(declaration->interface()->declarations[unsigned(i)].group, interfaceGroups[i]) << i;
  }
}

TEST_F(ScriptAndProtoText, ProtoTypesFollowTheBuiltInTypesAndIsLinksCarryEvents) {
  M_<Ptr<Node>>& nodes = read(
      "PROTO Lamp [ exposedField SFFloat level 0.5 eventIn SFTime start ] {\n"
      "  DEF L PointLight { intensity IS level }\n"
      "  DEF S Script { eventIn SFTime go IS start field SFFloat v IS level\n"
      "                 eventIn SFBool off IS nothing }\n"
      "}\n"
      "PROTO Lamp [ field SFInt32 other 1 ] { }\n"
      "DEF A Lamp { level 2 }\n");
  ASSERT_EQ(g_protoDeclares.count, 2);
  ProtoDeclare* lamp = g_protoDeclares[0];
  EXPECT_EQ(lamp->typeIndex, builtInTypeCount);
  EXPECT_GE(lamp->typeIndex, nodeTypeDeclarationCount);
  // The second PROTO of the same name is kept as a declaration but gets no type: its index is 0
  // and the type table has grown by one entry, not two.
  EXPECT_EQ(g_protoDeclares[1]->typeIndex, 0);
  EXPECT_EQ(nodeTypeTable.count, builtInTypeCount + 1);

  // Both declarations are children of the scene as well, at 0 and 1, so the instance comes third.
  // Its level of 2 leaves the interface's 0.5 as it was.
  Node* instance = nodes[2];
  EXPECT_EQ(instance->typeId(), lamp->typeIndex);
  EXPECT_EQ(fieldOf<float>(instance, "level").value, 2);
  ProtoInterface* interface = lamp->interface();
  EXPECT_EQ(fieldOf<float>(interface, "level").value, 0.5f);

  Node* light = lamp->body()->children.value[0];
  auto* script = static_cast<Script*>(lamp->body()->children.value[1].get());
  Field* v = findFieldByName(script, "v");
  EXPECT_TRUE(v->isLinked());
  EXPECT_EQ((static_cast<FD<float, Single>*>(v)->value), 0);  // the type's default, not the interface's
  // The interface has no field called nothing; such an IS is read without an error and makes no
  // link.
  EXPECT_FALSE(findFieldByName(script, "off")->isLinked());
  // The start value of -2 is no field index, so the 1 checked below, the place of start behind
  // level, must come from the call.
  int index = -2;
  EXPECT_EQ(findIsInterfaceField(findFieldByName(script, "go"), index), lamp);
  EXPECT_EQ(index, 1);

  // Setting the interface's field sends the value along the IS links, so both the light's
  // intensity and the Script's v change from one call.
  fieldOf<float>(interface, "level").setAndRoute(0.75f);
  EXPECT_EQ(fieldOf<float>(light, "intensity").value, 0.75f);
  EXPECT_EQ((static_cast<FD<float, Single>*>(v)->value), 0.75f);
}

// An exposedField of the interface answers to its event names in IS: "set_" and its name for its
// input, its name and "_changed" for its output. Such a link carries the field's events as its
// plain name does, and the text written keeps the name that was read.
TEST_F(ScriptAndProtoText, AnIsMayNameAnExposedFieldByItsEventsAndKeepsTheNameItWasReadWith) {
  struct Case {
    const char* link;  // a line of the Script's body
    bool linked;       // to the interface's play
  };
  const Case cases[] = {
      {"eventIn SFBool p IS play", true},
      {"eventIn SFBool p IS set_play", true},
      {"eventOut SFBool p IS play_changed", true},
      {"eventIn SFBool p IS set_nothing", false},  // no interface field of that name: no link
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // Each round has the TimeSensor's link as a constant companion, body node 0, and the tried
    // line inside the Script, body node 1.
    const std::string text = std::string(
                                 "PROTO P [ exposedField SFBool play FALSE ] {\n"
                                 "DEF T TimeSensor { enabled IS set_play }\n"
                                 "DEF S Script {\n") +
                             c.link + "\n}\n}\n";
    read(text.c_str());
    ASSERT_EQ(g_protoDeclares.count, 1);
    ProtoDeclare* declaration = g_protoDeclares[0];
    M_<Ptr<Node>>& body = declaration->body()->children.value;
    Field* p = findFieldByName(body[1], "p");
    EXPECT_EQ(p->isLinked(), c.linked);
    auto& play = fieldOf<bool>(declaration->interface(), "play");
    play.setAndRoute(true);
    EXPECT_TRUE(fieldOf<bool>(body[0], "enabled").value);
    // The link flag doubles as the expected value: play was just set to true, so a linked p is
    // true, and an unlinked one keeps the false it began with.
    EXPECT_EQ((static_cast<FD<bool, Single>*>(p)->value), c.linked);

    const std::string written = textOf(scene->children.value);
    EXPECT_NE(written.find("\nenabled IS set_play\n"), std::string::npos) << written;
    // A link that was made is written with the name it was read with, set_play or play_changed;
    // one that was not made leaves no IS line behind.
    EXPECT_EQ(written.find(c.link) != std::string::npos, c.linked) << written;
    forgetProtos();
    // Reading the written text and writing it again must give the same text, so nothing is lost or
    // renamed on the way. The PROTO is forgotten before this read and after it, so each read
    // declares P anew.
    EXPECT_EQ(textOf(read(written.c_str())), written);
    forgetProtos();
  }
}

TEST_F(ScriptAndProtoText, FunctionsKeepTheirDefinitionText) {
  // Braces in comments and strings must not count. Plain counting would go to 1 at the head, to 2
  // and back to 1 at the if, and to 0 at the brace in the first comment, ending the function
  // there.
  const char* definition =
      "void blink(float t, M_Float& keys) {\n"
      "  if (t > 1) { t = 0; }  // a } in a comment\n"
      "  /* and { in another */ S_String s = \"}\\\"{\";\n"
      "}";
  std::string text = std::string(definition) + "\nFunction { float half(float x) { return x / 2; } }\n";
  M_<Ptr<Node>>& nodes = read(text.c_str());
  ASSERT_EQ(nodes.count, 2);
  ASSERT_EQ(scriptFunctions.count, 2);
  auto* blink = static_cast<Function*>(scriptFunctions[0].get());
  EXPECT_EQ(nodes[0].get(), blink);
  EXPECT_TRUE(blink->functionName == "blink");
  EXPECT_STREQ(blink->definition.text(), definition);
  auto* half = static_cast<Function*>(nodes[1].get());
  // The Function { } around the text is only a wrapper: neither its braces nor the blanks inside
  // them become part of the definition, and writing the node gives the bare function and a line
  // break.
  EXPECT_TRUE(half->definition == "float half(float x) { return x / 2; }");

  String written;
  half->writeVrml(written, 0);
  EXPECT_STREQ(written.text(), "float half(float x) { return x / 2; }\n");
}

TEST_F(ScriptAndProtoText, MalformedScriptsAndProtosFailWithTheirReason) {
  struct Case {
    const char* text;
    const char* messagePart;
  };
  const Case cases[] = {
      {"Script { ROUTE A.b TO C.d }", "bad interface declaration near \"ROUTE\""},
      {"Script { eventIn SFFloat f 1 }", "line 1: bad interface declaration near \"1\""},
      {"Script { field SFImage picture 0 0 0 }", "bad field declaration"},
      {"Script { eventIn SFTime go IS start }", "IS start stands outside a PROTO"},
      {"Script { field SFFloat f 1", "line 1: the text ends inside a Script node that begins on this line"},
      {"PROTO P [ exposedField MFImage pictures [] ] { }", "bad field declaration"},
      {"PROTO P [ field SFFloat f 1 ] { Transform { scale IS f } }", "different types"},
      {"float speed = 2.5", "line 1: the declaration of the script variable \"speed\": expected ';'"},
      {"void f() { if (x) { }", "the text ends inside a statement"},
      {"void f();", "the script function f has no body"},
      {"Function { float", "line 1: the text ends inside a Function node that begins on this line"},
      // Only an exposedField has event names, its input for a receiver, its output for a sender.
      {"PROTO P [ field SFBool loop FALSE ] {\nScript { eventIn SFBool p IS set_loop } }",
       "line 2: IS set_loop: loop of PROTO P is no exposedField, so it has no set_loop event"},
      {"PROTO P [ eventIn SFBool go ] {\nScript { eventOut SFBool p IS go_changed } }",
       "line 2: IS go_changed: go of PROTO P is no exposedField, so it has no go_changed event"},
      {"PROTO P [ exposedField SFBool on TRUE ] {\nScript { eventOut SFBool p IS set_on } }",
       "line 2: IS set_on: on of PROTO P gives events to a field that receives none"},
      {"PROTO P [ exposedField SFBool on TRUE ] {\nScript { field SFBool p IS on_changed } }",
       "line 2: IS on_changed: on of PROTO P takes events from a field that sends none"},
      {"PROTO P [ exposedField SFBool on TRUE ] {\nTimeSensor { isActive IS set_on } }",
       "line 2: IS set_on: on of PROTO P gives events to a field that receives none"},
  };
  for (const Case& c : cases) {
    std::string message = errorOf(c.text);
    // Only a part of the message is looked for, so a case may leave out the line number. Text that
    // reads without an error gives "", which contains none of the parts and so fails the check.
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.text << " -> " << message;
  }
}

}  // namespace
