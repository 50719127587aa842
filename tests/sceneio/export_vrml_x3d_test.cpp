// VRML97 and X3D exports: file names, headers, models as standard nodes in
// each format read back by our reader (and by other programs where installed),
// the open scene left as it was, and the skin script texts.

#include "sceneio/export_vrml_x3d.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/field_by_name.h"
#include "core/global_lists.h"
#include "model/quiltex.h"
#include "model/texture_effect.h"
#include "nodes/export_options.h"
#include "nodes/geometry_data.h"
#include "nodes/grouping.h"
#include "nodes/indexed_geometry.h"
#include "nodes/proto_declare.h"
#include "nodes/proto_nodes.h"
#include "nodes/script_node.h"
#include "nodes/search_links.h"
#include "nodes/shape.h"
#include "nurbs/nurbs_patch.h"
#include "platform/message_box.h"
#include "sceneio/export_model.h"
#include "sceneio/file_text.h"
#include "sceneio/read_node.h"
#include "nodes/appearance.h"
#include "sceneio/single_shape_export.h"
#include "sceneio/write_node.h"
#include "sceneio/write_state.h"
#include "tests/sceneio/scene_files.h"
#include "tests/peer_programs.h"
#include "tests/sceneio/export_formats.h"

namespace {

// Two parts of one model coloured per corner: A's vertex 1 carries two
// colours, so the export splits it; one triangle of A uses a vertex of B.
const char* const kColouredModel =
    "#VRML V2.0 utf8\n"
    "DEF Figure Quiltex {\n"
    "coordIndex [0 1 2 0 2 3 4 2 3 5 6 7 3 2 6]\n"
    "version 3.007\n"
    "translation 0 0 2\n"
    "effect ColorEffect {}\n"
    "skeleton [\n"
    "DEF A ImmediatePart { rc [ 1] color [ 1 0 0 0 1 0 0 0 1 1 1 0 .5 .5 .5] coord [0 0 0, 1 0 0, 1 1 0, 0 1 "
    "0] }\n"
    "DEF B ImmediatePart { color [ 0 1 1 1 0 1 .25 .25 .25] coord [2 0 0, 3 0 0, 2 1 0] }\n"
    "]\n"
    "}\n"
    "DEF Lamp PointLight { location 1 2 3 }\n";

// The length is passed along, so the copy does not depend on where a terminating zero stands.
std::string text(const String& s) {
  return std::string(s.text(), size_t(s.length()));
}

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// The first node below node (itself included) that the test accepts, depth first.
template <class Test>
Node* findNodeWhere(Node* node, const Test& accepts) {
  // The walk goes through every node-valued field, not just children, so it also reaches geometry,
  // appearance and coordinates. Null fields end a branch. There is no record of visited nodes: a
  // node used twice is looked at twice, and the nodes must not form a cycle.
  if (!node) return nullptr;
  if (accepts(*node)) return node;
  for (int i = 0; i < node->fieldCount(); ++i) {
    Field* field = node->field(i);
    // The type code decides which cast is valid. The static_cast itself checks nothing, so the
    // code must be tested first.
    if (field->typeCode() == SFNode) {
      if (Node* found = findNodeWhere(static_cast<FD<Ptr<Node>, Single>*>(field)->value.get(), accepts))
        return found;
    } else if (field->typeCode() == MFNode) {
      for (const Ptr<Node>& child : static_cast<FD<Ptr<Node>, Multiple>*>(field)->value)
        if (Node* found = findNodeWhere(child.get(), accepts)) return found;
    }
  }
  return nullptr;
}

// The first node of the type among the scene's nodes, depth first.
template <class T>
T* findNode(Node* node) {
  // The lambda accepts by dynamic_cast and the result is cast once more to get the pointer type.
  // When nothing is found, the cast of null gives null, which callers test with ASSERT_NE.
  return dynamic_cast<T*>(findNodeWhere(node, [](Node& each) { return dynamic_cast<T*>(&each) != nullptr; }));
}

Node* findNamed(Node* node, const char* name) {
  return findNodeWhere(node, [&](Node& each) { return each.name == name; });
}

using Format = ExportFormat;
// The tests pick formats by position: 0 is VRML97, 1 is X3D classic and 2 is X3D XML. The 3 is
// part of the type, so a table of another length does not compile here.
constexpr const ExportFormat (&kFormats)[3] = kExportFormats;

class ExportVrmlX3dTest : public SceneFiles {
 protected:
  void SetUp() override {
    SceneFiles::SetUp();
    // Messages are recorded instead of shown, so a test can read what the export said and answer
    // its questions. The earlier sink is kept for TearDown.
    previous = setMessageSink(&messages);
  }
  void TearDown() override {
    // The recording sink is a member and dies with the fixture, so the global must point back at
    // the earlier sink before that.
    setMessageSink(previous);
    SceneFiles::TearDown();
  }

  // The three switches exclude each other, and writing value directly sets just the one field, so
  // all of them are assigned on every call. VRML97 is the case where neither X3D form is chosen.
  void choose(const Format& format) {
    options.vrml.value = !format.classic && !format.xml;
    options.x3dVrmlClassic.value = format.classic;
    options.x3dXml.value = format.xml;
  }

  // The chosen format stays set in options after the call, and so do options a test has changed;
  // each later export in the same test starts from them.
  std::string exported(const Format& format) {
    choose(format);
    return text(exportSceneText(*currentScene, options));
  }

  std::string saveToFile(const std::string& name, const std::string& content) {
    std::string path = folder + "/" + name;
    // The stream is a temporary and closes at the end of the statement, so a program started on
    // the path next finds the whole content.
    std::ofstream(path) << content;
    return path;
  }

  // What the ECMAScript program prints when node runs it from the file of that name, errors included.
  std::string runWithNode(const std::string& name, const std::string& program) {
    // Error output is joined to normal output, so a script that fails shows its message in the
    // string that the test compares.
    FILE* run = popen(("node '" + saveToFile(name, program) + "' 2>&1").c_str(), "r");
    if (!run) return "node could not be started";
    std::string said;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, run)) said += buffer;
    pclose(run);
    return said;
  }

  // Runs the peer reader on an exported file, when it is installed: it must
  // read the file without errors and, when strict, without warnings.
  void expectPeerReads(const std::string& path, bool strict = true) { expectPeersReadExport(path, strict); }

  // A new fixture is made for each test, so options changed in one test do not reach another.
  ExportVrmlX3d options;
  RecordingMessageSink messages;
  MessageSink* previous = nullptr;
};

}  // namespace

TEST(ExportFileNames, ExtensionsFollowTheFormatAndNeverOverwriteAnExport) {
  struct Case {
    const char* path;
    bool xml;
    bool classic;
    const char* expected;
  };
  // Just the .qltx ending is replaced. Another ending is kept and the new one added, so
  // /m/robot.wrl becomes /m/robot.wrl.wrl and an existing file of that name is not the target. The
  // dot in /m.d/robot belongs to the folder and is no extension. The bare name a.wrl is the one
  // case that comes back unchanged.
  const Case cases[] = {
      {"/m/robot.qltx", false, true, "/m/robot.x3dv"},    {"/m/robot.qltx", false, false, "/m/robot.wrl"},
      {"/m/robot.qltx", true, false, "/m/robot.x3d"},     {"/m/robot.wrl", false, false, "/m/robot.wrl.wrl"},
      {"/m/model.wrl", true, false, "/m/model.wrl.x3d"},  {"/m.d/robot", false, false, "/m.d/robot.wrl"},
      {"c:\\m\\robot", false, true, "c:\\m\\robot.x3dv"}, {"a.wrl", false, false, "a.wrl"},
  };
  for (const Case& c : cases) {
    String path = c.path;
    EXPECT_TRUE(setExportExtension(path, c.xml, c.classic));
    EXPECT_EQ(text(path), c.expected) << c.path;
  }
  // An empty path gives no name to extend, and the function says so by returning false.
  String empty;
  EXPECT_FALSE(setExportExtension(empty, false, false));
  String cpp = "/m/bind.cpp";
  EXPECT_TRUE(setCppExtension(cpp));
  EXPECT_EQ(text(cpp), "/m/bind.cpp.cpp");
  String name;
  appendFileNameOfPath(name, "/m/x/robot.wrl");
  EXPECT_EQ(text(name), "robot.wrl");
}

