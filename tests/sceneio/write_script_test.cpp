/*
 * Reads scene text into script nodes, writes each node out as classic VRML, X3D classic or X3D
 * XML, and compares the result with the exact text expected. Global flags choose the output form,
 * so the fixture's helpers switch them on just for the duration of a write. Some tests read the
 * written text back to show that nothing is lost on the way. The last test hands the XML to
 * xmllint, because comparing strings can't show that a document is well-formed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/node_classes.h"
#include "core/global_lists.h"
#include "core/node_type_registry.h"
#include "core/value_text.h"
#include "nodes/function.h"
#include "nodes/node_lists.h"
#include "nodes/proto_nodes.h"
#include "nodes/script_node.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "sceneio/write_node.h"
#include "sceneio/write_state.h"

namespace {

class ScriptWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    // Sets the type table back to the built-in count, so each test starts without added entries;
    // two of the tests declare a PROTO with the same name, Timer.
    resizeNodeTypeTable(builtInTypeCount);
    g_protoDeclares.resize(0);
  }
  // Clears the X3D classic switches as well, which covers an exception that leaves x3dClassic()
  // before its own reset.
  void TearDown() override {
    useX3dAccessWords(false);
    g_writingX3dClassic = false;
    resetReaderState();
    g_protoDeclares.resize(0);
    resizeScriptFunctionList(0);
  }

  // Returns the top-level nodes in text order. Callers index the result directly, so the text must
  // yield at least one node.
  M_<Ptr<Node>> read(const std::string& text) {
    M_<Ptr<Node>> nodes;
    parseSceneTextInto(String(text.c_str()), nodes);
    return nodes;
  }

  static std::string classic(Node* node) {
    String out;
    node->writeVrml(out, 1);
    return out.text();
  }

  static std::string xml(Node* node) {
    g_x3dXmlOutput = true;
    String out;
    {
      // The inner block ends this scope object before the flag is cleared, so both are in force
      // for the whole write.
      XmlAttributeTextScope attributes;
      node->writeX3dXml(out, 1, nullptr);
    }
    g_x3dXmlOutput = false;
    return out.text();
  }

  // Writes as X3D classic does.
  static std::string x3dClassic(Node* node) {
    // Both switches are needed around the same classic writer, and both go back off so that a
    // later classic() call writes VRML words again.
    useX3dAccessWords(true);
    g_writingX3dClassic = true;
    std::string text = classic(node);
    useX3dAccessWords(false);
    g_writingX3dClassic = false;
    return text;
  }
};

// Laid out exactly as the writer does it, with flags first, then fields in declared order, then
// url, and no final line break. That lets one string serve as both input and expected output.
const char* const declaredScript =
    "DEF S Script{\n"
    "directOutput TRUE\n"
    "eventIn SFFloat set_level\n"
    "field SFInt32 steps 4\n"
    "exposedField MFFloat keys [1 2.5]\n"
    "field SFNode target NULL\n"
    "eventOut SFBool done\n"
    "url \"javascript: function set_level(v) { done = v > 0.5; }\"\n"
    "}";

TEST_F(ScriptWriter, ClassicTextOfDeclaredFieldsReadsBackToTheSameText) {
  Ptr<Node> script = read(declaredScript)[0];
  std::string written = classic(script);
  EXPECT_EQ(written, declaredScript);
  EXPECT_EQ(classic(read(written)[0]), written);
}

TEST_F(ScriptWriter, X3dClassicTakesItsAccessWordsAndEcmascript) {
  Ptr<Node> script =
      read("Script { mustEvaluate TRUE eventOut SFTime t url [\"JavaScript: f()\" \"x.js\"] }")[0];
  // Only the "Java" part of the scheme becomes "ecma": the capital S of "JavaScript:" survives in
  // "ecmaScript:". The second url has no such scheme and is unchanged.
  EXPECT_EQ(x3dClassic(script),
            "Script{\nmustEvaluate TRUE\noutputOnly SFTime t\nurl [\"ecmaScript: f()\" \"x.js\"]\n}");
  Ptr<Node> other = read("Script { url \"other: f()\" }")[0];
  EXPECT_EQ(x3dClassic(other), "Script{\nurl \"other: f()\"\n}");
}

TEST_F(ScriptWriter, CarriedFunctionsMakeOneUrl) {
  Ptr<Script> script = new Script();
  const char* codes[] = {"void a() { print(\"a\\\\b\"); }", "void b() { a(); }"};
  for (const char* code : codes) {
    Ptr<Function> function = new Function();
    function->definition = code;
    script->functions.append(function);
  }
  // Must not show up in any output below: when a script carries functions, their text replaces the
  // stored url.
  script->url.value = {String("javascript: ignored")};
  const std::string vrml = classic(script);
  // The definition holds two backslashes between a and b. Inside the quoted url each is escaped,
  // giving four, and each quote gains one backslash.
  EXPECT_EQ(vrml,
            "Script{\nurl \"javascript:\n"
            "void a() { print(\\\"a\\\\\\\\b\\\"); }\nvoid b() { a(); }\n\"\n}");
  Ptr<Node> back = read(vrml)[0];
  // Reading removes one level of escapes, so the two backslashes are back. The functions return as
  // one url string.
  EXPECT_STREQ(static_cast<Script*>(back.get())->url.value[0].text(),
               "javascript:\nvoid a() { print(\"a\\\\b\"); }\nvoid b() { a(); }\n");
  EXPECT_NE(x3dClassic(script).find("url \"ecmascript:\nvoid a()"), std::string::npos);

  // The index brackets followed by a comparison put "]]>" into the code, which would end a CDATA
  // section early. The writer closes the section after "]]" and opens a new one before ">", so an
  // XML reader joins the pieces into the original code.
  script->functions[1]->definition = "void b() { x = y[z[0]]>1; }";
  EXPECT_EQ(xml(script),
            "<Script>\n<![CDATA[ecmascript:\n"
            "void a() { print(\"a\\\\b\"); }\nvoid b() { x = y[z[0]]]]><![CDATA[>1; }\n]]>\n</Script>");
}

TEST_F(ScriptWriter, IsLinksInClassicTextAndInAnIsElement) {
  M_<Ptr<Node>> nodes = read(
      "PROTO Timer [ eventIn SFTime start field SFInt32 count 3 ] {\n"
      "  DEF S Script { eventIn SFTime go IS start field SFInt32 n IS count field SFBool on TRUE }\n"
      "}\n");
  Node* script = static_cast<ProtoDeclare*>(nodes[0].get())->body()->children.value[0];
  // A linked field is written with its IS name in place of a value, while the unlinked field "on"
  // keeps TRUE.
  EXPECT_EQ(classic(script),
            "DEF S Script{\neventIn SFTime go IS start\nfield SFInt32 n IS count\nfield SFBool on TRUE\n}");
  // XML lists the links in an IS element after the fields. Field n has no value in the source, so
  // it shows the integer default 0; go is an input event and gets no value attribute.
  EXPECT_EQ(
      xml(script),
      "<Script DEF='S'>"
      "\n<field name='go' type='SFTime' accessType='inputOnly'/>"
      "\n<field name='n' type='SFInt32' accessType='initializeOnly' value='0'/>"
      "\n<field name='on' type='SFBool' accessType='initializeOnly' value='true'/>"
      "\n<IS>\n<connect nodeField='go' protoField='start'/>\n<connect nodeField='n' protoField='count'/>"
      "\n</IS>\n</Script>");
}

TEST_F(ScriptWriter, XmlFieldsNodesFlagsAndUrl) {
  Ptr<Node> script = read(
      "Script { directOutput TRUE mustEvaluate FALSE\n"
      "  field SFNode shape Group {} field MFNode more [] exposedField MFString names [\"a\" \"b\"]\n"
      "  url \"javascript: x = 1 ]]> 0;\" }")[0];
  // A FALSE flag is left out, an empty MFNode still gets its field element, and a single url
  // becomes CDATA content instead of an attribute.
  EXPECT_EQ(
      xml(script),
      "<Script directOutput='true'>"
      "\n<field name='shape' type='SFNode' accessType='initializeOnly'>\n<Group>\n</Group>\n</field>"
      "\n<field name='more' type='MFNode' accessType='initializeOnly'>\n\n</field>"
      "\n<field name='names' type='MFString' accessType='inputOutput' value='&quot;a&quot; &quot;b&quot;'/>"
      "\n<![CDATA[ecmascript: x = 1 ]]]]><![CDATA[> 0;\n]]>\n</Script>");
}

// Several url entries all reach the XML form, as one url attribute; line
// breaks and tabs in attribute values are character references, which XML
// readers keep.
TEST_F(ScriptWriter, XmlKeepsEveryUrlAndTheLineBreaksOfValues) {
  Ptr<Node> script = read(
      "Script { exposedField MFString lines [\"one\ntwo\tthree\"]\n"
      "  url [\"javascript: x = 1;\" \"b.js\"] }")[0];
  EXPECT_EQ(xml(script),
            "<Script url='&quot;ecmascript: x = 1;&quot; &quot;b.js&quot;'>"
            "\n<field name='lines' type='MFString' accessType='inputOutput' value='&quot;one&#10;two&#9;three&quot;'/>"
            "\n</Script>");
}

// The XML forms of scripts with IS links, node fields and code that holds
// "]]>" and quotes make a well-formed document.
TEST_F(ScriptWriter, XmlOutputIsWellFormed) {
  M_<Ptr<Node>> nodes = read(
      "PROTO Timer [ eventIn SFTime start ] { DEF S Script { eventIn SFTime go IS start\n"
      "  field SFNode shape Transform {} exposedField SFString quote \"it's <\\\"q\\\"> & more\"\n"
      "  url \"javascript: if (a[b[0]]>1) s = '<]]>';\" } }\n");
  Node* script = static_cast<ProtoDeclare*>(nodes[0].get())->body()->children.value[0];
  std::string document = "<X3D><Scene>\n" + xml(script) + "\n</Scene></X3D>\n";
  char path[] = "/tmp/quiltex_script_xml_XXXXXX";
  // mkstemp fills in the X characters of path in place, so the later command and removal use the
  // real file name.
  int descriptor = mkstemp(path);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(write(descriptor, document.data(), document.size()), ssize_t(document.size()));
  close(descriptor);
  // A nonzero status also results when xmllint is not installed, so the test needs it on the
  // machine.
  int status = std::system(("xmllint --noout " + std::string(path)).c_str());
  std::remove(path);
  EXPECT_EQ(status, 0) << document;
  // A well-formed document could still hold the wrong characters, so the value with all five XML
  // special characters is compared too.
  EXPECT_NE(document.find("value='it&apos;s &lt;&quot;q&quot;&gt; &amp; more'"), std::string::npos)
      << document;
}

}  // namespace
