// VRML97 and X3D exports of animated scenes in the running program: handlers become fields of the
// export's Script with ROUTEs from their events, Anims travel as PAnim instances or as clocks with
// ROUTEs, morphs become H-Anim displacers, and the open scene is left as it was.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "anim/anim.h"
#include "app/chosen_files.h"
#include "core/debug_log.h"
#include "core/global_lists.h"
#include "core/scene.h"
#include "nodes/export_options.h"
#include "nodes/function.h"
#include "nodes/global_variables.h"
#include "nodes/node_lists.h"
#include "nodes/proto_declare.h"
#include "nodes/script_node.h"
#include "sceneio/export_vrml_x3d.h"
#include "sceneio/file_text.h"
#include "sceneio/load_scene.h"
#include "sceneio/write_node.h"
#include "script/event_handlers.h"
#include "tests/app/shell_folders.h"
#include "tests/peer_programs.h"
#include "tests/sceneio/export_formats.h"
#include "tests/ui/ui_fixture.h"
#include "ui/scene_tree_list.h"

namespace {

// A part turned by an animation; a clock whose handler moves the animation's slider and that holds
// a child; a touch sensor whose handler starts it; a script function nobody binds.
const char* const kAnimatedScene =
    "#VRML V2.0 utf8\n"
    "DEF m Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
    "skeleton DEF arm ImmediatePart { coord [0 -0.2 0, 0.9 0 0, 0 0.2 0] } }\n"
    "DEF walk Anim { period 2 loop TRUE children [ DEF turn OrientationInterpolator { key [0 0.5 1]\n"
    "keyValue [0 0 1 0, 0 0 1 3.14159, 0 0 1 6.28318] } ]\n"
    "void onFrame(float v){\nturn.set_fraction = v;\narm.rotation = turn.value_changed;\n}\n}\n"
    "DEF clock TimeSensor { loop TRUE cycleInterval 4 children [ DEF lamp PointLight { } ]\n"
    "void on_fraction_changed(float v, double t){\nwalk.slider = v;\n}\n}\n"
    "DEF door TouchSensor { void onTouchTime(){\nwalk.play = true;\n} }\n"
    "float speed = 2;\n"
    "void twice(){\nspeed = speed * 2;\n}\n";

// Two parts; the animation's morph moves two points of the second at its middle key.
const char* const kMorphedScene =
    "#VRML V2.0 utf8\n"
    "DEF m Quiltex { coordIndex [0 1 2 3 4 5] version 3.007 effect ColorEffect {}\n"
    "skeleton [ DEF A ImmediatePart { coord [0 0 0, 1 0 0, 0 1 0] }\n"
    "DEF B ImmediatePart { coord [2 0 0, 3 0 0, 2 1 0] } ] }\n"
    "DEF walk Anim { children [ DEF mo CPMorpher { key [0 0.5 1] cpIndex [0 2]\n"
    "keyValue [0 0 0, 0 0 0, 0 0.5 0, 0 0 1, 0 0 0, 0 0 0] } ]\n"
    "void onFrame(float v){\nmo.morph(v, B);\n}\n}\n";

// An avatar: two gestures (one with an underscore in its name, one turning a track) and a light,
// and a Mobility whose handler takes the avatar's rotation.
const char* const kAvatarScene =
    "#VRML V2.0 utf8\n"
    "DEF Waves GestureGroup { translation 0 1 0 children [\n"
    "DEF wave_hello Anim { period 2 children [ DEF turn OrientationInterpolator { key [0 1]\n"
    "keyValue [0 0 1 0, 0 0 1 3] } ]\n"
    "void onFrame(float v){\nturn.set_fraction = v;\n}\n}\n"
    "DEF bow Anim { void onFrame(float v){\nturn.set_fraction = v;\n}\n}\n"
    "DEF lamp PointLight { }\n"
    "] mobility [ DEF walker Mobility { void onRot(Rotation v){\nWaves.rotation = v;\n}\n} ] }\n";

// A ModelMorpher whose one sequence blends two one-triangle models, played by an Anim.
const char* const kModelMorpherScene =
    "#VRML V2.0 utf8\n"
    "DEF mm ModelMorpher { sequence [ DEF seq ModelSequence { key [0 1] model [\n"
    "DEF m1 Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
    "skeleton DEF a1 ImmediatePart { coord [0 0 0, 1 0 0, 0 1 0] } }\n"
    "DEF m2 Quiltex { coordIndex [0 1 2] version 3.007 effect ColorEffect {}\n"
    "skeleton DEF a2 ImmediatePart { coord [0 0 0, 2 0 0, 0 2 0] } } ] } ] }\n"
    "DEF walk Anim { void onFrame(float v){\nseq.frame = v;\n}\n}\n";

std::string text(const String& s) {
  return std::string(s.text(), size_t(s.length()));
}

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// The name the export gives the node numbered n.
std::string exportName(const char* prefix, int n) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%016x", n);
  return prefix + std::string(digits);
}