TEST(ExportFileNames, HeadersOfEachFormat) {
  const std::string web = g_programWebAddress;
  // The string starts with other text to show that the header replaces what is there and is not
  // appended to it.
  String out = "old text";
  writeExportHeader(out, false, false, false);
  EXPECT_EQ(text(out), "#VRML V2.0 utf8\n#generated by Quiltex3d 3.007 " + web + "\n");
  // The switches after the string are XML, X3D classic and humanoids, in that order. The last one
  // adds the H-Anim component line to the classic header.
  writeExportHeader(out, false, true, true);
  EXPECT_EQ(text(out),
            "#X3D V3.0 utf8\nPROFILE Immersive\nCOMPONENT H-Anim:1\nMETA \"generator\" \"Quiltex3d3.007, " +
                web + "\"\n");
  writeExportHeader(out, true, false, false);
  EXPECT_EQ(text(out),
            "<?xml version='1.0' encoding='UTF-8'?>\n<X3D version='3.1' profile='Immersive'>\n<head>\n"
            "<meta content='Quiltex3d 3.007, " +
                web + "' name='generator'/>\n</head>\n<Scene>");
}

TEST_F(ExportVrmlX3dTest, ModelsBecomeShapesInEveryFormatAndReadBack) {
  load(kColouredModel);
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string out = exported(format);
    // Both searches leave the program name Quiltex3d in a header alone, because there a 3 follows
    // the word instead of a brace or a space.
    EXPECT_FALSE(contains(out, "Quiltex{")) << out;
    EXPECT_FALSE(contains(out, "Quiltex ")) << out;
    EXPECT_FALSE(contains(out, "ImmediatePart")) << out;
    EXPECT_TRUE(contains(out, "IndexedFaceSet")) << out;
    EXPECT_TRUE(contains(out, "Figure")) << out;
    const std::string path = saveToFile(std::string("model") + format.extension, out);
    expectPeerReads(path);
    if (format.xml) continue;
    // Our own reader takes the classic forms back: 7 vertices and the split copy.
    Ptr<Scene> back = parseSceneText(String(out.substr(out.find('\n') + 1).c_str()));
    auto* faces = findNode<IndexedFaceSet>(back.get());
    ASSERT_NE(faces, nullptr);
    auto* points = dynamic_cast<Coordinate*>(faces->coord.value.get());
    ASSERT_NE(points, nullptr);
    // A has 4 coordinates and B has 3. A's vertex 1 appears with two colours and becomes two
    // points, because the exported points and colours share one index: 4 + 3 + 1 = 8, the same
    // count as the colours below.
    EXPECT_EQ(points->point.value.count, 8);
    // The model has 15 corner indices, which make 5 triangles. Each is written as three indices
    // and a closing -1, so 5 * 4 = 20.
    EXPECT_EQ(faces->coordIndex.value.count, 20);
    auto* colours = dynamic_cast<Color*>(faces->color.value.get());
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->color.value.count, 8);
    // The model's translation moved the points.
    float lowestZ = 100;
    for (const Vec3<float>& p : points->point.value) lowestZ = std::min(lowestZ, p.z);
    EXPECT_FLOAT_EQ(lowestZ, 2.0f);
    // The list of PROTO declarations is global; it is emptied so that nothing the read-back left
    // in it takes part in the next format's export.
    g_protoDeclares.resize(0);
  }
}

TEST_F(ExportVrmlX3dTest, TheEffectsNameAndSurfaceTravelWithTheExportedMaterial) {
  std::string model = kColouredModel;
  const std::string effect = "effect ColorEffect {}";
  // The effect is swapped inside the shared model text. If kColouredModel no longer held this
  // exact phrase, find would give npos and replace would throw, so the two must be changed
  // together.
  model.replace(model.find(effect), effect.size(), "effect DEF Skin ColorEffect { ambient .3 .6 .9 diffuse 1 0 0 }");
  load(model.c_str());
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string out = exported(format);
    // The closing quote or space is part of the search, so a longer name that merely begins with
    // Skin does not match.
    const std::string def = format.xml ? "DEF='Skin'" : "DEF Skin ";
    const size_t first = out.find(def);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(def, first + 1), std::string::npos) << out;  // moved, never duplicated
    EXPECT_TRUE(contains(out, format.xml ? "<Material DEF='Skin'" : "DEF Skin Material")) << out;
    expectPeerReads(saveToFile(std::string("skin") + format.extension, out));
    if (format.xml) continue;
    Ptr<Scene> back = parseSceneText(String(out.substr(out.find('\n') + 1).c_str()));
    auto* material = findNode<Material>(back.get());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->name, String("Skin"));
    // A Material has a single ambient number for the effect's three components; .6 is the mean of
    // .3, .6 and .9.
    EXPECT_FLOAT_EQ(material->ambientIntensity.value, .6f);
    EXPECT_EQ(material->diffuseColor.value, (Color3f{1, 0, 0}));
    g_protoDeclares.resize(0);
  }
}

TEST_F(ExportVrmlX3dTest, GeometryOptionsChangeTheNodesWritten) {
  load(kColouredModel);
  options.genIdxTriSetNodes.value = true;
  // Colour indices are asked for together with triangle sets. The triangle set wins: its text may
  // not contain a colorIndex, as the check below shows.
  options.genColorIndex.value = true;
  std::string out = exported(kFormats[0]);
  EXPECT_TRUE(contains(out, "IndexedTriangleSet")) << out;
  EXPECT_FALSE(contains(out, "colorIndex")) << out;
  expectPeerReads(saveToFile("triangles.wrl", out));

  options.genIdxTriSetNodes.value = false;
  // The colour index option is still on from above and now takes effect, since face sets are back.
  // Without normals the text must carry a crease angle instead. The search for Normal is
  // case-sensitive, so a field such as normalPerVertex would not trip it.
  options.genNormals.value = false;
  out = exported(kFormats[1]);
  EXPECT_TRUE(contains(out, "colorIndex")) << out;
  EXPECT_TRUE(contains(out, "creaseAngle 3.14")) << out;
  EXPECT_FALSE(contains(out, "Normal")) << out;
  expectPeerReads(saveToFile("indexed.x3dv", out));
}

TEST_F(ExportVrmlX3dTest, HumanoidsHaveOneJointPerPart) {
  load(kColouredModel);
  options.genHAnimNodes.value = true;
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string out = exported(format);
    EXPECT_TRUE(contains(out, "HAnimHumanoid")) << out;
    EXPECT_TRUE(contains(out, "HAnimJoint")) << out;
    EXPECT_TRUE(contains(out, "skinCoordIndex")) << out;
    expectPeerReads(saveToFile(std::string("humanoid") + format.extension, out));
  }
}

TEST_F(ExportVrmlX3dTest, TheOpenSceneWritesTheSameTextBeforeAndAfter) {
  // The added text brings in what an export treats specially: a PROTO and its instance, a Switch,
  // a script variable and a PovLight. Any of them left changed would show up in the second save.
  load(std::string(kColouredModel) +
       "PROTO Thing [ field SFFloat size 1 ] { Transform {} }\nDEF T Thing { size 2 }\n"
       "DEF S Switch { children [ Group {} Group {} ] }\nfloat speed = 2.5;\nDEF L PovLight {}\n");
  // The counts are taken after the load, so they include what the scene itself declares, and just
  // the exports can make them differ at the end.
  const int protos = g_protoDeclares.count;
  const int types = nodeTypeTable.count;
  String before;
  currentScene->writeVrml(before, 0);
  const int precision = g_numberPrecision;
  // VRML97 names a Switch's children "choice"; X3D keeps "children".
  EXPECT_TRUE(contains(exported(kFormats[0]), "\nchoice [")) << exported(kFormats[0]);
  EXPECT_FALSE(contains(exported(kFormats[1]), "choice"));
  // The texts are thrown away here. What matters is the state after all three formats have run one
  // after the other.
  for (const Format& format : kFormats) exported(format);
  String after;
  currentScene->writeVrml(after, 0);
  EXPECT_EQ(text(after), text(before));
  EXPECT_FALSE(g_exportingVrmlX3d);
  EXPECT_FALSE(g_x3dXmlOutput);
  EXPECT_EQ(g_numberPrecision, precision);
  EXPECT_EQ(g_protoDeclares.count, protos);
  EXPECT_EQ(nodeTypeTable.count, types);
}

