#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/node_classes.h"
#include "core/debug_log.h"
#include "core/multi_user_joined.h"
#include "core/node_type_registry.h"
#include "core/string.h"
#include "core/value_text.h"
#include "nodes/lights_fog.h"
#include "nodes/node_lists.h"
#include "nodes/proto_nodes.h"
#include "nurbs/nurbs_patch.h"
#include "sceneio/load_scene.h"
#include "sceneio/read_node.h"
#include "sceneio/write_node.h"
#include "sceneio/write_state.h"
#include "tests/sceneio/field_of.h"
#include "tests/peer_programs.h"
#include "tests/test_data.h"

namespace {

class SceneWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
    resizeNodeTypeTable(builtInTypeCount);
    g_protoDeclares.resize(0);
  }
  void TearDown() override {
    resetReaderState();
    g_protoDeclares.resize(0);
    defTable.resize(0);
    // A member function read (a build's setup) is listed among the scene's scripts.
    resizeScriptMemberFunctionList(0);
    resizeScriptFunctionList(0);
  }

  // The top-level nodes of a scene text.
  M_<Ptr<Node>> read(const char* text) {
    M_<Ptr<Node>> nodes;
    parseSceneTextInto(text, nodes);
    return nodes;
  }

  // The first node of the text, written as the first node of a new output.
  std::string rewrite(const char* text) {
    M_<Ptr<Node>> nodes = read(text);
    return write(nodes[0]);
  }

  static std::string write(Node* node) {
    String out;
    node->writeVrml(out, 1);
    return out.text();
  }
};

// While X3D XML is written: lower-case booleans, no list brackets, no quotes
// around single strings.
class XmlOutput {
 public:
  XmlOutput() { g_x3dXmlOutput = true; }
  ~XmlOutput() { g_x3dXmlOutput = false; }

 private:
  XmlAttributeTextScope attributes_;
};

std::string writeXml(Node* node, const char* containerField = nullptr) {
  XmlOutput xml;
  String out;
  node->writeX3dXml(out, 1, containerField);
  return out.text();
}

TEST_F(SceneWriter, FieldsThatDifferFromTheirDefaultsAreWrittenOneALine) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case cases[] = {
      {"DEF T Transform { translation 0 1 0 }", "DEF T Transform{\ntranslation 0 1 0\n}"},
      {"Transform { scale 0.5 -0.25 3 }", "Transform{\nscale .5 -.25 3\n}"},
      {"Transform { translation -0.0000001 2.0000004 100 }", "Transform{\ntranslation 0 2 100\n}"},
      // A float within 1e-7 of its default counts as equal.
      {"Sphere { radius 1.00000001 }", "Sphere{\n}"},
      // One element alone, no brackets. Sky colours a Background was given are written, black and
      // none too (another reader takes a Background without them for black); none given, none written.
      {"IndexedFaceSet { coordIndex [5] }", "IndexedFaceSet{\ncoordIndex 5\n}"},
      {"Background { skyColor [] }", "Background{\nskyColor []\n}"},
      {"Background { skyColor 0 0 0 }", "Background{\nskyColor 0 0 0\n}"},
      {"Background { skyColor 0 0 1 }", "Background{\nskyColor 0 0 1\n}"},
      {"Background { }", "Background{\n}"},
      // A list equal to its non-empty default is not written, nor is a field the text never set.
      {"Extrusion { spine [0 0 0, 0 1 0] }", "Extrusion{\n}"},
      {"Extrusion { spine [0 0 0, 0 2 0] }", "Extrusion{\nspine [0 0 0 0 2 0]\n}"},
      {"NavigationInfo { avatarSize [.25 1.6 .75] }", "NavigationInfo{\n}"},
      {"NavigationInfo { type \"FLY\" }", "NavigationInfo{\ntype \"FLY\"\n}"},
      {"WorldInfo { title \"say \\\"hi\\\" to C:\\\\x\" }",
       "WorldInfo{\ntitle \"say \\\"hi\\\" to C:\\\\x\"\n}"},
      {"Group { children [ Group {} Transform {} Shape {} ] }",
       "Group{\nchildren [\nGroup{\n}\nTransform{\n}\nShape{\n}\n]\n}"},
      {"Shape { geometry Box { size 1 2 3 } }", "Shape{\ngeometry Box{\nsize 1 2 3\n}\n}"},
      {"Part { nik TRUE }", "Part{\n\n}"},  // a part's extra lines end with a line break
  };
  for (const Case& c : cases) EXPECT_EQ(rewrite(c.text), c.written) << c.text;
}