using Format = ExportFormat;
constexpr const ExportFormat (&kFormats)[3] = kExportFormats;

class AnimatedExport : public ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    resetUserInterface();
  }
  void TearDown() override {
    resetUserInterface();
    sceneTreeRows.releaseStorage();
    visibleSceneTreeRows.releaseStorage();
    currentScene = Ptr<Scene>();
    releaseCompiledWords(scriptFunctions);
    releaseCompiledWords(scriptMemberFunctions);
    scriptFunctions.releaseStorage();
    scriptMemberFunctions.releaseStorage();
    scriptVariables.releaseStorage();
    g_protoDeclares.releaseStorage();
    ShellFolders::TearDown();
  }

  void open(const char* scene) {
    documents.write("scene.qltx", scene);
    ASSERT_TRUE(openFileByExtension(false, String((documents / "scene.qltx").c_str())));
  }

  std::string exported(const Format& format) {
    options.vrml.value = !format.classic && !format.xml;
    options.x3dVrmlClassic.value = format.classic;
    options.x3dXml.value = format.xml;
    return text(exportSceneText(*currentScene, options));
  }

  static std::string sceneText() {
    String out;
    currentScene->writeVrml(out, 0);
    forgetWrittenNames();
    return text(out);
  }

  // Other programs read the export, written into the documents folder.
  void expectPeersRead(const std::string& name, const std::string& content) {
    const std::string path = documents / name;
    std::ofstream(path) << content;
    expectPeersReadExport(path, false);
  }

  ExportVrmlX3d options;
};

TEST_F(AnimatedExport, HandlersBecomeScriptFieldsRoutedFromTheirEvents) {
  open(kAnimatedScene);
  const std::string before = sceneText();
  const int logged = debugLogLines().count;
  const std::string vrml = exported(kFormats[0]);
  // Numbered in conversion order: the Anim's handler, the Script, the clock's handler, the touch's.
  const std::string script = exportName("s", 2);
  const std::string onFrame = exportName("f", 1), onClock = exportName("f", 3), onTouch = exportName("f", 4);
  for (const std::string& wanted : std::initializer_list<std::string>{
           "DEF walk PAnim{", "DEF " + script + " Script{", "eventIn SFFloat " + onFrame,
           "eventIn SFFloat " + onClock, "eventIn SFTime " + onTouch, "function " + onFrame + "(v)",
           "function " + onClock + "(v, t)", "function twice()", "field SFFloat speed 2",
           "ROUTE walk.slider TO " + script + "." + onFrame,
           "ROUTE clock.fraction_changed TO " + script + "." + onClock,
           "ROUTE door.touchTime TO " + script + "." + onTouch})
    EXPECT_TRUE(contains(vrml, wanted)) << wanted << "\n" << vrml;
  for (const char* absent : {"on_fraction_changed", "onTouchTime", "void ", "children [\nDEF lamp"})
    EXPECT_FALSE(contains(vrml, absent)) << absent << "\n" << vrml;
  // The clock's child follows it in its parent's list.
  EXPECT_LT(vrml.find("DEF clock TimeSensor"), vrml.find("DEF lamp PointLight"));
  EXPECT_EQ(vrml, exported(kFormats[0])) << "a second export writes the same bytes";
  EXPECT_EQ(sceneText(), before) << "the open scene is unchanged";
  for (int i = logged; i < debugLogLines().count; ++i)
    EXPECT_FALSE(contains(debugLogLines()[unsigned(i)].text(), "left out of the export"))
        << debugLogLines()[unsigned(i)].text();
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    expectPeersRead(std::string("animated") + format.extension, exported(format));
  }
  // The open scene's scripts still run after the export compiled the copy's: the clock's handler
  // moves the open scene's Anim.
  auto* clockHandler = dynamic_cast<Function*>(scriptMemberFunctions[1u].get());
  ASSERT_NE(clockHandler, nullptr);
  EXPECT_TRUE(clockHandler->compiled);
  Anim* walk = nullptr;
  for (const Ptr<Node>& node : currentScene->children.value)
    if (node && node->name == "walk") walk = dynamic_cast<Anim*>(node.get());
  ASSERT_NE(walk, nullptr);
  const double event[] = {0.25, 0};
  EXPECT_TRUE(callEventHandler(*clockHandler, event, 2));
  EXPECT_FLOAT_EQ(walk->slider.value, 0.25f);
}