TEST_F(ExportVrmlX3dTest, TheRunWritesTheFileAndAsksToOpenIt) {
  load(kColouredModel);
  // The export ends with a question about opening the file. The answer has to be queued before the
  // call, and No keeps a browser from being started.
  messages.queueAnswer(answerNo);
  options.gZip.value = false;
  EXPECT_TRUE(exportVrmlX3d(options, String((folder + "/robot.qltx").c_str())));
  std::ifstream plain(folder + "/robot.wrl");
  std::string first;
  std::getline(plain, first);
  EXPECT_EQ(first, "#VRML V2.0 utf8");
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text,
            "robot.wrl has been created.\n\nOpen robot.wrl in html web browser?");

  // Compressed X3D classic takes a "z"; the file starts with gzip's magic bytes.
  messages.queueAnswer(answerNo);
  options.gZip.value = true;
  // Nothing here clears the VRML97 switch. The change goes through set instead of a direct write
  // to value, and the file name with x3dv below shows that the classic form is the one in force.
  options.x3dVrmlClassic.set(true);
  EXPECT_TRUE(exportVrmlX3d(options, String((folder + "/robot.qltx").c_str())));
  std::ifstream packed(folder + "/robot.x3dvz", std::ios::binary);
  EXPECT_EQ(packed.get(), 0x1f);
  EXPECT_EQ(packed.get(), 0x8b);
}

TEST_F(ExportVrmlX3dTest, NoFileNameAndUnwritableFilesAreReported) {
  load(kColouredModel);
  EXPECT_FALSE(exportVrmlX3d(options, String()));
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_EQ(messages.requests()[0].text, "Can not create output file name!");

  // The folder "missing" does not exist, so the file cannot be created. The message has to name
  // the file, and the text that reports success must not appear.
  EXPECT_FALSE(exportVrmlX3d(options, String((folder + "/missing/robot.qltx").c_str())));
  ASSERT_EQ(messages.requests().size(), 2u);
  EXPECT_TRUE(contains(messages.requests()[1].text, "robot.wrl")) << messages.requests()[1].text;
  EXPECT_FALSE(contains(messages.requests()[1].text, "has been created"));
}

TEST_F(ExportVrmlX3dTest, AnUnexportableEffectFailsAndRestoresEverything) {
  load(
      "#VRML V2.0 utf8\n"
      "DEF M Quiltex { version 3.007 effect Group {} skeleton [ DEF A ImmediatePart { coord [0 0 0, 1 0 0, 0 "
      "1 0] } "
      "] }\n");
  String before;
  currentScene->writeVrml(before, 0);
  // The model's effect is a Group, which has no form as a material, so the export gives up
  // partway. The checks below want the failure reported, the export flag cleared and the scene
  // still writing the same text as before.
  EXPECT_FALSE(exportVrmlX3d(options, String((folder + "/bad.qltx").c_str())));
  ASSERT_EQ(messages.requests().size(), 1u);
  EXPECT_TRUE(contains(messages.requests()[0].text, "failed")) << messages.requests()[0].text;
  EXPECT_FALSE(g_exportingVrmlX3d);
  String after;
  currentScene->writeVrml(after, 0);
  EXPECT_EQ(text(after), text(before));
}

TEST_F(ExportVrmlX3dTest, RuntimeNodesTravelAsInstancesOfTheirProtosOnlyWhenUsed) {
  load(
      "#VRML V2.0 utf8\nDEF F RotFilter { axis 0 1 0 }\n"
      "DEF A Anim { zoom 7 period 2 children [ DEF FA FloatAccelerator { delay [0 1] } ] }\n"
      "DEF P PointLight {}\nROUTE A.slider TO FA.set_fraction\n");
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string out = exported(format);
    // These are marks of the three PROTOs the scene needs. The Anim travels under the name PAnim,
    // and the last string is a piece of the RotFilter's script.
    for (const char* used : {"FloatAccelerator", "PAnim", "RotFilter", "outRot=new SFRotation"})
      EXPECT_TRUE(contains(out, used)) << used << "\n" << out;
    // Unused types have no PROTO; fields the PROTO lacks are left out.
    for (const char* unused : {"RotMult", "CCPath", "AnimByAnkle", "zoom", "DEF A Anim", "'Anim'"})
      EXPECT_FALSE(contains(out, unused)) << unused << "\n" << out;
    expectPeerReads(saveToFile(std::string("protos") + format.extension, out));
  }
  const std::string vrml = exported(kFormats[0]);
  // The PROTOs come in a fixed order and not in that of the scene, where the RotFilter stands
  // first and the accelerator is nested inside the Anim.
  EXPECT_LT(vrml.find("PROTO FloatAccelerator"), vrml.find("PROTO PAnim"));
  EXPECT_LT(vrml.find("PROTO PAnim"), vrml.find("PROTO RotFilter"));
  EXPECT_TRUE(contains(vrml, "DEF A PAnim{")) << vrml;

  // As routes, an Anim without an onFrame function has nothing to play and leaves the export.
  options.scriptAsRoutes.value = true;
  const std::string routes = exported(kFormats[0]);
  EXPECT_FALSE(contains(routes, "PAnim")) << routes;
  EXPECT_FALSE(contains(routes, "DEF A ")) << routes;
  EXPECT_FALSE(g_exportingVrmlX3d);

  // The routes option is still on at this point: it removes the Anim's PROTO, but a RotFilter must
  // keep its own.
  load("#VRML V2.0 utf8\nDEF F RotFilter {}\nDEF P PointLight {}\n");
  EXPECT_TRUE(contains(exported(kFormats[0]), "PROTO RotFilter"));
  options.scriptAsRoutes.value = false;
  load("#VRML V2.0 utf8\nDEF P PointLight {}\n");
  EXPECT_FALSE(contains(exported(kFormats[0]), "PROTO"));
}

// An Anim's PROTO reads back with the links that carry the instance's play and pause to its script
// (an idle sensor's enabled field linked by IS, routed to the script's event), and written again it
// is the text exported.
TEST_F(ExportVrmlX3dTest, TheAnimsProtoReadsBackWithPlayAndPauseReachingItsScript) {
  load("#VRML V2.0 utf8\nDEF A Anim { period 2 }\n");
  // Just the first two formats are taken, because the text is read back below and our reader takes
  // the classic forms.
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(kFormats[f].name);
    const std::string out = exported(kFormats[f]);
    expectPeerReads(saveToFile(std::string("anim") + kFormats[f].extension, out));
    Ptr<Scene> back = parseSceneText(String(out.substr(out.find('\n') + 1).c_str()));
    auto* declaration = dynamic_cast<ProtoDeclare*>(back->children.value[0].get());
    ASSERT_TRUE(declaration && declaration->name == "PAnim");
    Node* script = findNamed(declaration->body(), "control");
    ASSERT_NE(script, nullptr);
    for (const char* event : {"play", "pause"}) {
      SCOPED_TRACE(event);
      Node* holder = findNamed(declaration->body(), (std::string(event) + "In").c_str());
      ASSERT_NE(holder, nullptr);
      int index = -1;
      // The lookup follows the IS link from the sensor's enabled field to the declaration it
      // belongs to, and gives the position of the interface field in index. The next line checks
      // that this field is the event of the same name, so play cannot be linked to pause.
      EXPECT_EQ(findIsInterfaceField(findFieldByName(holder, "enabled"), index), declaration);
      EXPECT_TRUE(declaration->interface()->declarations[unsigned(index)].name == event);
      EXPECT_TRUE(findFieldByName(holder, "enabled")->hasRoute(findFieldByName(script, event)));
    }
    // The declaration writes itself in VRML97 form, so just the first format's text can be
    // compared with it.
    if (f > 0) continue;
    String again;
    declaration->writeVrml(again, 0);
    const size_t start = out.find("PROTO PAnim");
    // The comparison covers as many characters as the declaration wrote, starting at its PROTO
    // line, so what follows in the export plays no part.
    EXPECT_EQ(out.substr(start, size_t(again.length())), text(again));
  }
}

TEST_F(ExportVrmlX3dTest, TheAnkleDriverNamesPartsOrJointsByTheHumanoidSwitch) {
  load("#VRML V2.0 utf8\nDEF K AnimByAnkle { swivel 0.5 outAnkle FALSE }\n");
  for (bool humanoid : {false, true}) {
    SCOPED_TRACE(humanoid ? "joints" : "parts");
    options.genHAnimNodes.value = humanoid;
    // Merged parts are entries in arrays, so the driver holds their numbers in an SFInt32 field;
    // joints are nodes of their own, so it holds them in an SFNode field. Exactly one of the two
    // forms may appear, depending on the switch.
    const std::string out = exported(kFormats[0]);
    EXPECT_EQ(contains(out, "field SFInt32 pelvisIdx"), !humanoid) << out;
    EXPECT_EQ(contains(out, "field SFNode pelvis NULL"), humanoid) << out;
    // The instance is written with outAnkle alone, although the scene also sets swivel.
    EXPECT_TRUE(contains(out, "DEF K AnimByAnkle{\noutAnkle FALSE\n}")) << out;
    expectPeerReads(saveToFile(humanoid ? "ankle-joints.wrl" : "ankle-parts.wrl", out));
  }
}