// The switches of an export, set for one test and restored.
class ExportSwitches {
 public:
  explicit ExportSwitches(int roundCoords) {
    g_exportingVrmlX3d = true;
    g_roundCoords = roundCoords;
  }
  ~ExportSwitches() {
    g_exportingVrmlX3d = false;
    g_roundCoords = 6;
    g_numberPrecision = 6;
  }
};

TEST_F(SceneWriter, ExportsLeaveOutWhatTheyMustAndRoundByNodeType) {
  ExportSwitches exporting(3);
  // Each node's numbers take its own type's decimals, also after a nested node.
  EXPECT_EQ(rewrite("IndexedFaceSet { coord Coordinate { point [0.123456 0 0] }"
                    " color Color { color [0.123 0.456 0.789] } creaseAngle 0.1234567 }"),
            "IndexedFaceSet{\ncoord Coordinate{\npoint .123 0 0\n}\ncolor Color{\ncolor .12 .46 .79\n}"
            "\ncreaseAngle .123457\n}");
  EXPECT_EQ(rewrite("Group { children NoOutputGroup { children Shape {} } }"), "Group{\n}");
}

TEST_F(SceneWriter, JoiningAWorldHidesAvatarsAndFreezesNetSave) {
  ExportSwitches exporting(6);
  const char* group = "Group { children AvatarSocket {} }";
  EXPECT_EQ(rewrite(group), "Group{\nchildren AvatarSocket{\n}\n}");
  WorldInfo info;
  info.netSave.set(true);

  struct Joined {
    Joined() { g_multiUserJoined = true; }
    ~Joined() { g_multiUserJoined = false; }
  } joined;
  EXPECT_EQ(rewrite(group), "Group{\n}");
  info.netSave.set(false);
  EXPECT_TRUE(info.netSave.value);
}

// No reader takes "inf" or "nan" back: such a value is written as 0, and the log
// names the node and the field, in scene text and in X3D XML alike.
TEST_F(SceneWriter, ValuesThatAreNoFiniteNumbersAreWrittenAsZeroAndLogged) {
  M_<Ptr<Node>> nodes = read("DEF T Transform { translation 1 2 3 }");
  fieldOf<Vec3<float>>(nodes[0], "translation").value.x = std::numeric_limits<float>::infinity();
  EXPECT_NE(write(nodes[0]).find("translation 0 2 3"), std::string::npos);
  EXPECT_NE(writeXml(nodes[0]).find("translation='0 2 3'"), std::string::npos);
  int logged = 0;
  for (const String& line : debugLogLines())
    if (line == "Transform T translation: a value that is no finite number was written as 0") ++logged;
  EXPECT_EQ(logged, 2);
}

TEST_F(SceneWriter, WritingLeavesTheSceneAsItWas) {
  M_<Ptr<Node>> nodes = read("ColorEffect { diffuse 1 0 0 color [1 0 0, 0 1 0] }");
  EXPECT_EQ(write(nodes[0]), "ColorEffect{\ndiffuse 1 0 0\n}");
  EXPECT_EQ(writeXml(nodes[0]), "<ColorEffect diffuse='1 0 0'>\n</ColorEffect>");
  const M_<Color3f>& colors = fieldOf<Color3f, Multiple>(nodes[0], "color").value;
  ASSERT_EQ(colors.count, 2);
  EXPECT_EQ(colors.data[1], (Color3f{0, 1, 0}));

  // A patch's file holds its design points; its weighted points stay.
  M_<Ptr<Node>> patches = read("NurbsPatch { point [0 0 0, 2 0 0] weight [1 2] }");
  auto* patch = dynamic_cast<NurbsPatch*>(patches[0].get());
  ASSERT_NE(patch, nullptr);
  patch->point.value = M_<Vec3<float>>{{0, 0, 0}, {2, 0, 0}};
  patch->designPoint.value = M_<Vec3<float>>{{0, 0, 0}, {1, 0, 0}};
  EXPECT_NE(write(patch).find("\npoint [0 0 0 1 0 0]\n"), std::string::npos) << write(patch);
  EXPECT_EQ(patch->point.value.data[1], (Vec3<float>{2, 0, 0}));
  EXPECT_EQ(patch->designPoint.value.data[1], (Vec3<float>{1, 0, 0}));
}

