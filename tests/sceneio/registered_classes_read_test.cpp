#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "app/node_classes.h"
#include "core/node_factory.h"
#include "core/node_type_registry.h"
#include "core/scene.h"
#include "sceneio/read_node.h"
#include "tests/sceneio/field_of.h"

namespace {

class RegisteredClassesRead : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (builtInTypeCount == 0) registerNodeTypes();
    registerProgramNodeClasses();
  }
  void TearDown() override {
    resetReaderState();
  }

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
  return type == NodeTypeId::ColorPatch || type == NodeTypeId::G_NodePtr || type == NodeTypeId::ProtoInterface ||
         type == NodeTypeId::StretchCurve || type == NodeTypeId::Extrude || type == NodeTypeId::Message1Button ||
         type == NodeTypeId::QuestionMessage3Button || type == NodeTypeId::RecentFiles ||
         type == NodeTypeId::File || type == NodeTypeId::Demo;  // dialog nodes, never read from a file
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
  ASSERT_EQ(nodeClassMaker(int(NodeTypeId::FuseSurface)), nullptr);
  Ptr<Node> node = read("FuseSurface { }");
  EXPECT_EQ(node->typeId(), int(NodeTypeId::FuseSurface));
  EXPECT_EQ(node->fieldCount(), nodeTypeTable[int(NodeTypeId::FuseSurface)]->fieldCount());
}

// Values that the classes construct apart from the declared defaults survive a read of an empty body.
TEST_F(RegisteredClassesRead, AnEmptyBodyKeepsTheClassesOwnValues) {
  Ptr<Node> light = read("PovLight { }");
  EXPECT_TRUE((fieldOf<bool, Single>(light, "pointlight").value));
  Ptr<Node> navigation = read("NavigationInfo { }");
  EXPECT_EQ((fieldOf<String, Multiple>(navigation, "type").value.count), 0);
  Ptr<Node> background = read("Background { }");
  EXPECT_EQ((fieldOf<Color3f, Multiple>(background, "skyColor").value.count), 0);
}

}  // namespace