// The exported accelerator script, run by an ECMAScript engine where one is
// installed, gives the node's own values.
TEST_F(ExportVrmlX3dTest, TheAcceleratorScriptComputesWhatTheNodeDoes) {
  REQUIRE_PEER("node");
  load(
      "#VRML V2.0 utf8\nDEF FA FloatAccelerator { fracMult 4 init 1 delay [0 1] accelerate [2 -1] "
      "attack [.5 1] sustain [1 0] decay [2 0] }\n");
  const std::string out = exported(kFormats[0]);
  // The search starts at the PROTO so that another script earlier in the text is not taken. The 12
  // is the length of "javascript:\n", and the code ends before the line that begins with the
  // closing quote.
  const size_t begin = out.find("javascript:\n", out.find("PROTO FloatAccelerator")) + 12;
  const std::string code = out.substr(begin, out.find("\n\"", begin) - begin);
  Node& accelerator = *currentScene->children.value[0u];
  auto* set = dynamic_cast<FD<float, Single>*>(findFieldByName(&accelerator, "set_fraction"));
  auto* value = dynamic_cast<FD<float, Single>*>(findFieldByName(&accelerator, "value_changed"));
  ASSERT_TRUE(set && value);
  // The PROTO's fields become plain variables here. Their values repeat those in the scene text
  // above, so a change to one needs the same change in the other.
  std::string program =
      "var fracMult=4, init=1, addToNegValue=0, delay=[0,1], accelerate=[2,-1], attack=[.5,1], "
      "sustain=[1,0], decay=[2,0], value_changed, negValue_changed, fraction_changed;\n" +
      code + "\n";
  std::vector<float> expected;
  for (float fraction : {0.f, 0.1f, 0.3f, 0.55f, 0.9f, 1.f}) {
    // The node computes as soon as the fraction is set, so its result is read right away. The
    // script gets the same fractions in the same order, which matters if a result depends on the
    // steps before it.
    set->set(fraction);
    expected.push_back(value->value);
    program += "set_fraction(" + std::to_string(fraction) + ", 0); console.log(value_changed);\n";
  }
  const std::string script = saveToFile("accelerator.js", program);
  FILE* run = popen(("node '" + script + "'").c_str(), "r");
  ASSERT_NE(run, nullptr);
  for (float wanted : expected) {
    double computed = 0;
    ASSERT_EQ(std::fscanf(run, "%lf", &computed), 1) << program;
    // The script computes in double precision and the node's value is a float, so the two are
    // compared with a tolerance.
    EXPECT_NEAR(computed, wanted, 1e-4);
  }
  pclose(run);
}

// The exported Anim's script, run by an ECMAScript engine where one is installed, with its
// sensors' fields as plain values and the instance's play and pause events delivered as the PROTO
// delivers them: it starts, pauses and resumes the clock and tells play and pause of each other.
TEST_F(ExportVrmlX3dTest, TheAnimsScriptPlaysPausesAndResumesItsClock) {
  REQUIRE_PEER("node");
  load("#VRML V2.0 utf8\nDEF A Anim { period 2 }\n");
  const std::string out = exported(kFormats[0]);
  const size_t begin = out.find("javascript:\n", out.find("PROTO PAnim")) + 12;
  const std::string code = out.substr(begin, out.find("\n\"", begin) - begin);
  // The sensor and the idle holders are plain objects with just the fields the script touches.
  // setPlay and setPause first set the enabled fields that the PROTO links to the event and then
  // call the script's function, in the order an instance would see them.
  const std::string program =
      "var sensor={startTime:0, stopTime:0, fraction_changed:0, cycleInterval:2};\n"
      "var playIn={enabled:false}, playOut={enabled:false}, pauseOut={enabled:true}, busy=false;\n" +
      code +
      "\nfunction setPlay(v, t){ playIn.enabled=v; playOut.enabled=v; play(v, t); }\n"
      "function setPause(v, t){ pauseOut.enabled=v; pause(v, t); }\n"
      "initialize(); console.log(sensor.stopTime, pauseOut.enabled);\n"
      "setPlay(true, 10); console.log(sensor.startTime, pauseOut.enabled);\n"
      "setPause(true, 11); console.log(sensor.stopTime, playOut.enabled);\n"
      "sensor.fraction_changed=0.25; setPause(false, 20);\n"
      "console.log(sensor.startTime, sensor.stopTime, playOut.enabled);\n"
      "setPlay(false, 30); console.log(sensor.stopTime, pauseOut.enabled, busy);\n";
  // Play at 10 starts the clock and pause at 11 stops it. On resuming at 20 the fraction .25 of a
  // 2 second cycle means .5 seconds have been played, so the start is set back to 19.5. The stop
  // time 18.5 lies before that start, and a time sensor ignores such a stop and keeps running.
  // Ending play at 30 stops it again.
  EXPECT_EQ(runWithNode("anim.js", program), "1 true\n10 false\n11 false\n19.5 18.5 true\n30 true false\n")
      << program;
}

TEST_F(ExportVrmlX3dTest, ScriptVariablesBecomeFieldsOfTheExportsScript) {
  load(
      "#VRML V2.0 utf8\nfloat speed = 2.5;\nM_Int steps = M_Int(1,2);\nvoid f(){ speed = 3; }\n"
      "DEF L PovLight {}\nDEF G Group {}\n");
  // The entries follow the order of kFormats, each with the keyword its format uses for a field.
  // For XML just the name attribute is looked for.
  const char* const speed[] = {"field SFFloat speed 2.5", "initializeOnly SFFloat speed 2.5",
                               "name='speed'"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kFormats[i].name);
    const std::string out = exported(kFormats[i]);
    EXPECT_TRUE(contains(out, speed[i])) << out;
    EXPECT_TRUE(contains(out, "steps")) << out;
    // The program's own nodes and script text do not travel.
    for (const char* absent : {"PovLight", "void f", "float speed"})
      EXPECT_FALSE(contains(out, absent)) << absent << "\n" << out;
    expectPeerReads(saveToFile(std::string("variables") + kFormats[i].extension, out));
  }
  load("#VRML V2.0 utf8\nDEF G Group {}\n");
  // Without script variables there is nothing to carry, so no Script node may be written at all.
  EXPECT_FALSE(contains(exported(kFormats[0]), "Script"));
}

TEST_F(ExportVrmlX3dTest, ScriptsBindOnlyToNamedNodesThatAreNoScript) {
  load("#VRML V2.0 utf8\nfloat speed = 2.5;\nvoid f(){ speed = 3; }\nDEF G Group {}\nGroup {}\n");
  // The rows are global, so they are saved before the test fills them from its own scene and put
  // back at the end.
  M_<SceneTreeListItem> saved = sceneTreeRows;
  sceneTreeRows.resize(0);
  for (const Ptr<Node>& child : currentScene->children.value) {
    SceneTreeListItem row;
    row.node = child;
    sceneTreeRows.append(row);
  }
  ASSERT_EQ(sceneTreeRows.count, 4);
  // Children 0 and 1 come from the script text and are refused as scripts. Child 2 is the named
  // group and is the one returned. Child 3 is a group without a name, which a binding could not
  // refer to.
  EXPECT_EQ(nodeAtRowForScriptBind(0), nullptr);
  EXPECT_EQ(nodeAtRowForScriptBind(1), nullptr);
  EXPECT_EQ(nodeAtRowForScriptBind(2), currentScene->children.value[2u].get());
  EXPECT_EQ(nodeAtRowForScriptBind(3), nullptr);
  // Index 4 is one past the last row. The access fails by throwing a pointer to a row list, so a
  // handler for std::exception would not catch it.
  EXPECT_THROW(nodeAtRowForScriptBind(4), M_<SceneTreeListItem>*);
  sceneTreeRows = saved;
}

TEST_F(ExportVrmlX3dTest, VertexGroupsAreClippedToThePartsVertices) {
  load(
      "#VRML V2.0 utf8\n"
      "DEF M Quiltex { version 3.007 effect ColorEffect {} skeleton [\n"
      "DEF A ImmediatePart { coordGroup [3 3 5] coord [0 0 0, 1 0 0, 2 0 0, 3 0 0, 4 0 0, 5 0 0, 6 0 0, 7 0 "
      "0] }\n"
      "DEF B ImmediatePart { coordGroup [10] coord [0 0 0, 1 0 0, 2 0 0, 3 0 0, 4 0 0, 5 0 0, 6 0 0, 7 0 0] "
      "}\n"
      "] }\n");
  Quiltex* model = findNode<Quiltex>(currentScene.get());
  ASSERT_NE(model, nullptr);
  // Sizes are used up from the front. A has 8 vertices and groups 3, 3 and 5: the first two take
  // 6, so the third is cut to 2. B's single group of 10 is cut to its 8 vertices.
  clipVertexGroups(*model);
  const M_<int>& a = model->flatParts[0u]->groupSizes;
  ASSERT_EQ(a.count, 3);
  // The three sizes are packed into one number, so 3, 3, 2 reads as 332 and a single check covers
  // them all.
  EXPECT_EQ(a[0u] * 100 + a[1u] * 10 + a[2u], 332);
  const M_<int>& b = model->flatParts[1u]->groupSizes;
  ASSERT_EQ(b.count, 1);
  EXPECT_EQ(b[0u], 8);
}