TEST_F(SceneWriter, UseOnlyForTheNodeItsNameStandsFor) {
  M_<Ptr<Node>> nodes = read(
      "DEF A Transform { translation 1 0 0 }\n"
      "DEF A Transform { translation 2 0 0 }\n"
      "Group {}\n");
  Node* first = nodes[0];
  Node* second = nodes[1];
  auto& children = fieldOf<Ptr<Node>, Multiple>(nodes[2], "children").value;
  for (Node* child : {first, first, second, first, first}) children.append(child);
  EXPECT_EQ(write(nodes[2]),
            "Group{\nchildren [\n"
            "DEF A Transform{\ntranslation 1 0 0\n}\n"
            "USE A \n"
            // Another node with the same name keeps its content ...
            "DEF A Transform{\ntranslation 2 0 0\n}\n"
            // ... and the first one, named again, is written again.
            "DEF A Transform{\ntranslation 1 0 0\n}\n"
            "USE A \n]\n}");
  // The node written again with DEF stands once in the writing order, at its end.
  std::vector<Node*> written;
  for (const Ptr<Node>& node : defTable)
    if (node) written.push_back(node);
  EXPECT_EQ(written, (std::vector<Node*>{second, first}));

  // Unnamed nodes are written in full every time.
  M_<Ptr<Node>> unnamed = read("Group {} Sphere {}");
  auto& list = fieldOf<Ptr<Node>, Multiple>(unnamed[0], "children").value;
  list.append(unnamed[1]);
  list.append(unnamed[1]);
  EXPECT_EQ(write(unnamed[0]), "Group{\nchildren [\nSphere{\n}\nSphere{\n}\n]\n}");
}

TEST_F(SceneWriter, ANodeThatHoldsItselfFailsTheWrite) {
  M_<Ptr<Node>> nodes = read("Group {}");
  auto& children = fieldOf<Ptr<Node>, Multiple>(nodes[0], "children").value;
  children.append(nodes[0]);
  children.append(nodes[0]);
  String out;
  EXPECT_THROW(nodes[0]->writeVrml(out, 1), Node*);
  EXPECT_THROW(nodes[0]->writeX3dXml(out, 1, nullptr), Node*);
  for (Ptr<Node>& child : children) child.release();
}

TEST_F(SceneWriter, SceneHoldsChildrenThenRoutes) {
  Ptr<Scene> scene = parseSceneText(
      "DEF T TimeSensor { loop TRUE }\n"
      "DEF P PositionInterpolator { key [0 1] keyValue [0 0 0, 0 2 0] }\n"
      "ROUTE T.fraction_changed TO P.set_fraction\n");
  String out;
  scene->writeVrml(out, 0);
  EXPECT_STREQ(out.text(),
               "\nScene{\nversion 3.007\nmode 16850945\nchildren[\n"
               "DEF T TimeSensor{\nloop TRUE\n}\n"
               "DEF P PositionInterpolator{\nkey [0 1]\nkeyValue [0 0 0 0 2 0]\n}\n]"
               "\nROUTE T.fraction_changed TO P.set_fraction\n}");
  EXPECT_EQ(defTable.count, 0);
  String again;
  writeRoutes(again);
  EXPECT_EQ(again.length(), 0);
}

TEST_F(SceneWriter, RouteEndsWithoutNamesGetUniqueNames) {
  Ptr<Scene> scene = parseSceneText(
      "DEF Routed1 Group {}\n"
      "DEF T TimeSensor {}\n"
      "DEF P PositionInterpolator {}\n"
      "ROUTE T.fraction_changed TO P.set_fraction\n");
  Node* timer = scene->children.value[1];
  Node* path = scene->children.value[2];
  timer->name = "";
  path->name = "";
  String out;
  scene->writeVrml(out, 0);
  EXPECT_TRUE(timer->name == "Routed2");
  EXPECT_TRUE(path->name == "Routed3");
  EXPECT_NE(std::string(out.text()).find("\nROUTE Routed2.fraction_changed TO Routed3.set_fraction\n}"),
            std::string::npos)
      << out.text();

  Ptr<Scene> back = parseSceneText(out);
  Node* readTimer = back->children.value[1];
  EXPECT_TRUE(readTimer->field(findEvent(readTimer->properties(), "fraction_changed"))
                  ->hasRoute(back->children.value[2]->field(0)));
}