TEST_F(AnimatedExport, AScriptlessSceneGetsNoScript) {
  open("#VRML V2.0 utf8\nDEF clock TimeSensor { }\nDEF walk Anim { }\nDEF g Group { }\n");
  const std::string vrml = exported(kFormats[0]);
  EXPECT_FALSE(contains(vrml, "DEF s0")) << "no export Script\n" << vrml;
  // Only the Anim's PROTO routes, among its own nodes.
  EXPECT_FALSE(contains(vrml.substr(vrml.find("DEF walk PAnim")), "ROUTE")) << vrml;
}

TEST_F(AnimatedExport, AsRoutesAnAnimBecomesAClockAndItsLinesRoutes) {
  open(kAnimatedScene);
  options.scriptAsRoutes.value = true;
  const std::string vrml = exported(kFormats[0]);
  for (const char* wanted :
       {"DEF walk TimeSensor{", "cycleInterval 2", "loop TRUE", "DEF turn OrientationInterpolator",
        "ROUTE walk.fraction_changed TO turn.set_fraction"})
    EXPECT_TRUE(contains(vrml, wanted)) << wanted << "\n" << vrml;
  // The part's rotation is fed through the model's Script.
  EXPECT_TRUE(contains(vrml, "ROUTE turn.value_changed TO ")) << vrml;
  EXPECT_FALSE(contains(vrml, "PAnim")) << vrml;
  EXPECT_FALSE(contains(vrml, "turn.set_fraction = v")) << "onFrame stays out of the Script";
  EXPECT_LT(vrml.find("DEF walk TimeSensor"), vrml.find("DEF turn OrientationInterpolator"));
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    expectPeersRead(std::string("routes") + format.extension, exported(format));
  }
}

TEST_F(AnimatedExport, MorphsOfAHumanoidBecomeDisplacersWithWeightCurves) {
  open(kMorphedScene);
  options.scriptAsRoutes.value = true;
  options.genHAnimNodes.value = true;
  const std::string vrml = exported(kFormats[0]);
  // Only the middle key moves points: one curve peaking there, one displacer on B's joint whose
  // points are offset by A's three.
  for (const char* wanted :
       {"DEF si_mo1 ScalarInterpolator{\nkey [0 .5 1]\nkeyValue [0 1 0]", "DEF mo1 HAnimDisplacer{",
        "coordIndex [3 5]", "displacements [0 .5 0 0 0 1]", "ROUTE si_mo1.value_changed TO mo1.weight",
        "ROUTE walk.fraction_changed TO si_mo1.set_fraction"})
    EXPECT_TRUE(contains(vrml, wanted)) << wanted << "\n" << vrml;
  EXPECT_FALSE(contains(vrml, "si_mo0")) << vrml;
  EXPECT_FALSE(contains(vrml, "si_mo2")) << vrml;
  EXPECT_LT(vrml.find("DEF B HAnimJoint"), vrml.find("DEF mo1 HAnimDisplacer")) << vrml;
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    expectPeersRead(std::string("displacers") + format.extension, exported(format));
  }
}

TEST_F(AnimatedExport, TheOutputButtonWritesAFileThatReadsBackWithItsScriptAndRoutes) {
  open(kAnimatedScene);
  Ptr<ExportVrmlX3d> exportOptions = new ExportVrmlX3d();
  currentScene->exportVrmlX3d.value = exportOptions.get();
  messages.queueAnswer(answerNo);
  exportOptions->output.set(true);
  ASSERT_FALSE(messages.requests().empty());
  EXPECT_TRUE(contains(messages.requests().back().text, "has been created"))
      << messages.requests().back().text;
  // Plain or gzip-compressed, as the node's gZip switch says.
  const std::string written = readWholeFile(String((documents / "scene.wrl").c_str())).text();
  ASSERT_TRUE(contains(written, "Script")) << written;
  Ptr<Scene> readBack = parseSceneText(String(written.c_str()));
  ASSERT_TRUE(readBack);
  Script* script = nullptr;
  for (const Ptr<Node>& node : readBack->children.value)
    if (auto* found = dynamic_cast<Script*>(node.get())) script = found;
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->fieldCount(), Script::ownFieldCount + 4) << "three handlers and one variable";
  Node* clock = nullptr;
  for (const Ptr<Node>& node : readBack->children.value)
    if (node && node->name == "clock") clock = node.get();
  ASSERT_NE(clock, nullptr);
  EXPECT_TRUE(clock->hasRouteTo(script)) << written;
}