TEST_F(ExportVrmlX3dTest, AScriptRootPosesTheModelsVertices) {
  load(kColouredModel);
  Quiltex* model = findNode<Quiltex>(currentScene.get());
  ASSERT_NE(model, nullptr);
  Ptr<Script> script = new Script();
  script->url.value.append("javascript:\n");
  // Giving the model a script as its export tree is what makes writeModel write the part tree and
  // the vertex transform code into that script.
  model->exportTree = script.get();
  String out = "#VRML V2.0 utf8\n";
  // writeModel is called directly here, so the test has to do what surrounds it in a full export:
  // switch the export flag on and off, and then drop the names remembered while writing.
  g_exportingVrmlX3d = true;
  writeModel(*model, out, true);
  g_exportingVrmlX3d = false;
  forgetWrittenNames();
  model->exportTree = nullptr;
  const std::string written = text(out);
  // partTree is a list of threes: depth, first vertex and one past the last. A covers 0 to 5,
  // because its vertex 1 is split in two, and B covers 5 to 8; both are at depth 0. The names
  // after USE are checked by their first letter alone.
  for (const char* expected :
       {"DEF Figure Transform{", "Script{", "exposedField MFInt32 partTree [0 0 5 0 5 8]",
        "exposedField SFNode crd USE c", "exposedField SFNode nrm USE n", "function initialize()",
        "crd.point.setByVertexTransform(dcrd, partTree, translatePart, o);"})
    EXPECT_TRUE(contains(written, expected)) << expected << "\n" << written;
  expectPeerReads(saveToFile("skin.wrl", written));
}

// ---------------------------------------------------------------------------
// Skin script texts

namespace {

// Sets the two global switches that the skin script writers read and puts the old values back when
// the scope ends, also when a check leaves the test early.
class SkinSwitches {
 public:
  SkinSwitches(bool normals, bool vertexTransform) : normals_(g_genNormals), transform_(g_genContactSBVT) {
    g_genNormals = normals;
    g_genContactSBVT = vertexTransform;
  }
  ~SkinSwitches() {
    g_genNormals = normals_;
    g_genContactSBVT = transform_;
  }

 private:
  bool normals_, transform_;
};

// The values come in threes, one group per part: its depth in the tree, its first vertex and one
// past its last vertex.
M_<int> tree(std::initializer_list<int> values) {
  M_<int> list;
  for (int v : values) list.append(v);
  return list;
}

}  // namespace

TEST(SkinScript, MatrixFormComposesDepthsDownTheTree) {
  SkinSwitches switches(false, false);
  // With no parts the points are still assigned once, so the shape shows its vertices without any
  // being moved.
  EXPECT_EQ(text(writeSkinMatrixCode(M_<int>())), "c0=new VrmlMatrix();\ncrd.point=dcrd;");
  // There is one matrix per depth and not per part: three parts on two levels need c0 and c1. The
  // two parts at depth 1 are siblings, so each sets c1 afresh from its own entry and then joins it
  // with c0, the matrix of their common parent. This works because parents come before their
  // children in the list.
  EXPECT_EQ(text(writeSkinMatrixCode(tree({0, 0, 4, 1, 4, 6, 1, 6, 9}))),
            "c1=new VrmlMatrix();\nc0=new VrmlMatrix();\n"
            "c0.setTransform(translatePart[0],o[0]);\nfor(i=0;i<4;i++)dcrd[i]=c0.multVecMatrix(scrd[i]);\n"
            "c1.setTransform(translatePart[1],o[1]);\nc1=c0.multLeft(c1);\n"
            "for(i=4;i<6;i++)dcrd[i]=c1.multVecMatrix(scrd[i]);\n"
            "c1.setTransform(translatePart[2],o[2]);\nc1=c0.multLeft(c1);\n"
            "for(i=6;i<9;i++)dcrd[i]=c1.multVecMatrix(scrd[i]);\n"
            "crd.point=dcrd;");
}

TEST(SkinScript, MatrixFormWithNormals) {
  SkinSwitches switches(true, false);
  // Normals get a matrix of their own, set with the zero vector q as translation, so they turn
  // with the part but are not shifted by it.
  EXPECT_EQ(text(writeSkinMatrixCode(tree({0, 0, 2}))),
            "c0=new VrmlMatrix();\nn0=new VrmlMatrix();\nq=new SFVec3f(0,0,0);\n"
            "c0.setTransform(translatePart[0],o[0]);\nn0.setTransform(q,o[0]);\n"
            "for(i=0;i<2;i++){dcrd[i]=c0.multVecMatrix(scrd[i]);dnrm[i]=n0.multVecMatrix(snrm[i]);}\n"
            "crd.point=dcrd;\nnrm.vector=dnrm;");
}

TEST(SkinScript, VertexTransformFormWithAndWithoutScales) {
  Quiltex model;
  {
    // The inner block ends this object's life before the second one is made, so each text is
    // written under exactly the switches named beside it.
    SkinSwitches switches(true, true);
    // Scaled parts add scalePart as a last argument for the points. The normals' call stays
    // without it, and takes blankTranslate so that a part's movement leaves them alone.
    model.exportScaledParts = true;
    EXPECT_EQ(text(writeSkinScript(model, M_<int>())),
              "\nfunction eventsProcessed(){\n"
              "crd.point.setByVertexTransform(dcrd, partTree, translatePart, o, scalePart);"
              "\nnrm.vector.setByVertexTransform(snrm, partTree, blankTranslate, o);"
              "\n}\nfunction initialize(){\n\tif(scrd.length==0){\n\t\tscrd=crd.point;\n\t\tdcrd=scrd;"
              "\tsnrm=nrm.vector;\n\tdnrm=snrm;"
              "\n\t}\n\tblankTranslate.length=translatePart.length;\n\to.length=translatePart.length;\n\t"
              "eventsProcessed();\n}\n");
  }
  SkinSwitches switches(false, true);
  model.exportScaledParts = false;
  // Without normals both the nrm call and the copies of snrm and dnrm disappear from the script,
  // since there would be no nrm node to refer to.
  EXPECT_EQ(text(writeSkinScript(model, M_<int>())),
            "\nfunction eventsProcessed(){\n"
            "crd.point.setByVertexTransform(dcrd, partTree, translatePart, o);"
            "\n}\nfunction initialize(){\n\tif(scrd.length==0){\n\t\tscrd=crd.point;\n\t\tdcrd=scrd;"
            "\n\t}\n\tblankTranslate.length=translatePart.length;\n\to.length=translatePart.length;\n\t"
            "eventsProcessed();\n}\n");
}

// ---------------------------------------------------------------------------
// Single shapes

TEST_F(ExportVrmlX3dTest, APartSavesAsOneShapeWithTheVerticesItUses) {
  load(kColouredModel);
  Quiltex* model = findNode<Quiltex>(currentScene.get());
  ASSERT_NE(model, nullptr);
  Art& a = *model->flatParts[0u];
  Ptr<IndexedFaceSet> faces;
  a.toIndexedFaceSet(faces);
  auto* points = dynamic_cast<Coordinate*>(faces->coord.value.get());
  ASSERT_NE(points, nullptr);
  // A's four vertices, then the one vertex of B that A's triangles use, in A's frame.
  ASSERT_EQ(points->point.value.count, 5);
  // This is B's second vertex, used by the triangle that joins the two parts. Its z is 0 although
  // the model is moved by 2, so the model's own translation is not part of a single shape.
  EXPECT_EQ(points->point.value[4u], (Vec3<float>{3, 0, 0}));
  EXPECT_EQ(faces->coordIndex.value[15u], -1);
  // Four of the model's five triangles belong to A, each written as three indices and -1, which
  // makes 16.
  EXPECT_EQ(faces->coordIndex.value.count, 16);
  // Colours have an index list of their own here, as long as the one for the points. Vertex 1 can
  // therefore keep its two colours without being split, which is why there are 5 points and not 6.
  EXPECT_EQ(faces->colorIndex.value.count, 16);

  const std::string path = folder + "/part.wrl";
  ASSERT_TRUE(exportPartAsVrml(a, String(path.c_str())));
  const std::string written = text(readWholeFile(String(path.c_str())));
  // Searching backwards from position 0 tests that the file begins with this text, so nothing may
  // stand before the header.
  EXPECT_EQ(
      written.rfind("#VRML V2.0 utf8\n#Generated by Quiltex3d \nNavigationInfo {type \"examine\"}\nShape {\n"
                    "appearance Appearance {material Material {}}\n\ngeometry IndexedFaceSet{",
                    0),
      0u)
      << written;
  expectPeerReads(path);
}