TEST_F(SceneWriter, ProtoDeclarationsAndInstances) {
  Ptr<Scene> scene = parseSceneText(
      "PROTO Lamp [\n"
      "  exposedField SFVec3f where 0 1 0\n"
      "  field MFFloat levels [0 .5 1]\n"
      "  eventIn SFBool switch\n"
      "  eventOut SFTime done\n"
      "] {\n"
      "  DEF Body Transform { translation IS where }\n"
      "  DEF Mover PositionInterpolator {}\n"
      "  ROUTE Mover.value_changed TO Body.set_translation\n"
      "}\n"
      "DEF L1 Lamp { where 1 2 3 }\n"
      "Lamp {}\n");
  String out;
  scene->writeVrml(out, 0);
  EXPECT_STREQ(out.text(),
               "\nScene{\nversion 3.007\nmode 16850945\nchildren[\n"
               "PROTO Lamp[\n"
               "exposedField SFVec3f where 0 1 0\n"
               "field MFFloat levels [0 .5 1]\n"
               "eventIn SFBool switch\n"
               "eventOut SFTime done\n"
               "]\n{\n"
               "DEF Body Transform{\ntranslation IS where\n}\n"
               "DEF Mover PositionInterpolator{\n}"
               "\nROUTE Mover.value_changed TO Body.translation\n}\n"
               "DEF L1 Lamp{\nwhere 1 2 3\n}\n"
               "Lamp{\n}\n]\n}");

  // X3D classic names the accesses its own way.
  useX3dAccessWords(true);
  String x3d;
  scene->writeVrml(x3d, 0);
  useX3dAccessWords(false);
  EXPECT_NE(std::string(x3d.text())
                .find("PROTO Lamp[\ninputOutput SFVec3f where 0 1 0\ninitializeOnly MFFloat levels [0 .5 1]\n"
                      "inputOnly SFBool switch\noutputOnly SFTime done\n]"),
            std::string::npos)
      << x3d.text();
}

TEST_F(SceneWriter, ReadWriteReadWriteGivesTheSameText) {
  char folder[] = "/tmp/quiltex_round_trip_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string savedPath = std::string(folder) + "/saved.qltx";
  for (const char* name :
       {"model_v212.qltx", "proto_route.wrl", "model_round_trip.qltx", "proto_node_default.wrl"}) {
    SCOPED_TRACE(name);
    std::string path = std::string(QUILTEX_TEST_DATA) + "/sceneio/" + name;
    String error;
    ASSERT_TRUE(loadSceneFile(path.c_str(), error)) << error.text();
    // As the save command does: the file is stamped with the program's version.
    currentScene->version.value = 3.007f;
    String first = "#VRML V2.0 utf8\n";
    currentScene->writeVrml(first, 0);
    std::FILE* saved = std::fopen(savedPath.c_str(), "wb");
    ASSERT_NE(saved, nullptr);
    std::fwrite(first.text(), 1, size_t(first.length()), saved);
    std::fclose(saved);
    ASSERT_TRUE(loadSceneFile(savedPath.c_str(), error)) << error.text();
    String second = "#VRML V2.0 utf8\n";
    currentScene->writeVrml(second, 0);
    EXPECT_STREQ(first.text(), second.text());
    currentScene.release();
    resizeNodeTypeTable(builtInTypeCount);
  }
  std::system((std::string("rm -rf '") + folder + "'").c_str());
}

// A rotation axis that is not of unit length is made so once: what was written
// reads back to the same text.
TEST_F(SceneWriter, RotationAxesSettleAfterOneSave) {
  for (const char* axis : {"1 1 0", "1 2 3", "7 0.001 2", "1 1 1", "6.740 2.820 0.260", "6.071 1.553 0.079",
                           "5.293 2.099 2.157", "1.512 0.016 1.288"}) {
    const std::string text = std::string("Transform { rotation ") + axis + " 1.25 }";
    const std::string first = rewrite(text.c_str());
    EXPECT_EQ(rewrite(first.c_str()), first) << axis;
  }
}