// A handler whose lines ECMAScript cannot hold is left out with its input and ROUTE, and the message
// of the run names it and why; the other handlers and functions are written, a product of local
// Rotations with a bracketed operand as a multiply call.
TEST_F(AnimatedExport, FunctionsThatCannotBeWrittenAreLeftOutAndNamedInTheMessage) {
  open(
      "#VRML V2.0 utf8\n"
      "Rotation r1 = Rotation(0, 1, 0, 1);\nRotation r2 = Rotation(0, 1, 0, 1);\nVec3f g = Vec3f(1, 0, 0);\n"
      "DEF T Transform {}\n"
      "DEF door TouchSensor { void onTouchTime(){\nRotation a = r1;\nRotation b = r2;\n"
      "Rotation q = a * (b);\nT.rotation = q;\n} }\n"
      "DEF bell TouchSensor { void onTouchTime(){\nT.translation = Vec3f(1, 2, 3) + (g);\n} }\n"
      "void spin(){\nT.translation = Vec3f(1, 2, 3) + (g);\n}\n");
  Ptr<ExportVrmlX3d> exportOptions = new ExportVrmlX3d();
  currentScene->exportVrmlX3d.value = exportOptions.get();
  messages.queueAnswer(answerNo);
  exportOptions->output.set(true);
  ASSERT_FALSE(messages.requests().empty());
  const std::string said = messages.requests().back().text;
  EXPECT_TRUE(contains(said, "has been created")) << said;
  EXPECT_TRUE(contains(said, "the event handler (and the ROUTE to it) onTouchTime is left out of the export: "
                             "the script function onTouchTime cannot be written as ECMAScript: in "
                             "\"T.translation = Vec3f(1, 2, 3) + (g)\""))
      << said;
  EXPECT_TRUE(contains(said, "the script function spin is left out of the export")) << said;
  const std::string written = readWholeFile(String((documents / "scene.wrl").c_str())).text();
  EXPECT_TRUE(contains(written, "ROUTE door.touchTime TO")) << written;
  EXPECT_FALSE(contains(written, "ROUTE bell.touchTime")) << written;
  EXPECT_TRUE(contains(written, "q = a.multiply((b));")) << written;
  EXPECT_FALSE(contains(written, "a * (b)")) << written;
}

TEST_F(AnimatedExport, ScriptLinesThatSetAPartFieldWriteItsModelsDriver) {
  open(kAnimatedScene);
  const std::string vrml = exported(kFormats[0]);
  // The part has no node in the export: its model's Script takes the rotation in a driver input.
  std::smatch driver;
  ASSERT_TRUE(std::regex_search(vrml, driver, std::regex("(s[0-9a-f]{16})\\.(arm[0-9]+) = turn\\.value_changed")))
      << vrml;
  EXPECT_TRUE(contains(vrml, "DEF " + driver[1].str() + " Script{")) << vrml;
  EXPECT_TRUE(contains(vrml, "eventIn SFRotation " + driver[2].str())) << vrml;
  EXPECT_TRUE(contains(vrml, "function " + driver[2].str() + "(v){o[")) << vrml;
  EXPECT_FALSE(contains(vrml, "arm.rotation")) << vrml;
}