TEST_F(ExportVrmlX3dTest, ATexturedPartCarriesItsImage) {
  String header;
  Ptr<TextureEffect> texture = new TextureEffect();
  texture->url.value = "skin.png";
  // The image is written beside an empty Material, so the shape has both a material and a texture.
  writeSingleShapeHeader(texture.get(), header);
  EXPECT_TRUE(contains(text(header), "material Material {} texture ImageTexture{\nurl \"skin.png\"\n}}"))
      << text(header);
}

TEST_F(ExportVrmlX3dTest, APatchSavesAsANurbsSurface) {
  Ptr<NurbsPatch> patch = new NurbsPatch();
  // Two points in each direction at order 2 is the smallest flat patch. A direction needs as many
  // knots as its points and order together, 2 + 2 = 4, which the loop over 0, 0, 1, 1 supplies;
  // the four points need four weights.
  patch->dim.value = {2, 2};
  patch->order.value = {2, 2};
  for (Vec3<float> p :
       {Vec3<float>{0, 0, 0}, Vec3<float>{1, 0, 0}, Vec3<float>{0, 1, 0}, Vec3<float>{1, 1, 0}}) {
    patch->point.value.append(p);
    patch->weight.value.append(1);
  }
  for (float k : {0.f, 0.f, 1.f, 1.f}) {
    patch->uKnot.value.append(k);
    patch->vKnot.value.append(k);
  }
  const std::string path = folder + "/patch.wrl";
  ASSERT_TRUE(exportPatchAsNurbsSurface(*patch, String(path.c_str())));
  const std::string written = text(readWholeFile(String(path.c_str())));
  EXPECT_TRUE(contains(written, "geometry NurbsSurface{")) << written;
  // The fields that say how finely to divide the surface must not be written.
  EXPECT_FALSE(contains(written, "Tessellation")) << written;
  EXPECT_TRUE(contains(written, "uDimension 2")) << written;
  // NurbsSurface is an extension of VRML97 that not every reader knows: it
  // may warn, but must read the file.
  expectPeerReads(path, false);
}

// ---------------------------------------------------------------------------
// Parts driven by routes

namespace {

// B has three vertex groups, the first two weighted (and the empty group of
// the vertices left over, which takes the part's whole rotation); "arm-L" is a name that
// scene text takes but script text does not. Routes drive B's rotation (from
// two sources), B's translation, arm-L's scale and morpher weight, C of
// another model, and a field that has no place in the export (an IK goal).
const char* const kDrivenModels =
    "#VRML V2.0 utf8\n"
    "DEF Figure Quiltex {\n"
    "coordIndex [0 1 2 0 2 3 4 5 6]\n"
    "version 3.007\n"
    "effect ColorEffect {}\n"
    "skeleton [\n"
    "DEF arm-L ImmediatePart { color [1 0 0 0 1 0 0 0 1 1 1 0] coord [0 0 0, 1 0 0, 1 1 0, 0 1 0]\n"
    "morpher [ DEF Smile Morpher { displacement [0 0 1, 0 0 1, 0 0 1, 0 0 1] } ] }\n"
    "DEF B ImmediatePart { coordGroup [1 1 1] weight [.5 .25] color [0 1 1 1 0 1 .25 .25 .25] "
    "coord [2 0 0, 3 0 0, 2 1 0] }\n"
    "]\n"
    "}\n"
    "DEF Other Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {} skeleton [\n"
    "DEF C ImmediatePart { coord [0 0 0, 1 0 0, 0 1 0] } ] }\n"
    "DEF Clock TimeSensor { loop TRUE }\n"
    "DEF Turn OrientationInterpolator { key [0 1] keyValue [0 0 1 0, 0 0 1 1] }\n"
    "DEF Spin OrientationInterpolator { key [0 1] keyValue [0 1 0 0, 0 1 0 1] }\n"
    "DEF Move PositionInterpolator { key [0 1] keyValue [0 0 0, 1 0 0] }\n"
    "ROUTE Clock.fraction_changed TO Turn.set_fraction\n"
    "ROUTE Turn.value_changed TO B.rotation\n"
    "ROUTE Spin.value_changed TO B.rotation\n"
    "ROUTE Move.value_changed TO B.translation\n"
    "ROUTE Move.value_changed TO arm-L.scale\n"
    "ROUTE Move.value_changed TO B.ikPos\n"
    "ROUTE Spin.value_changed TO C.rotation\n"
    "DEF Amount ScalarInterpolator { key [0 1] keyValue [0 1] }\n"
    "ROUTE Amount.value_changed TO Smile.weight\n";

// The text from "function name(v){" to the brace that closes it.
std::string driverFunction(const std::string& out, const std::string& name) {
  const size_t begin = out.find("function " + name + "(v){");
  if (begin == std::string::npos) return "";
  // The text ends at the first closing brace, so this suits functions without inner braces. A
  // missing function gives an empty string, which then fails the comparison in the caller.
  return out.substr(begin, out.find('}', begin) + 1 - begin);
}

}  // namespace

TEST_F(ExportVrmlX3dTest, RoutesIntoPartsGoToTheModelsScript) {
  load(kDrivenModels);
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string out = exported(format);
    // arm-L is entry 0 of the Script's arrays and B's groups are entries 1 to 4. The weights .5
    // and .25 scale the angle for the first two; the third group and the empty one take the
    // rotation as it comes.
    EXPECT_EQ(driverFunction(out, "B1"),
              "function B1(v){o[1]=new SFRotation(v.x, v.y, v. z, v.angle*.5);"
              "o[2]=new SFRotation(v.x, v.y, v. z, v.angle*.25);o[3]=v;o[4]=v;}")
        << out;
    // The weights do not apply to a translation: every entry of B moves by the whole vector, added
    // to its own pivot point.
    EXPECT_EQ(driverFunction(out, "B2"),
              "function B2(v){translatePart[1]=pivotPoint[1].add(v);translatePart[2]=pivotPoint[2].add(v);"
              "translatePart[3]=pivotPoint[3].add(v);translatePart[4]=pivotPoint[4].add(v);}")
        << out;
    // The dash cannot stand in a script name and becomes an underscore. The digit tells the driven
    // field: 0 for scale, 1 for rotation and 2 for translation.
    EXPECT_EQ(driverFunction(out, "arm_L0"), "function arm_L0(v){scalePart[0]=v;}") << out;
    // Each model has its own Script.
    EXPECT_EQ(driverFunction(out, "C1"), "function C1(v){o[0]=v;}") << out;
    const std::string scriptDef = format.xml ? "DEF='s" : "DEF s";
    // The second search starts just past the first hit, so it succeeds if there are at least two
    // such names.
    EXPECT_NE(out.find(scriptDef, out.find(scriptDef) + 1), std::string::npos) << out;
    // One function per part field; none for the IK goal.
    size_t functions = 0;
    // Two routes lead to B's rotation, yet the function may be written just once, since a second
    // definition would repeat the same input.
    for (size_t at = out.find("function B1("); at != std::string::npos; at = out.find("function B1(", at + 1))
      ++functions;
    EXPECT_EQ(functions, 1u);
    EXPECT_FALSE(contains(out, "B10")) << out;
    EXPECT_FALSE(contains(out, "ikPos")) << out;
    // The routes name the Script's fields; the one into the IK goal is left out.
    const std::string turnRoute =
        format.xml ? "fromNode='Turn' fromField='value_changed' toNode='s" : "ROUTE Turn.value_changed TO s";
    const size_t route = out.find(turnRoute);
    ASSERT_NE(route, std::string::npos) << out;
    EXPECT_NE(out.find(format.xml ? "toField='B1'" : ".B1", route), std::string::npos) << out;
    // A ROUTE can name only nodes defined above it, so the Script has to come first.
    EXPECT_LT(out.find("function B1("), route);
    EXPECT_FALSE(contains(out, "TO B.")) << out;
    // The morpher's weight goes to the Script's morph function of it.
    const size_t weightRoute = out.find(format.xml ? "fromNode='Amount'" : "ROUTE Amount.value_changed TO s");
    ASSERT_NE(weightRoute, std::string::npos) << out;
    EXPECT_NE(out.find(format.xml ? "toField='w" : ".w", weightRoute), std::string::npos) << out;
    EXPECT_FALSE(contains(out, "Smile")) << out;
    EXPECT_FALSE(contains(out, "toNode='B'")) << out;
    EXPECT_TRUE(contains(out, format.xml
                                  ? "name='B1' type='SFRotation' accessType='inputOnly'"
                                  : (format.classic ? "inputOnly SFRotation B1" : "eventIn SFRotation B1")))
        << out;
    expectPeerReads(saveToFile(std::string("driven") + format.extension, out));
    if (format.xml) continue;
    Ptr<Scene> back = parseSceneText(String(out.substr(out.find('\n') + 1).c_str()));
    EXPECT_NE(findNode<Script>(back.get()), nullptr);
    g_protoDeclares.resize(0);
  }
}