TEST_F(SceneWriter, XmlElementsAttributesAndContainerFields) {
  struct Case {
    const char* text;
    const char* containerField;
    const char* written;
  };
  const Case cases[] = {
      {"DEF T Transform { translation 0 1 0 children Shape {} }", "children",
       "<Transform DEF='T' translation='0 1 0'>\n<Shape>\n</Shape>\n</Transform>"},
      {"Shape { geometry Box { size 1 2 3 } }", nullptr, "<Shape>\n<Box size='1 2 3'>\n</Box>\n</Shape>"},
      {"Shape { geometry Sphere {} }", "children", "<Shape>\n<Sphere>\n</Sphere>\n</Shape>"},
      {"Group { children [ DEF S Sphere {} USE S ] }", nullptr,
       "<Group>\n<Sphere containerField='children' DEF='S'>\n</Sphere>\n<Sphere containerField='children' "
       "USE='S'/>\n</Group>"},
      {"TimeSensor { loop TRUE }", nullptr, "<TimeSensor loop='true'>\n</TimeSensor>"},
      // Kept out of saved files, but not out of exports.
      {"Part { nik TRUE }", nullptr, "<Part nik='true'>\n</Part>"},
      {"WorldInfo { title \"a<b & 'c'\" info [\"x\" \"y\"] }", nullptr,
       "<WorldInfo title='a&lt;b &amp; &apos;c&apos;' info='&quot;x&quot; &quot;y&quot;'>\n</WorldInfo>"},
  };
  for (const Case& c : cases) {
    M_<Ptr<Node>> nodes = read(c.text);
    EXPECT_EQ(writeXml(nodes[0], c.containerField), c.written) << c.text;
  }
}

// The nodes of a scene and its routes as the body of an X3D document.
std::string writeXmlScene(Scene& scene) {
  XmlOutput xml;
  startNewOutput(&scene);
  String out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D>\n<Scene>\n";
  writeX3dXmlNodeList(out, scene.children.value, 0, "children");
  writeRoutes(out);
  out += "\n</Scene>\n</X3D>\n";
  return out.text();
}

TEST_F(SceneWriter, XmlRoutesProtosAndIsLinks) {
  Ptr<Scene> scene = parseSceneText(
      "PROTO Empty [] { Group {} }\n"
      "PROTO Holder [\n"
      "  exposedField MFNode items []\n"
      "  field SFVec3f size 2 2 2\n"
      "  eventIn SFBool on\n"
      "] {\n"
      "  Transform { children [ DEF Ball Shape {} ] bboxSize IS size }\n"
      "}\n"
      "DEF A TimeSensor { }\n"
      "DEF B PositionInterpolator { }\n"
      "Holder { size 3 3 3 }\n"
      "ROUTE A.fraction_changed TO B.set_fraction\n");
  EXPECT_EQ(
      writeXmlScene(*scene),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D>\n<Scene>\n"
      "<ProtoDeclare name='Empty'>\n<ProtoBody>\n<Group>\n</Group>\n</ProtoBody>\n</ProtoDeclare>\n"
      "<ProtoDeclare name='Holder'>\n<ProtoInterface>"
      "\n<field name='items' type='MFNode' accessType='inputOutput'/>"
      "\n<field name='size' type='SFVec3f' accessType='initializeOnly' value='2 2 2'/>"
      "\n<field name='on' type='SFBool' accessType='inputOnly'/>"
      "\n</ProtoInterface>\n<ProtoBody>\n"
      // The IS element follows the child elements.
      "<Transform>\n<Shape DEF='Ball'>\n</Shape>\n<IS>\n<connect nodeField='bboxSize' protoField='size'/>"
      "\n</IS>\n</Transform>\n</ProtoBody>\n</ProtoDeclare>\n"
      "<TimeSensor DEF='A'>\n</TimeSensor>\n"
      "<PositionInterpolator DEF='B'>\n</PositionInterpolator>\n"
      // An empty node list still gets its fieldValue element.
      "<ProtoInstance name='Holder' containerField='children'>\n<fieldValue name='items'>\n\n</fieldValue>"
      "\n<fieldValue name='size' value='3 3 3'/>\n</ProtoInstance>"
      "\n<ROUTE fromNode='A' fromField='fraction_changed' toNode='B' toField='set_fraction'/>"
      "\n</Scene>\n</X3D>\n");
}

