#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>

#include "app/node_classes.h"
#include "core/node_factory.h"
#include "core/node_type_registry.h"
#include "core/scene.h"
#include "sceneio/read_node.h"
#include "sceneio/write_parts.h"
#include "sceneio/write_state.h"
#include "tests/core/classless_type.h"
#include "tests/sceneio/field_of.h"

namespace {

class RegisteredClassesRead : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  void TearDown() override { resetReaderState(); }

  static Ptr<Node> read(const std::string& text) {
    String source(text.c_str());
    int pos = 0;
    return readNode(source, pos);
  }
};

// Types whose class the reader does not reach by the type name: ColorPatch is the older
// files' word for a NurbsPatch, a G_NodePtr is written "G_S_NodePtr", and the others are no
// words of the scene language.
bool readUnderAnotherName(NodeTypeId type) {
  return type == NodeTypeId::ColorPatch || type == NodeTypeId::G_NodePtr ||
         type == NodeTypeId::ProtoInterface || type == NodeTypeId::StretchCurve ||
         type == NodeTypeId::Extrude || type == NodeTypeId::Message1Button ||
         type == NodeTypeId::QuestionMessage3Button || type == NodeTypeId::RecentFiles ||
         type == NodeTypeId::File || type == NodeTypeId::Demo ||  // dialog nodes, never read from a file
         type == NodeTypeId::FloorHeight || type == NodeTypeId::ReduceCapturedPoses ||
         type == NodeTypeId::TransformObj ||  // option nodes that live only in the program
         type == NodeTypeId::Thinner || type == NodeTypeId::insertComplete ||
         type == NodeTypeId::cutComplete || type == NodeTypeId::Duplicate ||
         type == NodeTypeId::InsideOutPart ||  // tool option nodes, neither
         type == NodeTypeId::Region || type == NodeTypeId::Seed || type == NodeTypeId::InsertLock ||
         type == NodeTypeId::RingletGenerator ||  // the hair tools, shown in the panel only
         type == NodeTypeId::ColorPicker || type == NodeTypeId::DrawNurbsLine ||  // paint and line tools
         type == NodeTypeId::RadicalPatch || type == NodeTypeId::Radial_Tug || type == NodeTypeId::AddLathe ||
         type == NodeTypeId::AddNurbsLine || type == NodeTypeId::AddBone;  // the creation tools
}

TEST_F(RegisteredClassesRead, EveryTypeWithAClassIsReadAsThatClass) {
  int checked = 0;
  for (int id = 0; id < builtInTypeCount; ++id) {
    NodeMaker make = nodeClassMaker(id);
    if (!make || readUnderAnotherName(NodeTypeId(id))) continue;
    Ptr<Node> made = make();
    const std::string name = nodeTypeNames[unsigned(id)].text();
    Ptr<Node> node = read("DEF N " + name + " { }");
    ASSERT_NE(node.get(), nullptr) << name;
    EXPECT_EQ(node->typeId(), id) << name;
    EXPECT_EQ(typeid(*node), typeid(*made)) << name << " is read as " << typeid(*node).name();
    resetReaderState();
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST_F(RegisteredClassesRead, ATypeWithoutAClassIsReadAsAGenericNodeOfItsType) {
  // Types the reader makes by name.
  const int type = firstTypeWithoutAClass({"CommonSpec", "Movie", "TimelineFilter", "Hair"});
  if (type < 0) GTEST_SKIP() << "every type has a class";
  Ptr<Node> node = read(std::string(g_nodeTypeDeclarations[type]->typeName) + " { }");
  EXPECT_EQ(node->typeId(), type);
  EXPECT_EQ(node->fieldCount(), nodeTypeTable[type]->fieldCount());
}

// The fields of a stored, non-node field of the node that differ from its type's declared
// defaults, as "Type.field value" lines.
std::string valuesApartFromTheDeclaration(Node& node) {
  std::string lines;
  M_<Properties>& declarations = node.properties();
  for (int i = 0; i < node.fieldCount(); ++i) {
    const Properties& declaration = declarations[unsigned(i)];
    const int code = node.field(i)->typeCode();
    if (isSkipped(declaration.flags) || !isStoredAccess(declaration.flags) || code == SFNode ||
        code == MFNode)
      continue;
    String value;
    node.field(i)->writeValueIfDifferent(value, declaredDefault(node, i, declarations), 0);
    if (value.length() == 0) continue;
    lines += std::string(nodeTypeNames[unsigned(node.typeId())].text()) + "." + declaration.name.text() +
             " " + value.text() + "\n";
  }
  return lines;
}

// The program's own types whose classes start with a working shape or setting that the writer
// writes out in full and the reader takes back: no other program reads them.
bool startsApartFromItsDeclaration(const std::string& type) {
  static const std::set<std::string> types = {
      "Scene",      "MonoColorEffect", "Stem",          "TextureMapper", "NurbsPatch",
      "SphereBuild", "BezierPatch",    "PovLight",      "PovFog",        "NurbsLathe",
      "BendyLathe", "Subdivision",     "Oscillator",    "Envelope",      "AmplitudeModulator",
      "FrequencyModulator", "Chords",  "Harmonic",      "HarmonicPatch", "Palette",
      "Settings",   "TransformCP",     "AnimLever"};
  return types.count(type) > 0;
}

// A field the text never set keeps its declared default: every type with a class, read from an
// empty body, writes no value, so a save adds nothing the file did not have.
TEST_F(RegisteredClassesRead, AnEmptyBodyKeepsTheDeclaredDefaults) {
  std::string differing;
  for (int id = 0; id < builtInTypeCount; ++id) {
    if (!nodeClassMaker(id) || readUnderAnotherName(NodeTypeId(id))) continue;
    if (startsApartFromItsDeclaration(nodeTypeNames[unsigned(id)].text())) continue;
    Ptr<Node> node = read("DEF N " + std::string(nodeTypeNames[unsigned(id)].text()) + " { }");
    differing += valuesApartFromTheDeclaration(*node);
    resetReaderState();
  }
  EXPECT_EQ(differing, "");
  Ptr<Node> navigation = read("NavigationInfo { }");
  const M_<String>& types = fieldOf<String, Multiple>(navigation, "type").value;
  ASSERT_EQ(types.count, 2);
  EXPECT_STREQ(types[0].text(), "WALK");
  EXPECT_STREQ(types[1].text(), "ANY");
  Ptr<Node> background = read("Background { }");
  EXPECT_EQ((fieldOf<Color3f, Multiple>(background, "skyColor").value.count), 0);
}

}  // namespace