// The parts an ankle driver turns give their model the Script and a rotation
// function each.
TEST_F(ExportVrmlX3dTest, PartsTurnedByAnAnkleDriverAreDriven) {
  // No ROUTE is in this scene. Being named by the driver is enough to give both parts a function,
  // and with one entry each they take the rotation whole.
  load(std::string(kColouredModel) + "DEF K AnimByAnkle { hip USE A knee USE B }\n");
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string out = exported(format);
    EXPECT_EQ(driverFunction(out, "A1"), "function A1(v){o[0]=v;}") << out;
    EXPECT_EQ(driverFunction(out, "B1"), "function B1(v){o[1]=v;}") << out;
    expectPeerReads(saveToFile(std::string("ankle-driven") + format.extension, out));
  }
}

namespace {

// A leg of four parts in one model and an ankle driver of it, which an interpolator moves.
const char* const kDrivenLeg =
    "#VRML V2.0 utf8\n"
    "DEF Legs Quiltex {\n"
    "coordIndex [0 1 2 3 4 5 6 7 8 9 10 11]\n"
    "version 3.007\n"
    "effect ColorEffect {}\n"
    "skeleton [\n"
    "DEF P ImmediatePart { coord [0 0 0, 1 0 0, 0 1 0] }\n"
    "DEF H ImmediatePart { translation 0 -1 0 coord [0 0 0, 1 0 0, 0 1 0] }\n"
    "DEF N ImmediatePart { translation 0 -.5 0 coord [0 0 0, 1 0 0, 0 1 0] }\n"
    "DEF F ImmediatePart { translation 0 -.25 0 coord [0 0 0, 1 0 0, 0 1 0] }\n"
    "]\n"
    "}\n"
    "DEF Step PositionInterpolator { key [0 1] keyValue [0 -2 0, 0 -1.5 .5] }\n";
// The names after USE are defined in kDrivenLeg, so this text works only when it is appended to
// that one.
const char* const kLegDriver = "DEF Walk AnimByAnkle { pelvis USE P hip USE H knee USE N ankle USE F }\n"
                               "ROUTE Step.value_changed TO Walk.position\n";

// The Script's DEF name, from "s" to the end of the name.
std::string scriptName(const std::string& out, bool xml) {
  // For XML the name starts right after the quote. In the other forms the s is both the end of the
  // searched text and the start of the name, hence the 1 taken off: in "DEF s12 Script" the result
  // is "s12". The first such name wins, so the scene must not define another name that starts with
  // a small s.
  const std::string def = xml ? "<Script DEF='" : "DEF s";
  const size_t at = out.find(def);
  if (at == std::string::npos) return "";
  const size_t begin = at + def.size() - (xml ? 0 : 1);
  return out.substr(begin, out.find_first_of(" '\n", begin) - begin);
}

}  // namespace

// An ankle driver of merged parts names its model's Script and its parts' entries in the Script's
// arrays; its outputs are routed into the Script's rotation inputs of the hip, knee and ankle.
TEST_F(ExportVrmlX3dTest, AnAnkleDriverNamesItsModelsScriptAndDrivesItsParts) {
  load(std::string(kDrivenLeg) + kLegDriver);
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string out = exported(format);
    const std::string script = scriptName(out, format.xml);
    ASSERT_FALSE(script.empty()) << out;
    const size_t instance = out.find(format.xml ? "DEF='Walk'>" : "DEF Walk AnimByAnkle{");
    ASSERT_NE(instance, std::string::npos) << out;
    EXPECT_GT(instance, out.find(script)) << "the Script is written before its driver";
    // The numbers are the parts' places in the skeleton, 0 to 3, and the vectors are their
    // translations from kDrivenLeg. There is no such vector for the pelvis.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"pelvisIdx", "0"}, {"hipIdx", "1"},   {"hipTran", "0 -1 0"},    {"kneeIdx", "2"},
        {"kneeTran", "0 -.5 0"}, {"ankleIdx", "3"}, {"ankleTran", "0 -.25 0"}};
    std::string expected = format.xml ? "\n<fieldValue name='script'>\n<Script USE='" + script + "'/>\n</fieldValue>"
                                      : "\nscript USE " + script;
    for (const auto& [name, value] : fields)
      expected += format.xml ? "\n<fieldValue name='" + name + "' value='" + value + "'/>" : "\n" + name + " " + value;
    // The comparison starts at the line break after the instance's opening, so the fields must
    // follow at once, in this order and with nothing in between.
    EXPECT_EQ(out.compare(out.find('\n', instance), expected.size(), expected), 0) << expected << "\n" << out;
    // The driver gives rotations, so each output goes to the input with suffix 1 of the part it
    // turns.
    for (const auto& [output, input] : {std::pair{"hipOut", "H1"}, {"kneeOut", "N1"}, {"ankleOut", "F1"}}) {
      const std::string route = format.xml ? std::string("<ROUTE fromNode='Walk' fromField='") + output +
                                                 "' toNode='" + script + "' toField='" + input + "'/>"
                                           : std::string("ROUTE Walk.") + output + " TO " + script + "." + input;
      EXPECT_TRUE(contains(out, route)) << route << "\n" << out;
    }
    EXPECT_EQ(driverFunction(out, "F1"), "function F1(v){o[3]=v;}") << out;
    expectPeerReads(saveToFile(std::string("ankle-leg") + format.extension, out));
    if (format.xml) continue;
    Ptr<Scene> back = parseSceneText(String(out.substr(out.find('\n') + 1).c_str()));
    // Our reader takes the driver back (without parts: the export names them by entry).
    EXPECT_NE(findNamed(back.get(), "Walk"), nullptr);
    EXPECT_NE(findNode<Script>(back.get()), nullptr);
    g_protoDeclares.resize(0);
  }
}

namespace {

// The Transform of that name below the nodes, depth first.
Transform* transformNamed(const M_<Ptr<Node>>& nodes, const char* name) {
  // The search goes down through Transforms alone, so a Transform inside another kind of node is
  // not found.
  for (const Ptr<Node>& node : nodes) {
    auto* transform = dynamic_cast<Transform*>(node.get());
    if (!transform) continue;
    if (transform->name == name) return transform;
    if (Transform* found = transformNamed(transform->children.value, name)) return found;
  }
  return nullptr;
}

// The points a segment's shape draws, in its index order (-1 entries left out).
std::vector<Vec3<float>> pointsOfSegment(Transform& segment) {
  std::vector<Vec3<float>> points;
  // Each step yields null when the node before it is missing or of another type, so an unexpected
  // structure gives an empty list and a failed comparison instead of a crash. The shape has to be
  // the segment's first child.
  auto* shape = segment.children.value.count ? dynamic_cast<Shape*>(segment.children.value[0u].get()) : nullptr;
  auto* faces = shape ? dynamic_cast<IndexedFaceSet*>(shape->geometry.value.get()) : nullptr;
  auto* coordinate = faces ? dynamic_cast<Coordinate*>(faces->coord.value.get()) : nullptr;
  if (!coordinate) return points;
  // A vertex shared by two triangles is listed once per use, which is why the two triangles of
  // arm-L give 6 points from 4 vertices.
  for (int index : faces->coordIndex.value)
    if (index >= 0) points.push_back(coordinate->point.value[unsigned(index)]);
  return points;
}

}  // namespace