TEST_F(SceneWriter, XmlDocumentsAreWellFormed) {
  REQUIRE_PEER("xmllint");
  char folder[] = "/tmp/quiltex_xml_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  for (const char* name : {"model_round_trip.qltx", "proto_route.wrl"}) {
    SCOPED_TRACE(name);
    std::string path = std::string(QUILTEX_TEST_DATA) + "/sceneio/" + name;
    String error;
    ASSERT_TRUE(loadSceneFile(path.c_str(), error)) << error.text();
    std::string document = writeXmlScene(*currentScene);
    std::string xmlPath = std::string(folder) + "/scene.x3d";
    std::FILE* file = std::fopen(xmlPath.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(document.data(), 1, document.size(), file);
    std::fclose(file);
    EXPECT_EQ(std::system(("xmllint --noout '" + xmlPath + "'").c_str()), 0) << document;
    currentScene.release();
    resizeNodeTypeTable(builtInTypeCount);
  }
  std::system((std::string("rm -rf '") + folder + "'").c_str());
}

}  // namespace

namespace {

// A Stem holds one stave of 16 across 2π though its declaration's lists are empty; those values are
// written and read back, from a Stem and from a Stem2 text alike (older files keep their defaults:
// SceneFiles.OlderVersionsGetTheirDefaults).
TEST_F(SceneWriter, ANewStemsValuesSurviveWritingAndReading) {
  for (const char* text : {"Stem {}", "Stem2 {}", "Stem { bands [4 2] yDistance [.5 .5] }"}) {
    M_<Ptr<Node>> nodes = read(text);
    ASSERT_EQ(nodes.count, 1);
    const std::string written = write(nodes[0]);
    EXPECT_NE(written.find("staves 16"), std::string::npos) << written;
    EXPECT_NE(written.find("xDistance 6.283185"), std::string::npos) << written;
    M_<Ptr<Node>> again = read(written.c_str());
    ASSERT_EQ(again.count, 1);
    EXPECT_EQ(write(again[0]), written);
    const M_<int> staves = fieldOf<int, Multiple>(again[0], "staves").value;
    EXPECT_EQ(staves, (M_<int>{16}));
  }
}

}  // namespace

namespace {

// A build's setup member function is kept as it was written and goes back into the text.
TEST_F(SceneWriter, ABuildsSetupFunctionIsReadIntoItsSetupFieldAndWrittenBack) {
  M_<Ptr<Node>> nodes = read("Stem { staves [2] void setup ( ) { x = \"}\"; /* } */ } }");
  ASSERT_EQ(nodes.count, 1);
  Node* setup = fieldOf<Ptr<Node>>(nodes[0], "setup").value;
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->typeId(), int(NodeTypeId::MemberFunction));
  const std::string written = write(nodes[0]);
  EXPECT_NE(written.find("void setup ( ) { x = \"}\"; /* } */ }"), std::string::npos) << written;
  M_<Ptr<Node>> again = read(written.c_str());
  EXPECT_EQ(write(again[0]), written);
  M_<Ptr<Node>> refused;
  EXPECT_ANY_THROW(parseSceneTextInto("Stem { void other() {} }", refused));
  EXPECT_ANY_THROW(parseSceneTextInto("Transform { void setup() {} }", refused));
}

}  // namespace