TEST_F(AnimatedExport, AGestureGroupBecomesAnAvatarProtoWhoseInputsStartItsGestures) {
  open(kAvatarScene);
  const std::string before = sceneText();
  for (const bool asRoutes : {false, true}) {
    SCOPED_TRACE(asRoutes ? "as routes" : "as PAnim");
    options.scriptAsRoutes.value = asRoutes;
    const std::string vrml = exported(kFormats[0]);
    for (const char* wanted :
         {"PROTO Avatar[", "eventIn SFTime gesture1\n", "eventIn SFTime gesture2\n", "eventIn SFRotation rotation",
          "eventIn SFVec3f set_translation", "field SFBool isAvatar TRUE",
          "field MFString gestureNames [\"wave hello\" \"bow\"]", "DEF Waves Transform{",
          "translation 0 1 0", "DEF wave_hello TimeSensor{", "DEF bow TimeSensor{", "cycleInterval 2",
          "startTime IS gesture1", "startTime IS gesture2", " IS rotation", "DEF lamp PointLight",
          "\nAvatar{"})
      EXPECT_TRUE(contains(vrml, wanted)) << wanted << "\n" << vrml;
    for (const char* absent : {"GestureGroup", "Mobility", "PAnim{", "wave_hello PAnim"})
      EXPECT_FALSE(contains(vrml, absent)) << absent << "\n" << vrml;
    // The gestures, the light and the Script live in the PROTO; its one instance follows it.
    EXPECT_LT(vrml.find("PROTO Avatar["), vrml.find("DEF Waves Transform{"));
    EXPECT_LT(vrml.find("DEF lamp PointLight"), vrml.find("\nAvatar{"));
    EXPECT_EQ(vrml, exported(kFormats[0])) << "a second export writes the same bytes";
    for (const Format& format : kFormats) {
      SCOPED_TRACE(format.name);
      expectPeersRead(std::string("avatar") + format.extension, exported(format));
    }
    // Our reader takes it back: the PROTO and its one instance.
    Ptr<Scene> readBack = parseSceneText(String(vrml.c_str()));
    ASSERT_TRUE(readBack);
    EXPECT_EQ(readBack->children.value.count, 2 + int(!asRoutes)) << "PAnim's PROTO, Avatar's, the instance";
  }
  EXPECT_EQ(sceneText(), before) << "the open scene is unchanged";
}

TEST_F(AnimatedExport, AGestureGroupWithoutGesturesOrMobilityLeavesTheExport) {
  open("#VRML V2.0 utf8\nDEF Waves GestureGroup { children [ DEF lamp PointLight { } ] }\n"
       "DEF sun DirectionalLight { }\n");
  const std::string vrml = exported(kFormats[0]);
  EXPECT_FALSE(contains(vrml, "Avatar")) << vrml;
  EXPECT_FALSE(contains(vrml, "Waves")) << vrml;
  EXPECT_TRUE(contains(vrml, "DEF sun DirectionalLight")) << vrml;
}

TEST_F(AnimatedExport, AModelMorpherBecomesItsFirstModelAndAnInterpolatorOfItsModelsPoints) {
  open(kModelMorpherScene);
  const std::string before = sceneText();
  const std::string vrml = exported(kFormats[0]);
  for (const char* wanted : {"Shape{", "Coordinate{\npoint [0 0 0 1 0 0 0 1 0]",
                             "DEF seq CoordinateInterpolator{\nkey [0 1]\n"
                             "keyValue [0 0 0 1 0 0 0 1 0 0 0 0 2 0 0 0 2 0]",
                             "ROUTE seq.value_changed TO c", "seq.set_fraction"})
    EXPECT_TRUE(contains(vrml, wanted)) << wanted << "\n" << vrml;
  for (const char* absent : {"ModelMorpher", "ModelSequence", "seq.frame", "Normal{"})
    EXPECT_FALSE(contains(vrml, absent)) << absent << "\n" << vrml;
  // One model shown: the second model's points are only keys.
  EXPECT_EQ(vrml.find("Shape{"), vrml.rfind("Shape{")) << vrml;
  EXPECT_EQ(vrml, exported(kFormats[0])) << "a second export writes the same bytes";
  EXPECT_EQ(sceneText(), before) << "the open scene is unchanged";
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.name);
    expectPeersRead(std::string("morpher") + format.extension, exported(format));
  }
}

TEST_F(AnimatedExport, AModelSequenceWhoseModelsDifferInPointsIsLeftOutWithALogLine) {
  std::string scene = kModelMorpherScene;
  const std::string second = "coord [0 0 0, 2 0 0, 0 2 0]";
  scene.replace(scene.find(second), second.size(), "coord [0 0 0, 2 0 0, 0 2 0, 2 2 0]");
  scene.replace(scene.find("coordIndex [0 1 2] version 3.007 effect ColorEffect {}\nskeleton DEF a2"),
                std::strlen("coordIndex [0 1 2]"), "coordIndex [0 1 2 1 3 2]");
  open(scene.c_str());
  const int logged = debugLogLines().count;
  const std::string vrml = exported(kFormats[0]);
  EXPECT_FALSE(contains(vrml, "CoordinateInterpolator")) << vrml;
  EXPECT_TRUE(contains(vrml, "Shape{")) << "the first model is still shown\n" << vrml;
  bool told = false;
  for (int i = logged; i < debugLogLines().count; ++i)
    told = told || contains(debugLogLines()[unsigned(i)].text(), "model sequence seq is left out");
  EXPECT_TRUE(told);
}

}  // namespace