// With segmentedParts each driven model is a Transform per part, named after it and holding the
// part's own triangles; the routes go to the parts' Transforms, and none makes a Script.
TEST_F(ExportVrmlX3dTest, SegmentedPartsAreTransformsThatTheRoutesDrive) {
  load(kDrivenModels);
  options.segmentedParts.value = true;
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string out = exported(format);
    // The Transforms take the routed values directly, so no driver function may be written in any
    // format.
    EXPECT_FALSE(contains(out, "function ")) << out;
    EXPECT_FALSE(contains(out, "ikPos")) << out;
    EXPECT_FALSE(contains(out, "Smile")) << out;  // a morph has no place in the segments
    for (const char* route : {"Turn.value_changed TO B.rotation", "Spin.value_changed TO B.rotation",
                              "Move.value_changed TO B.translation", "Move.value_changed TO arm-L.scale",
                              "Spin.value_changed TO C.rotation"}) {
      std::string expected = std::string("ROUTE ") + route;
      if (format.xml) {
        // The route is cut at its dots and at " TO " to build the XML attributes. For
        // "Turn.value_changed TO B.rotation" the cuts are at 4, 18 and 23; the 4 added to the
        // middle one skips " TO " and leads to B at 22.
        const std::string r = route;
        const size_t dot = r.find('.'), to = r.find(" TO "), dot2 = r.find('.', to);
        expected = "fromNode='" + r.substr(0, dot) + "' fromField='" + r.substr(dot + 1, to - dot - 1) +
                   "' toNode='" + r.substr(to + 4, dot2 - to - 4) + "' toField='" + r.substr(dot2 + 1) + "'";
      }
      EXPECT_TRUE(contains(out, expected)) << expected << "\n" << out;
    }
    expectPeerReads(saveToFile(std::string("segmented") + format.extension, out));
    if (format.xml) continue;
    Ptr<Scene> back = parseSceneText(String(out.substr(out.find('\n') + 1).c_str()));
    EXPECT_EQ(findNode<Script>(back.get()), nullptr);
    Transform* figure = transformNamed(back->children.value, "Figure");
    ASSERT_NE(figure, nullptr) << out;
    Transform* b = transformNamed(figure->children.value, "B");
    Transform* arm = transformNamed(figure->children.value, "arm-L");
    ASSERT_TRUE(b && arm) << out;
    // The points are numbered within the part and keep their places, so B's triangle, which is 4 5
    // 6 in the model, must find its own three vertices here.
    EXPECT_EQ(pointsOfSegment(*b), (std::vector<Vec3<float>>{{2, 0, 0}, {3, 0, 0}, {2, 1, 0}}));
    EXPECT_EQ(pointsOfSegment(*arm).size(), 6u);
    Transform* c = transformNamed(back->children.value, "C");
    ASSERT_NE(c, nullptr) << out;
    EXPECT_EQ(pointsOfSegment(*c), (std::vector<Vec3<float>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    g_protoDeclares.resize(0);
  }
}

// A part with an effect of its own shows that effect's material in its segment; the effect's name
// goes to that material once, however many parts use it.
TEST_F(ExportVrmlX3dTest, ASegmentTakesThePartsOwnEffect) {
  std::string scene = kDrivenModels;
  const std::string part = "DEF B ImmediatePart {";
  // The effect is put into B's text before the load. The searched phrase has to match
  // kDrivenModels exactly, or replace throws.
  scene.replace(scene.find(part), part.size(), part + " effect DEF Gold ColorEffect { diffuse 1 .8 0 }");
  load(scene);
  options.segmentedParts.value = true;
  const std::string out = exported(kFormats[0]);
  ASSERT_NE(out.find("DEF Gold"), std::string::npos) << out;
  EXPECT_EQ(out.find("DEF Gold"), out.rfind("DEF Gold")) << out;
  Ptr<Scene> back = parseSceneText(String(out.substr(out.find('\n') + 1).c_str()));
  // A colour of -1 in each component stands for "no material found", since no real colour is
  // negative. That lets the last check tell a segment with another colour from one whose material
  // is missing.
  auto diffuseOf = [&](const char* name) {
    Transform* segment = transformNamed(back->children.value, name);
    auto* shape = segment ? dynamic_cast<Shape*>(segment->children.value[0u].get()) : nullptr;
    auto* appearance = shape ? dynamic_cast<Appearance*>(shape->appearance.value.get()) : nullptr;
    auto* material = appearance ? dynamic_cast<Material*>(appearance->material.value.get()) : nullptr;
    return material ? material->diffuseColor.value : Color3f{-1, -1, -1};
  };
  EXPECT_EQ(diffuseOf("B"), (Color3f{1, .8f, 0})) << out;
  EXPECT_NE(diffuseOf("arm-L"), (Color3f{1, .8f, 0})) << out;
  EXPECT_NE(diffuseOf("arm-L"), (Color3f{-1, -1, -1})) << out;
  g_protoDeclares.resize(0);
}

// With humanoids the routes go to the joints and displacers, which carry the
// names and fields of the parts and morphers.
TEST_F(ExportVrmlX3dTest, RoutesIntoPartsOfHumanoidsGoToTheirJoints) {
  load(kDrivenModels);
  options.genHAnimNodes.value = true;
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string out = exported(format);
    // Joints and displacers are nodes that can take the events themselves, so no function is
    // needed, and the weight of Smile, which merged parts hand to the Script, keeps its own route
    // here.
    EXPECT_FALSE(contains(out, "function B1")) << out;
    if (!format.xml) {
      EXPECT_TRUE(contains(out, "ROUTE Turn.value_changed TO B.rotation")) << out;
      EXPECT_TRUE(contains(out, "ROUTE Amount.value_changed TO Smile.weight")) << out;
      EXPECT_FALSE(contains(out, "TO B.ikPos")) << out;
    }
    expectPeerReads(saveToFile(std::string("driven-humanoid") + format.extension, out));
  }
}

// The driver functions, run by an ECMAScript engine, move the part's entries.
TEST_F(ExportVrmlX3dTest, TheDriverFunctionsRunAsECMAScript) {
  REQUIRE_PEER("node");
  load(kDrivenModels);
  const std::string out = exported(kFormats[0]);
  const std::string program =
      "function SFRotation(x, y, z, a) { this.x = x; this.y = y; this.z = z; this.angle = a; }\n"
      "function V(x, y, z) { this.x = x; this.y = y; this.z = z; }\n"
      "V.prototype.add = function(w) { return new V(this.x + w.x, this.y + w.y, this.z + w.z); };\n"
      "var o = [], translatePart = [], pivotPoint = [new V(0,0,0), new V(1,0,0), new V(2,0,0), "
      "new V(3,0,0), new V(4,0,0)], scalePart = [];\n" +
      driverFunction(out, "B1") + "\n" + driverFunction(out, "B2") + "\n" + driverFunction(out, "arm_L0") +
      "\nB1(new SFRotation(0, 0, 1, 2)); B2(new V(0, 1, 0)); arm_L0(new V(2, 2, 2));\n"
      "console.log(o[1].angle, o[2].angle, o[3].angle, translatePart[3].x, translatePart[3].y, "
      "scalePart[0].x);\n";
  // An angle of 2 gives 2 * .5 = 1, 2 * .25 = .5 and the full 2 for entries 1 to 3. Moving by (0,
  // 1, 0) from the pivot (3, 0, 0) puts entry 3 at x 3 and y 1. The last number is the scale of
  // arm-L.
  EXPECT_EQ(runWithNode("drivers.js", program), "1 0.5 2 3 1 2\n") << program;
}

// Inside a PROTO body the model's Script comes before the body's routes.
TEST_F(ExportVrmlX3dTest, AModelInAProtoBodyIsDrivenInsideTheBody) {
  load(
      "#VRML V2.0 utf8\n"
      "PROTO Puppet [ ] { Group { children [\n"
      "DEF Figure Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {} skeleton [\n"
      "DEF B ImmediatePart { coord [0 0 0, 1 0 0, 0 1 0] } ] }\n"
      "DEF Turn OrientationInterpolator { key [0 1] keyValue [0 0 1 0, 0 0 1 1] }\n"
      "] }\nROUTE Turn.value_changed TO B.rotation\n}\n"
      "Puppet { }\n");
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    const std::string out = exported(format);
    const size_t function = out.find("function B1(v){o[0]=v;}");
    const size_t route = out.find(format.xml ? "toField='B1'" : ".B1\n");
    // The end of the body is looked for from the route on, so finding it shows that the route
    // still lies inside.
    const size_t bodyEnd = out.find(format.xml ? "</ProtoBody>" : "\n}\n", route);
    ASSERT_NE(function, std::string::npos) << out;
    ASSERT_NE(route, std::string::npos) << out;
    EXPECT_LT(function, route);
    // Together with the check above this puts the function between the start of the body and the
    // route, so the Script is part of each instance and not of the scene around it.
    EXPECT_LT(out.find("ProtoBody") == std::string::npos ? out.find("PROTO Puppet") : out.find("<ProtoBody>"),
              function);
    EXPECT_NE(bodyEnd, std::string::npos) << out;
    expectPeerReads(saveToFile(std::string("proto-driven") + format.extension, out));
  }
}