namespace {

// Scene text of many shapes whose coordinates hit rounding edges at six decimals.
std::string manyShapesText(int shapes, int points) {
  std::string text;
  char line[96];
  for (int s = 0; s < shapes; ++s) {
    text += "Transform { children Shape { geometry IndexedFaceSet { coord Coordinate { point [\n";
    for (int i = 0; i < points; ++i) {
      std::snprintf(line, sizeof line, "%.9g %.9g %.9g,\n", (i % 101) * 0.0173 - 0.5, (i % 37) * -0.291,
                    s * 1000.0 + i * 0.0000005);
      text += line;
    }
    text += "] } coordIndex [";
    for (int i = 0; i + 2 < points; i += 3) text += std::to_string(i) + " " + std::to_string(i + 2) + " -1 ";
    text += "] } } }\n";
  }
  return text;
}

// The numbers of a text: every word that starts like a number, in order.
std::vector<std::string> numberWords(const std::string& text) {
  std::vector<std::string> words;
  size_t p = 0;
  while (p < text.size()) {
    const size_t start = text.find_first_not_of(" \t\n,[]{}", p);
    if (start == std::string::npos) break;
    const size_t end = std::min(text.find_first_of(" \t\n,[]{}", start), text.size());
    const char c = text[start];
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') words.push_back(text.substr(start, end - start));
    p = end;
  }
  return words;
}

// A large scene's text holds every coordinate as the C library's "%.6f" prints it, trimmed, and
// every index as "%d", in the order of the shapes.
TEST_F(SceneWriter, ALargeScenesNumbersAreTheCLibrarysFixedFormatTrimmed) {
  Ptr<Scene> scene = parseSceneText(manyShapesText(40, 3000).c_str());
  std::vector<std::string> expected;
  char number[400];
  for (Node* transform : scene->children.value) {
    Node* shape = fieldOf<Ptr<Node>, Multiple>(transform, "children").value[0];
    Node* faces = fieldOf<Ptr<Node>>(shape, "geometry").value;
    for (const Vec3<float>& point :
         fieldOf<Vec3<float>, Multiple>(fieldOf<Ptr<Node>>(faces, "coord").value, "point").value)
      for (float coordinate : {point.x, point.y, point.z}) {
        std::snprintf(number, sizeof number, "%.6f", double(coordinate));
        trimNumberText(number);
        expected.push_back(number);
      }
    for (int index : fieldOf<int, Multiple>(faces, "coordIndex").value)
      expected.push_back(std::to_string(index));
  }
  String out;
  scene->writeVrml(out, 0);
  // The numbers after the scene's own header fields.
  const std::string text = out.text();
  const std::vector<std::string> written = numberWords(text.substr(text.find("children")));
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], expected[i]) << "number " << i;
}

}  // namespace

namespace {

// Every node reachable from the root once, in walk order, as its type and name; a node met again
// is written as the number of its first meeting, so two scenes with the same signature hold the
// same nodes shared in the same way.
void appendSignature(Node* node, std::unordered_map<Node*, int>& seen, std::string& out) {
  if (!node) {
    out += "null ";
    return;
  }
  auto [entry, fresh] = seen.emplace(node, int(seen.size()));
  if (!fresh) {
    out += "@" + std::to_string(entry->second) + " ";
    return;
  }
  out += nodeTypeName(*node).text();
  out += ":";
  out += node->name.text();
  out += "( ";
  for (int i = 0; i < node->fieldCount(); ++i) {
    Field* field = node->field(i);
    if (field->typeCode() == SFNode) appendSignature(static_cast<FD<Ptr<Node>, Single>*>(field)->value, seen, out);
    if (field->typeCode() != MFNode) continue;
    for (const Ptr<Node>& child : static_cast<FD<Ptr<Node>, Multiple>*>(field)->value) appendSignature(child, seen, out);
  }
  out += ") ";
}

std::string signatureOf(Node* root) {
  std::unordered_map<Node*, int> seen;
  std::string out;
  appendSignature(root, seen, out);
  return out;
}

}  // namespace

// A PROTO body has names of its own: a name defined in it stands for its node only inside the
// body, so the nodes outside that use the name keep theirs, and one save changes nothing.
TEST_F(SceneWriter, NamesDefinedInAProtoBodyStayInsideIt) {
  Ptr<Scene> first = parseSceneText(
      "DEF A Transform { translation 1 0 0 }\n"
      "PROTO P [ field SFNode n NULL ] { Group { children [ DEF A Transform { translation 2 0 0 } USE A ] } }\n"
      "DEF Holder Group { children [ USE A P { n USE A } USE A ] }\n");
  resetReaderState();
  auto& holder = fieldOf<Ptr<Node>, Multiple>(first->children.value[2], "children").value;
  ASSERT_EQ(holder.count, 3);
  EXPECT_EQ(holder[0].get(), first->children.value[0].get());
  EXPECT_EQ(holder[2].get(), first->children.value[0].get());

  String text;
  first->writeVrml(text, 0);
  resizeNodeTypeTable(builtInTypeCount);
  g_protoDeclares.resize(0);
  Ptr<Scene> second = parseSceneText(text);
  resetReaderState();
  EXPECT_EQ(signatureOf(second), signatureOf(first)) << text.text();
  String again;
  second->writeVrml(again, 0);
  EXPECT_STREQ(again.text(), text.text());
}
